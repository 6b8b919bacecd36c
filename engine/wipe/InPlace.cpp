/*
 * Overwrites a file only where its passes land on the blocks that already hold its data. The
 * file's placement is read once, before any pass. A file whose writes go elsewhere is not written.
 * A file that lands in place is written directly. A file that may move is wrapped in WatchedFile,
 * which checks its placement once, after the first successful sync, and from then on refuses every
 * write and sync if the data has moved.
 */
#include "engine/wipe/InPlace.h"

#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/WipeRun.h"

const char* const kCopiesElsewhere = "the file system writes copies elsewhere";

namespace {

using Landing = platform::DataPlacement::Landing;

// A file whose data may move when it is written: after the first sync of its
// passes it is asked whether its data still lies where it did; once it has
// moved, it takes no more writes and no sync succeeds, so that the passes
// end as failed at once.
class WatchedFile : public platform::OverwriteFile
{
public:
    WatchedFile(platform::OverwriteFile& inner, const platform::DataPlacement& before) : m_inner(inner), m_check(before)
    {}
    QString path() const override { return m_inner.path(); }
    quint64 size() const override { return m_inner.size(); }
    quint32 sectorSize() const override { return m_inner.sectorSize(); }
    quint32 clusterSize() const override { return m_inner.clusterSize(); }
    QList<platform::DataExtent> dataExtents(quint64 length) const override { return m_inner.dataExtents(length); }
    // Once the data has moved, each write writes nothing and fails, so the remaining passes end as
    // failed without touching the disk.
    quint64 writeAt(quint64 offset, const char* data, quint64 n, platform::FsStatus* status) override
    {
        if (m_check.elsewhere()) {
            *status = movedStatus();
            return 0;
        }
        return m_inner.writeAt(offset, data, n, status);
    }
    platform::FsStatus sync() override
    {
        if (m_check.elsewhere())
            return movedStatus();
        // The placement check waits for a successful sync, because only then has a pass reached
        // the disk. passWritten ignores every call after the first.
        const platform::FsStatus status = m_inner.sync();
        if (status.ok())
            moved();
        // The check just made can turn a successful sync into a failure.
        return m_check.elsewhere() ? movedStatus() : status;
    }
    // Asked once: after the first sync, or now.
    bool moved()
    {
        // The first call does the check. Later calls, including the one overwriteInPlace makes
        // after the passes, only read the stored answer.
        m_check.passWritten([this](const platform::DataPlacement& before) { return m_inner.keptPlacement(before); });
        return m_check.elsewhere();
    }

private:
    static platform::FsStatus movedStatus()
    {
        return platform::FsStatus::refused(win::ERROR_WRITE_FAULT, QString::fromLatin1(kCopiesElsewhere));
    }

    platform::OverwriteFile& m_inner;
    PlacementCheck m_check;
};

}  // namespace

InPlaceResult overwriteInPlace(platform::OverwriteFile& file, WipeProgressSink* sink, unsigned unit, WipeAlgorithmId id,
                               bool syncLastPass)
{
    InPlaceResult result;
    // Taken before the first pass, so a later check compares against where the data lay before
    // anything was written.
    const platform::DataPlacement before = file.placement();
    result.journal = before.journal;
    switch (before.landing) {
    case Landing::Elsewhere:
        result.elsewhere = true;
        break;
    case Landing::InPlace:
        result.written = overwriteHandle(file, sink, unit, 0, id, syncLastPass);
        break;
    case Landing::Watch: {
        WatchedFile watched(file, before);
        result.written = overwriteHandle(watched, sink, unit, 0, id, syncLastPass);
        // If no sync succeeded during the passes, the placement is checked here for the first
        // time. A file found moved counts as not written, even if every pass reported success.
        result.elsewhere = watched.moved();
        result.written = result.written && !result.elsewhere;
        break;
    }
    }
    return result;
}

void tellDataJournal(const QString& volume, WipeProgressSink* sink)
{
    // Nothing is said for an empty volume name or a null sink. WipeRun::firstTime keys on the
    // volume, so each volume is reported at most once per run.
    if (volume.isEmpty() || !sink || !WipeRun::firstTime(QStringLiteral("data journal: ") + volume))
        return;
    sink->reportProblem(QString::fromLatin1(WipeProgressSink::JournalKeepsCopies), volume,
                        QStringLiteral("mounted data=journal: file contents are written there first and stay "
                                       "until it wraps round"));
}
