#pragma once

// The folder "Qor{}roQ" at the root of a drive whose free space is being
// wiped, and the fill files in it. The folder must be created new: whatever
// is in its place already (a folder, a file, a symbolic link) is refused and
// left alone, so nothing is ever written through a link. Every file in it is
// created exclusively, through the folder's own descriptor. Everything it
// made is removed by removeAll(), and at the latest by the destructor.

#include "platform/Directory.h"
#include "platform/OverwriteFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class FillFolder
{
public:
    enum class FillResult {
        Written,   // the whole size was written and synced
        DiskFull,  // the volume ran out of space: the file holds what fitted
        Failed,    // it could not be created, written or synced for another reason
    };

    // The fill is written in blocks of this size from one buffer of zeros.
    static constexpr quint64 kBlockSize = quint64(1) << 20;

    explicit FillFolder(const QString& root);
    ~FillFolder();
    FillFolder(const FillFolder&) = delete;
    FillFolder& operator=(const FillFolder&) = delete;

    // "Qor{}roQ"
    static QByteArray folderName();
    // "tmp_%1.dmp": the free-space fill files.
    static QByteArray spaceFileName(int number);
    // "tmp_%1.mdp": the files that fill unused records of the NTFS table.
    static QByteArray mftFileName(int number);

    // Creates the folder. False, with the reason, when anything is there
    // already or it cannot be made.
    bool create(QString* reason);
    bool isCreated() const { return m_dir.isOpen(); }
    // "<root>/Qor{}roQ"
    QString path() const;
    QString filePath(const QByteArray& name) const;
    // The created folder, for work on its entries.
    const platform::Directory& directory() const { return m_dir; }

    // Creates a new file and writes `size` zero bytes into it, then syncs it.
    // *written: the bytes that reached it. *created: whether the file was
    // made (and so is now the folder's to remove). A file that met "disk
    // full" stays open for fillRest() until the next writeFile().
    FillResult writeFile(const QByteArray& name, quint64 size, quint64* written, bool* created, QString* reason);

    // For a fill that met "disk full", which is not the end yet: a write
    // that does not fit whole may fail whole, and the file system holds back
    // space for writes not yet on the disk. Syncs the volume and goes on
    // writing the last file of writeFile() that met it, up to the size asked
    // for then, with ever smaller writes down to one block, syncing again
    // whenever that gained something, until a round after a sync gains
    // nothing (DiskFull) or the file has its size after all (Written).
    // *written: what it added. Without such a file it does nothing.
    FillResult fillRest(quint64* written, QString* reason);
    // Writes everything on the volume to its place (syncVolume), the file
    // system's own records of the fill files (block maps, the folder's
    // entries) included: a block they took then holds them, not what was
    // there before, even if the files go before the file system would have
    // written them there itself.
    void syncVolume();

    // Removes every file it made that is still there, then the folder (only
    // the one it made). Returns what stays, with the reasons in *reasons.
    QStringList removeAll(QStringList* reasons = nullptr);

private:
    // Writes zeros from *at up to `size`, advancing *at, then syncs.
    FillResult writeZeros(platform::OverwriteFile& file, quint64 size, quint64* at, bool toTheEnd, QString* reason);

    QString m_root;
    platform::Directory m_rootDir;
    platform::Directory m_dir;
    quint64 m_inode = 0;
    QList<QByteArray> m_files;
    std::vector<char> m_zeros;
    // The file that met "disk full", kept open for fillRest().
    std::unique_ptr<platform::OverwriteFile> m_last;
    quint64 m_lastWritten = 0;
    quint64 m_lastSize = 0;
};
