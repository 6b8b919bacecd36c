#include "engine/wipe/StreamOverwrite.h"

#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/InPlace.h"

#include "platform/FileSystem.h"
#include "platform/VolumeReserve.h"

#include <memory>

using wipesink::stopRequested;

WipeOutcome overwriteStreams(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                             WipeAlgorithmId id, bool clusterTips, bool dataStreams, QString* reason)
{
    if (!dataStreams)
        return WipeOutcome::Overwritten;
    platform::FileSystem& fs = platform::fileSystem();
    // Asked only when streams are wanted: it reads the mount table and the
    // label links, a cost a tree of small files should not pay per file. A
    // volume whose facts cannot be had by the folder's path (a name that is
    // not valid UTF-8 on the way) is listed all the same: what it holds must
    // not go unwiped, or untold.
    platform::VolumeInfo volume;
    if (fs.volumeInfo(dir.path(), &volume).ok() && !volume.hasStreams)
        return WipeOutcome::Overwritten;
    QList<platform::StreamInfo> streams;
    platform::FsStatus status = fs.listStreams(dir, name, &streams);
    // What could be listed is still overwritten.
    bool allStreams = status.ok();
    if (!allStreams)
        *reason = QStringLiteral("streams: ") + status.reason();
    for (const platform::StreamInfo& stream : streams) {
        std::unique_ptr<platform::OverwriteFile> streamFile;
        status = fs.openStreamForOverwrite(dir, name, stream.name, &streamFile);
        if (status.notFound())
            continue;  // removed meanwhile
        const bool inPlace =
            status.ok() && streamFile->placement().landing != platform::DataPlacement::Landing::Elsewhere;
        const unsigned unit = !status.ok() ? 0 : clusterTips ? streamFile->clusterSize() : streamFile->sectorSize();
        const bool ok = status.ok() && overwriteHandle(*streamFile, sink, unit, stream.size, id);
        if (stopRequested(sink))
            return WipeOutcome::Stopped;
        if (!ok) {
            allStreams = false;
            *reason = QStringLiteral("stream %1: %2")
                          .arg(stream.name, status.ok() ? QStringLiteral("not written") : status.reason());
        } else if (!inPlace) {
            wipesink::report(sink, WipeProgressSink::NotOverwritten,
                             dir.childPath(name) + QLatin1Char(':') + stream.name,
                             QString::fromLatin1(kCopiesElsewhere));
        }
    }
    // A stream's sync commits its last pass to the journal only: the
    // attribute's own block would be freed with the file before that pass
    // reached it, keeping what the stream held. The journal's copy stays
    // until the journal wraps round.
    if (!streams.isEmpty()) {
        status = platform::syncVolume(dir);
        if (!status.ok()) {
            allStreams = false;
            *reason = QStringLiteral("streams: ") + status.reason();
        }
    }
    return allStreams ? WipeOutcome::Overwritten : WipeOutcome::Failed;
}
