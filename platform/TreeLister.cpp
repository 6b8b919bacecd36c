#include "platform/TreeLister.h"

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

FsStatus onOtherFileSystem()
{
    return FsStatus::refused(win::ERROR_NOT_SAME_DEVICE, QStringLiteral("on another file system"));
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

void TreeLister::tell(const QString& path, const FsStatus& status) const
{
    if (!status.ok() && !status.notFound() && m_failed)
        m_failed(path, status);
}

bool TreeLister::walkIn(const Directory& dir, const QByteArray& prefix,
                        const std::function<bool(const ListedEntry&)>& visit, FsStatus* own) const
{
    FileSystem& fs = fileSystem();
    QList<DirEntry> entries;
    const FsStatus listed = fs.listDirectory(dir, &entries);
    if (own)
        *own = listed;
    else
        tell(dir.path(), listed);
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
        const bool aFolder = a.info.type == EntryType::Directory;
        const bool bFolder = b.info.type == EntryType::Directory;
        return aFolder != bFolder ? bFolder : a.name < b.name;
    });
    const bool hidden = m_filters.testFlag(QDir::Hidden);
    for (const DirEntry& found : entries) {
        if (!hidden && isHidden(found.name))
            continue;
        ListedEntry entry;
        entry.name = found.name;
        entry.relativePath = prefix + found.name;
        entry.info = found.info;
        EntryType target = found.info.type;
        if (found.info.type == EntryType::Symlink) {
            EntryInfo targetInfo;
            entry.linkResolves = fs.linkTargetInfo(dir, found.name, &targetInfo).ok();
            target = targetInfo.type;
        }
        const QString path = dir.childPath(found.name);
        if (wanted(entry, target) && matchesPattern(entry.name, m_pattern)) {
            // A file mounted over a name here (a bind mount) lives on another
            // file system: whoever takes it would write there.
            if (!entry.isFolder() && found.info.device != dir.device())
                tell(path, onOtherFileSystem());
            else if (!visit(entry))
                return false;
        }
        if (!m_recursive || !entry.isFolder())
            continue;
        if (found.info.device != dir.device()) {
            tell(path, onOtherFileSystem());
            continue;
        }
        Directory sub;
        const FsStatus opened = fs.openSubDirectory(dir, found.name, &sub);
        if (!opened.ok()) {
            tell(path, opened);
            continue;
        }
        // Checked again on what was opened: a mount placed there meanwhile.
        if (sub.device() != dir.device()) {
            tell(path, onOtherFileSystem());
            continue;
        }
        if (!walkIn(sub, entry.relativePath + '/', visit, nullptr))
            return false;
    }
    return true;
}

FsStatus TreeLister::walk(const Directory& folder, const std::function<bool(const ListedEntry&)>& visit) const
{
    FsStatus own;
    walkIn(folder, QByteArray(), visit, &own);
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
