#pragma once

// Worlds that try to lead a walk astray, and the measure that it did not:
// bind mounts inside a target, folder chains deeper than any path, a low
// descriptor limit, and the state of an outside folder to compare before and
// after.

#include <QString>
#include <QStringList>

namespace qortest {

// Called once by every test binary before anything else runs: as root, the
// process moves into a mount namespace of its own (private propagation), so
// that nothing a test mounts is seen outside it or outlives it, even when it
// crashes.
void enterOwnMountNamespace();

// Mounts for one test, removed (lazily when busy) when the object goes.
class ScopedMounts
{
public:
    ScopedMounts() = default;
    ~ScopedMounts();
    ScopedMounts(const ScopedMounts&) = delete;
    ScopedMounts& operator=(const ScopedMounts&) = delete;

    // Why no mount can be made here (not root, no mount namespace of the
    // test's own), or an empty text: a test skips with it.
    static QString unavailable();
    // Binds a folder or a single file over `target`, made as an empty
    // folder or file when missing. False, with the reason in `error`.
    bool bind(const QString& source, const QString& target);
    // A tmpfs of `megabytes` over a folder (made when missing): deep trees
    // made and removed at memory speed.
    bool tmpfs(const QString& target, int megabytes);
    QString error;

private:
    QStringList m_targets;
};

// A target folder with a folder and a single file of an outside folder
// bound inside it (bind mounts of the same disk: same device, another
// mount). The target holds own.tmp and sub/own.tmp; sub/bound (a folder
// holding b.tmp and deep/c.tmp) and sub/bound.tmp are the outside's.
struct BindMountedWorld
{
    // Makes both folders (the outside also gets a link and a read-only
    // file) and the two bind mounts. False, with why in `error`, when it
    // cannot (a test skips when ScopedMounts::unavailable() says why).
    bool make(const QString& targetFolder, const QString& outsideFolder);
    QString target;
    QString outside;
    QString boundFolder;  // target/sub/bound
    QString boundFile;    // target/sub/bound.tmp
    ScopedMounts mounts;
    QString error;
};

// Every entry below a folder and the folder itself, one line each in path
// order: relative path, type, mode, owner, size, and a hash of the content
// (a file) or the target (a link). Equal before and after: nothing there
// changed.
QStringList treeState(const QString& folder);

// Makes `levels` nested folders named `name` below `top` (made through
// folder descriptors, as the paths grow longer than any path call takes),
// with a file `file` holding "x" in the folder at each depth listed in
// `fileDepths` (1: the first folder). The deepest folder's path relative
// to `top` is `name` repeated with "/" in between.
bool makeFolderChain(const QString& top, int levels, const QByteArray& name, const QList<int>& fileDepths = {});
// Removes a tree however deep (the usual removal stops at the path limit).
bool removeTreeOfAnyDepth(const QString& path);

// Lowers this process's descriptor limit to the descriptors open now plus
// `spare`, for as long as the object lives.
class ScopedDescriptorLimit
{
public:
    explicit ScopedDescriptorLimit(int spare);
    ~ScopedDescriptorLimit();
    ScopedDescriptorLimit(const ScopedDescriptorLimit&) = delete;
    ScopedDescriptorLimit& operator=(const ScopedDescriptorLimit&) = delete;
    bool ok() const { return m_set; }

private:
    unsigned long long m_old = 0;
    bool m_set = false;
};

}  // namespace qortest
