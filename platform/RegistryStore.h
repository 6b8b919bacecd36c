#pragma once

// The hive files on disk, shared by every process of the user (the program,
// the shell extension, its host).
//
// A change is a read-modify-write under an exclusive lock (flock on a
// sidecar "<hive>.lock" next to the hive): the file is read afresh, changed,
// written to a temporary file in the same folder (owner-only), synced and
// renamed over the hive, so readers never see half a file and no change of
// another process is lost. Readers keep the parsed hive and read the file
// again only when its identity (device, inode, modification and change
// times, size) differs. Folders made for a hive are owner-only (0700).
//
// A missing HKCU file is an empty hive; a missing HKLM file is the fresh
// machine hive (see freshHive). Nothing is written until a change alters
// something, so reads and failed or empty changes never create a file.

#include "platform/Registry.h"
#include "platform/RegistryNode.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <map>
#include <memory>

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
    struct Cached
    {
        bool present = false;  // false: the file was missing
        FileKey key;
        std::shared_ptr<const RegistryNode> tree;
    };

    // Reads and parses the file; *present false when it does not exist.
    win::LONG load(RegistryHiveId hive, const QString& file, bool* present, FileKey* key, RegistryNode* tree);
    win::LONG writeFile(const QString& file, const QByteArray& data, FileKey* key);
    void remember(const QString& file, bool present, const FileKey& key, std::shared_ptr<const RegistryNode> tree);

    QMutex m_mutex;
    std::map<QString, Cached> m_cache;  // by hive file path
};

}  // namespace platform
