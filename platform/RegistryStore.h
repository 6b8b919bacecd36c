#pragma once

// The hive files on disk, shared by every process of the user (the program,
// the shell extension, its host).
//
// A change is a read-modify-write under an exclusive lock (flock on a
// sidecar "<hive>.lock" next to the hive): the hive as the file holds it now
// is changed and written through replaceFileAtomically (AtomicReplace.h), so
// readers never see half a file and no change of another process is lost.
// The parsed hive is kept, with an open descriptor of the file it came from,
// and the file is parsed again only when the path names another file or the
// file's times or size changed: the held descriptor keeps its inode number
// from being reused, so an equal identity means the same, unchanged file.
// The process's own lock is never held while waiting for the file lock.
// Folders made for a hive are owner-only (0700).
//
// A hive whose text could not be read whole (see RegistryHive::parse) is
// read as far as it goes, but never rewritten: a change then fails with
// ERROR_BADDB and the reason is reported, so that what the parser skipped
// is not lost.
//
// A missing HKCU file is an empty hive; a missing HKLM file is the fresh
// machine hive (see freshHive). Nothing is written until a change alters
// something, so reads and failed or empty changes never create a file.
//
// A written change of HKCU also brings the Run key's autostart entries in
// line with it (AutostartEntries.h), under the same lock.

#include "platform/Registry.h"
#include "platform/RegistryNode.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

struct stat;

namespace platform {

enum class RegistryHiveId { CurrentUser, LocalMachine };

class RegistryStore
{
public:
    static RegistryStore& instance();

    // The hive as its file holds it now. Null, with *error set, when the
    // file exists but cannot be read.
    std::shared_ptr<const RegistryNode> read(RegistryHiveId hive, win::LONG* error);

    // A change gets the hive's tree as the file holds it under the lock; it
    // returns ERROR_SUCCESS and sets *changed when it altered the tree, or an
    // error code, which modify() hands back without writing anything.
    using Change = std::function<win::LONG(RegistryNode& root, bool* changed)>;
    win::LONG modify(RegistryHiveId hive, const Change& change);

    // Forgets the parsed hives: the next read parses the files again, as a
    // new process would.
    void dropCache();

    // The tree of a hive whose file does not exist yet. HKLM then holds the
    // Recycle Bin's class key with its default value "Recycle Bin" and the
    // empty SOFTWARE\Wow6432Node of a 64-bit system.
    static RegistryNode freshHive(RegistryHiveId hive);
    static QString rootName(RegistryHiveId hive);
    static QString path(RegistryHiveId hive);

private:
    struct FileKey
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        qint64 size = 0;
        bool operator==(const FileKey& o) const
        {
            return device == o.device && inode == o.inode && modifiedNs == o.modifiedNs && changedNs == o.changedNs
                   && size == o.size;
        }
    };
    // An open descriptor of the file a tree came from, closed with the last
    // copy of the entry.
    class HeldFile;
    struct Cached
    {
        bool present = false;  // false: the file was missing
        FileKey key;
        std::shared_ptr<const RegistryNode> tree;
        QStringList problems;  // not empty: the text was not read whole
        std::shared_ptr<HeldFile> held;
    };

    // The entry for the file as it is now: the cached one while it still
    // matches, else the file read and parsed afresh (and cached).
    win::LONG current(RegistryHiveId hive, const QString& file, Cached* out);
    static FileKey keyOf(const struct stat& st);
    // Reads and parses the file.
    static win::LONG load(RegistryHiveId hive, const QString& file, Cached* out);
    void remember(const QString& file, const Cached& entry);

    QMutex m_mutex;  // guards m_cache only, never held across file I/O waits
    std::map<QString, Cached> m_cache;  // by hive file path
};

}  // namespace platform
