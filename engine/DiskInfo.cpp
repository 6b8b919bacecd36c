#include "engine/DiskInfo.h"

#include "engine/DirectLogSink.h"
#include "engine/FillFolder.h"
#include "engine/Wiper.h"

#include "core/MainWindowView.h"
#include "core/SystemUtils.h"
#include "core/WipingThread.h"

#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/NtfsVolume.h"
#include "platform/VolumeReserve.h"

#include <QList>
#include <QMutex>
#include <QStringList>

#include <chrono>
#include <limits>
#include <thread>

namespace {

constexpr int kLogLevel = 2;
constexpr auto kMftSettleDelay = std::chrono::milliseconds(300);
const char* const kMftCaption = "Process: Wiping Unused MFT Records ...";
const char* const kNotWiped = "free space not wiped";

// Passes the wiper's reports on, except that a fill file is still there
// (the folder's clean-up tries again and reports what stays in the end) or
// that a stop cut its passes short: it holds only the fill, and the stopped
// run says it stopped.
class FillFileSink : public WipeProgressSink
{
public:
    explicit FillFileSink(WipeProgressSink* inner) : m_inner(inner) {}
    bool isStopRequested() override { return m_inner->isStopRequested(); }
    void setCurrentFile(const QString& path) override { m_inner->setCurrentFile(path); }
    void reportProblem(const QString& problem, const QString& path, const QString& reason) override
    {
        const bool stopped = problem == QLatin1String(WipeProgressSink::NotOverwritten) &&
                             reason == QLatin1String(WipeProgressSink::Stopped);
        if (problem != QLatin1String(WipeProgressSink::NotRemoved) && !stopped)
            m_inner->reportProblem(problem, path, reason);
    }

private:
    WipeProgressSink* m_inner;
};

std::function<void(const QString&)>& fillEndedHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

DiskInfo::WipeFreeSpaceStandIn& wipeFreeSpaceStandIn()
{
    static DiskInfo::WipeFreeSpaceStandIn standIn;
    return standIn;
}

QMutex fixedDrivesMutex;
bool fixedDrivesListed = false;
QStringList fixedDriveRoots;

}  // namespace

int countFixedDrives()
{
    QMutexLocker lock(&fixedDrivesMutex);
    if (!fixedDrivesListed) {
        fixedDriveRoots.clear();
        for (const platform::Drive& drive : platform::fixedDrives())
            fixedDriveRoots << drive.root;
        fixedDrivesListed = true;
    }
    return fixedDriveRoots.size();
}

void forgetFixedDrives()
{
    QMutexLocker lock(&fixedDrivesMutex);
    fixedDrivesListed = false;
    fixedDriveRoots.clear();
}

quint32 queryMftRecordCount(const QString& root, quint32* recordSize)
{
    *recordSize = 0;
    platform::NtfsVolumeData data;
    if (!platform::queryNtfsVolumeData(root, &data))
        return 0;
    *recordSize = data.bytesPerFileRecordSegment;
    if (*recordSize == 0)
        return 0;
    const quint64 records = data.mftValidDataLength / *recordSize;
    return quint32(qMin<quint64>(records, std::numeric_limits<quint32>::max()));
}

QString DiskInfo::sizeText(quint64 bytes)
{
    constexpr quint64 kLimit = quint64(100) << 30;
    if (bytes <= kLimit)
        return QStringLiteral("%1 Gb").arg(QString::number(double(bytes >> 20) / 1024.0, 'f', 3));
    return QStringLiteral("%1 Gb").arg(bytes >> 30);
}

DiskInfo::DiskInfo(int number, MainWindowView* mainWindow)
    : m_id(256 + number), m_typeText(QStringLiteral("Local Disk")), m_mainWindow(mainWindow)
{
    const QList<platform::Drive> drives = platform::fixedDrives();
    if (number < 1 || number > drives.size())
        return;
    const platform::Drive& drive = drives.at(number - 1);
    m_rootPath = drive.root;
    m_driveLetter = QStringLiteral("%1:").arg(drive.letter);
    platform::VolumeInfo volume;
    platform::fileSystem().volumeInfo(m_rootPath, &volume);
    m_totalSize = sizeText(volume.totalBytes);
    m_freeSize = sizeText(volume.freeBytes);
    m_volumeLabel = volume.label.isEmpty() ? QStringLiteral("Local Disk") : volume.label;
    m_fileSystem = volume.fileSystem;
}

void DiskInfo::setFillEndedHook(std::function<void(const QString& folder)> hook)
{
    fillEndedHook() = std::move(hook);
}

void DiskInfo::setWipeFreeSpaceStandIn(WipeFreeSpaceStandIn standIn)
{
    wipeFreeSpaceStandIn() = std::move(standIn);
}

int DiskInfo::wipeFreeSpace(WipingThread* thread, WipeAlgorithmId spaceId, WipeAlgorithmId mftId)
{
    if (wipeFreeSpaceStandIn())
        return wipeFreeSpaceStandIn()(*this, thread, spaceId, mftId);
    if (m_rootPath.isEmpty())
        return 1;
    DirectLogSink directSink(kLogLevel);
    WipeProgressSink* sink = thread ? static_cast<WipeProgressSink*>(thread) : &directSink;
    FillFileSink wiperSink(sink);
    const auto stopRequested = [thread] { return thread && thread->isStopRequested(); };
    const auto setProgress = [thread](int value) {
        if (thread)
            thread->setProgressBarValue(value);
    };

    // Everything the process may still write, so that the fill reaches the
    // end of it: the last file takes the part below 64 MiB.
    platform::VolumeInfo volume;
    platform::fileSystem().volumeInfo(m_rootPath, &volume);
    const quint64 pieces = (volume.freeBytesToCaller + kFillFileSize - 1) / kFillFileSize;
    const int count = int(qMin<quint64>(pieces, quint64(std::numeric_limits<int>::max() / 100)));

    FillFolder folder(m_rootPath);
    QString reason;
    if (!folder.create(&reason)) {
        sink->reportProblem(QString::fromLatin1(kNotWiped), folder.path(), reason);
        return 1;
    }

    bool stopped = false;
    bool full = false;
    QList<QByteArray> spaceFiles;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = FillFolder::spaceFileName(i);
        quint64 written = 0;
        bool created = false;
        FillFolder::FillResult result = folder.writeFile(name, kFillFileSize, &written, &created, &reason);
        if (created)
            spaceFiles << name;
        // The first "disk full" is not the end yet.
        if (result == FillFolder::FillResult::DiskFull && !stopRequested())
            result = folder.fillRest(&written, &reason);
        if (result == FillFolder::FillResult::Failed)
            sink->reportProblem(QString::fromLatin1(kNotWiped), folder.filePath(name), reason);
        if (stopRequested()) {
            stopped = true;
            break;
        }
        setProgress(100 * i / count);
        // The disk is full, or cannot be filled further.
        full = result == FillFolder::FillResult::DiskFull;
        if (result != FillFolder::FillResult::Written)
            break;
    }
    // The fill files' block maps and the folder's own entries go to the
    // journal first and to their places only later: a removal before then
    // would leave the blocks they took as they were, deleted data included.
    folder.syncVolume();
    if (fillEndedHook())
        fillEndedHook()(folder.path());
    stopped = stopped || stopRequested();
    if (full && !stopped) {
        // What this process may not write stays as it is: what the file
        // system keeps from everyone, and from a user who is not root what
        // it keeps for the administrator. In KiB rounded up: a small reserve
        // must not read as nothing.
        const struct
        {
            quint64 bytes;
            const char* whose;
        } reserves[] = {
            {platform::reservedFreeBytes(m_rootPath), "reserved by the file system"},
            {platform::administratorReservedBytes(m_rootPath), "reserved for the administrator"},
        };
        for (const auto& reserve : reserves) {
            if (reserve.bytes > 0)
                sink->reportProblem(
                    QString::fromLatin1(kNotWiped),
                    QStringLiteral("%1 KiB on %2").arg((reserve.bytes + 1023) / 1024).arg(m_driveLetter),
                    QString::fromLatin1(reserve.whose));
        }
    }

    setProgress(0);
    for (int i = 0; !stopped && i < spaceFiles.size(); ++i) {
        const QString path = folder.filePath(spaceFiles.at(i));
        Wiper wiper(&path, &wiperSink);
        wiper.setFillFiles(true);
        wiper.wipeEntry(folder.directory(), spaceFiles.at(i), spaceId);
        if (stopRequested()) {
            stopped = true;
            break;
        }
        setProgress(100 * i / count);
    }

    const bool wipeMft = thread
                             ? thread->snapshot().wipeMft
                             : m_mainWindow && m_mainWindow->isWidgetChecked(QStringLiteral("checkBox_WipeMFT"), false);
    if (!stopped && m_fileSystem == QLatin1String("NTFS") && isElevatedAdmin() && wipeMft) {
        if (thread)
            thread->initProgressBar(0, 100, QString::fromLatin1(kMftCaption));
        quint32 recordSize = 0;
        quint32 records = queryMftRecordCount(m_rootPath, &recordSize);
        // A record too small to hold a fill file means the numbers are not
        // to be trusted.
        if (records != 0 && recordSize > kMftNameRoom) {
            const quint32 limit = records;
            std::this_thread::sleep_for(kMftSettleDelay);
            QList<QByteArray> mftFiles;
            quint32 created = 0;
            for (;;) {
                if (stopRequested()) {
                    stopped = true;
                    break;
                }
                if (created % kMftRecheckInterval == 0) {
                    quint32 size = 0;
                    const quint32 now = queryMftRecordCount(m_rootPath, &size);
                    // The table grew: the unused records are taken.
                    if (now == 0 || now > records || created > limit)
                        break;
                    records = now;
                }
                const QByteArray name = FillFolder::mftFileName(int(created));
                quint64 written = 0;
                bool made = false;
                folder.writeFile(name, recordSize - kMftNameRoom, &written, &made, &reason);
                if (made)
                    mftFiles << name;
                ++created;
                if (stopRequested()) {
                    stopped = true;
                    break;
                }
            }
            for (int j = 0; !stopped && j < mftFiles.size(); ++j) {
                const QString path = folder.filePath(mftFiles.at(j));
                Wiper wiper(&path, &wiperSink);
                wiper.setFillFiles(true);
                wiper.wipeEntry(folder.directory(), mftFiles.at(j), mftId);
                stopped = stopRequested();
            }
        }
    }

    // Fill files never stay behind, a stop or a failed wipe included.
    QStringList reasons;
    const QStringList left = folder.removeAll(&reasons);
    for (int i = 0; i < left.size(); ++i)
        sink->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), left.at(i), reasons.value(i));
    return 1;
}
