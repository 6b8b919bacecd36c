#include "platform/TreeLister.h"

#include "platform/MountInfo.h"

#include <algorithm>

namespace platform {

namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the character at `at`: a UTF-8 lead byte with the
// continuation bytes after it; any other byte stands alone, so that a name
// that is not valid UTF-8 still matches "?" byte by byte.
int characterLength(const QByteArray& name, int at)
{
    const auto lead = static_cast<unsigned char>(name.at(at));
    int wanted = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        wanted = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        wanted = 2;
    else if (lead >= 0xF0 && lead <= 0xF4)
        wanted = 3;
    int length = 1;
    while (length <= wanted && at + length < name.size() && isContinuation(name.at(at + length)))
        ++length;
    return length;
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isHidden(const QByteArray& name)
{
    return name.startsWith('.');
}

}  // namespace

TreeLister::TreeLister(QDir::Filters filters) : m_filters(filters) {}

void TreeLister::setPattern(const QString& pattern)
{
    m_pattern = pattern.toUtf8();
}

bool TreeLister::matchesPattern(const QByteArray& name, const QByteArray& pattern)
{
    if (pattern.isEmpty())
        return true;
    // The usual single-star backtracking: on a mismatch the last "*" takes
    // one more character and the rest is tried again from there.
    int n = 0;
    int p = 0;
    int starAt = -1;
    int starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && pattern.at(p) == '?') {
            ++p;
            n += characterLength(name, n);
        } else if (p < pattern.size() && foldAscii(pattern.at(p)) == foldAscii(name.at(n))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            starName += characterLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern.at(p) == '*')
        ++p;
    return p == pattern.size();
}

bool TreeLister::wanted(const ListedEntry& entry, EntryType target) const
{
    switch (entry.info.type) {
        case EntryType::File:
            return m_filters.testFlag(QDir::Files);
        case EntryType::Directory:
            return m_filters.testFlag(QDir::Dirs);
        case EntryType::Symlink:
            if (!entry.linkResolves)
                return m_filters.testFlag(QDir::System);
            return m_filters.testFlag(target == EntryType::Directory ? QDir::Dirs : QDir::Files);
        case EntryType::Other:
            return m_filters.testFlag(QDir::System);
    }
    return false;
}

void TreeLister::tell(const QString& path, const FsStatus& status, const QByteArray& holder) const
{
    if (!status.ok() && !status.notFound() && m_failed)
        m_failed(path, status, holder);
}

FsStatus TreeLister::walk(const Directory& folder, const std::function<bool(const ListedEntry&)>& visit) const
{
    FileSystem& fs = fileSystem();
    FsStatus own;
    FolderWalk walk(fs);
    walk.setPathLimit(m_pathLimit);
    walk.failed = [this, &walk](const QString& path, const FsStatus& status) {
        tell(path, status, walk.relativePath());
    };
    const bool hidden = m_filters.testFlag(QDir::Hidden);
    const bool counting = m_counting && !mountsBelow(folder);
    walk.list = [&](const Directory& dir, QList<DirEntry>* entries) {
        const FsStatus listed = counting ? fs.listDirectoryTypes(dir, entries) : fs.listDirectory(dir, entries);
        if (walk.depth() == 0)
            own = listed;
        else
            tell(dir.path(), listed, walk.relativePath());
        if (!hidden)
            entries->removeIf([](const DirEntry& entry) { return isHidden(entry.name); });
        // A folder is walked and a link followed by what they are in full;
        // one gone meanwhile is left out.
        for (qsizetype i = entries->size() - 1; i >= 0; --i) {
            DirEntry& entry = (*entries)[i];
            if (!entry.typeOnly || (entry.info.type != EntryType::Directory && entry.info.type != EntryType::Symlink))
                continue;
            entry.typeOnly = false;
            if (!fs.entryInfo(dir, entry.name, &entry.info).ok())
                entries->removeAt(i);
        }
        std::sort(entries->begin(), entries->end(), [](const DirEntry& a, const DirEntry& b) {
            const bool aFolder = a.info.type == EntryType::Directory;
            const bool bFolder = b.info.type == EntryType::Directory;
            return aFolder != bFolder ? bFolder : a.name < b.name;
        });
    };
    walk.visit = [&](const Directory& dir, const DirEntry& found) {
        ListedEntry entry;
        entry.name = found.name;
        entry.info = found.info;
        entry.holder = dir.identity();
        EntryType target = found.info.type;
        if (found.info.type == EntryType::Symlink) {
            EntryInfo targetInfo;
            entry.linkResolves = fs.linkTargetInfo(dir, found.name, &targetInfo).ok();
            target = targetInfo.type;
        }
        const bool handOut = wanted(entry, target) && matchesPattern(entry.name, m_pattern);
        const bool walkIn = m_recursive && entry.isFolder();
        // A mount point here (a bind mount of the same disk too) is another
        // mount's. A folder mounted here is still one of this folder's own
        // entries (a browser profile on a disk of its own), but no walk
        // enters it; a file bound over a name is never handed out: whoever
        // took it would write there.
        const bool mountPoint = !found.typeOnly && !onSameMount(dir, found.info);
        if (mountPoint && (walkIn || !entry.isFolder())) {
            if (handOut || walkIn) {
                tell(dir.childPath(found.name), mountPointStatus(), walk.relativePath());
                walk.hold();
            }
            return FolderWalk::Step::Next;
        }
        if (handOut) {
            if (!counting)
                entry.relativePath = walk.relativePathOf(found.name);
            if (!visit(entry))
                return FolderWalk::Step::Stop;
        }
        return walkIn ? FolderWalk::Step::Enter : FolderWalk::Step::Next;
    };
    walk.run(folder);
    return own;
}

FsStatus TreeLister::list(const Directory& folder, QList<ListedEntry>* out) const
{
    out->clear();
    return walk(folder, [out](const ListedEntry& entry) {
        out->append(entry);
        return true;
    });
}

FsStatus TreeLister::list(const QString& root, const QString& relative, QList<ListedEntry>* out) const
{
    out->clear();
    Directory folder;
    const FsStatus opened = openFolderBelowRoot(fileSystem(), root, relative, &folder);
    if (!opened.ok())
        return opened;
    return list(folder, out);
}

}  // namespace platform
