#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace qortest {

// A private world for one test: QOR_ROOT, HOME and the XDG folders point into
// a fresh temporary folder, and the system facts are pinned (not elevated,
// Windows 7, no WOW64) unless a test sets them itself; the process list
// shows this process and the processes it started, not the machine's other
// programs (a browser someone runs). The previous values come back when the
// object goes away.
class ScopedTestEnvironment
{
public:
    // Runs before a world is set up and before it is taken down (and its
    // variables put back): a test binary whose own threads read the world
    // (the System counts read the environment) lets them finish first.
    static void setWorldChangeHook(std::function<void()> hook);

    ScopedTestEnvironment();
    ~ScopedTestEnvironment();
    ScopedTestEnvironment(const ScopedTestEnvironment&) = delete;
    ScopedTestEnvironment& operator=(const ScopedTestEnvironment&) = delete;

    QString path() const;      // the temporary folder
    QString root() const;      // QOR_ROOT
    void setVar(const char* name, const QString& value);  // restored on exit

private:
    struct Saved;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Saved> m_saved;
};

// Writes a file (creating its folders); returns false on failure.
bool writeFile(const QString& path, const QByteArray& data);
QByteArray readFile(const QString& path);
// Copies a folder tree (hidden entries too) to `to`, owner-writable, as a
// test changes its copy and not the original. False at once when `from` is
// no folder.
bool copyTreeWritable(const QString& from, const QString& to);
// A folder tree as it is, one line per entry, the folder itself first, in
// the walk's sorted order: the path below the folder, the type, mode, owner
// and size, and a file's content (a SHA-256) or a link's target. Links are
// never followed, so two equal texts mean nothing in the tree changed; a
// tree that cannot be read gives a line saying so. A std::string, so that a
// failed comparison shows the lines that differ.
std::string describeTree(const QString& folder);

// The text as UTF-16 little-endian without a byte-order mark or NUL, as the
// helper agent's exchange files hold it.
QByteArray utf16le(const QString& text);

}  // namespace qortest
