#pragma once

// The Qt-file wiper: overwrites one file with every pass of a wiping method,
// from offset 0 in whole buffers of min(length, 1 KiB), syncing each pass,
// then removes it. A sparse file's holes hold nothing and are never written:
// only its data runs are, so it never fills the disk. It does not rename and
// leaves cluster tips alone; a file's streams are overwritten when asked for
// (setDataStreams). A stop asked of the sink ends the overwrite within one
// gathered write and leaves the file in place (D8), told "not overwritten:
// <path> (stopped)". A file whose passes the file system would write
// elsewhere is not written, and is told "not overwritten" (InPlace.h, D61).
// It serves the file shredder, the wipe list and the free-space wipe.
//
// It never reaches past its target: a symbolic link, FIFO, socket or device
// in the file's place is removed itself and never opened; a file with other
// hard links is not overwritten (that would destroy it under its other
// names), only this name is removed; a folder is removed only when empty.
// What could not be done is told to the sink ("not overwritten", "not
// removed", "hard-linked, name removed"); nothing else is reported.

#include "engine/wipe/WipeAlgorithmId.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/Directory.h"
#include "platform/OverwriteFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class AbstractAlgo;
class QIODevice;


class Wiper
{
public:
    // What one wipe came to.
    struct Outcome
    {
        bool found = false;        // something was there
        bool overwritten = false;  // a regular file: every pass covered its content and was synced
        bool removed = false;      // it is gone
        bool stopped = false;      // a stop ended the overwrite: the file was left in place
        bool waiting = false;      // overwritten, its last pass and its removal left to the batch
    };

    // Small files wiped one after another share one sync: each file's last
    // pass waits here with the others' for one sync of their volume, and
    // the files are removed after it, in the order they came, each folder
    // synced once after the last of its files went (SyncBatch.h). What could
    // not be done then is told to each file's own sink, which must live
    // until finish() has run. The batch keeps a descriptor of each file's
    // folder meanwhile (at most kSyncBatchFiles).
    class Batch
    {
    public:
        Batch() = default;
        ~Batch() { finish(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        bool isEmpty() const { return m_waiting.empty(); }
        bool isFull() const;
        // Syncs, removes and tells what waits; the batch is empty afterwards.
        void finish();

    private:
        friend class Wiper;
        struct Waiting
        {
            platform::Directory dir;
            QByteArray name;
            WipeProgressSink* sink;
        };
        std::vector<Waiting> m_waiting;
    };

    // The write buffer: min(file length, this many bytes).
    static constexpr int kBufferSize = 1024;
    // Consecutive chunks go out gathered into writes of up to this many
    // bytes. The writes are buffered, so the page cache takes them whole at
    // any size; this one keeps the buffer in the processor's cache from its
    // fill to its copy, and costs little memory to set up for each file
    // (1 MiB measured slower, 128 KiB too: more calls).
    static constexpr int kWriteSize = 256 * 1024;

    // `path` is not copied: it must outlive the object. Problems go to the
    // sink (none: untold).
    explicit Wiper(const QString* path, WipeProgressSink* sink = nullptr);
    virtual ~Wiper();

    // Lets small files wait in `batch` (none: each file is synced and
    // removed on its own). A folder's removal finishes the batch first.
    void setBatch(Batch* batch) { m_batch = batch; }
    // Overwrites a file's streams too, as the flat wiper does, before the
    // file goes (D55).
    void setDataStreams(bool on) { m_dataStreams = on; }
    // The files are the wipe's own fill, new data: their passes count
    // wherever they land, and no journal is told for them.
    void setFillFiles(bool on) { m_fillFiles = on; }

    // wipeFile on the held path.
    Outcome wipe(WipeAlgorithmId id);
    // An unknown method leaves the entry as it is; a missing path does
    // nothing. A file is removed even when it could not be overwritten
    // (as it would be unwiped by a plain delete; the sink is told).
    Outcome wipeFile(const QString& path, WipeAlgorithmId id);
    // The same for a path the program built itself, given as a root folder
    // and a path below it (D45): the root is the folder the program knows
    // (links in its own path are followed); below it no component may be a
    // link, "..", or start at "/", or the entry is left in place, told as
    // "not overwritten" and "not removed". A link as the last component is
    // removed itself (D1).
    Outcome wipeFileBelow(const QString& root, const QString& relative, WipeAlgorithmId id);
    // The same for an entry of an open folder: the folder is not looked up
    // again by path.
    Outcome wipeEntry(const platform::Directory& dir, const QByteArray& name, WipeAlgorithmId id);
    // Tells the sink that an entry could not be reached at all ("not
    // overwritten" and "not removed", with the reason).
    void reportUnreached(const QString& path, const QString& reason);

    // The passes over an open device: each pass seeks to 0 and writes the
    // method's bytes in chunks of b = min(length, kBufferSize) bytes, chunk
    // index 0, 1, ... per pass, whole chunks only (so the last may run up to
    // b - 1 bytes past the old end), several chunks gathered into one write
    // of up to kWriteSize bytes; then syncPass() runs. True when every pass
    // rewrote at least `length` bytes and its sync succeeded. A length of 0
    // writes nothing. stopRequested (when given) is asked before each write:
    // when it says stop, nothing more is written or synced and the result is
    // false.
    static bool writePasses(QIODevice& device, quint64 length, AbstractAlgo& algo,
                            const std::function<bool()>& syncPass,
                            const std::function<bool()>& stopRequested = std::function<bool()>());
    // The same over the runs of the first `length` bytes that hold data
    // (`extents`, in order): a hole is never written. Each run starts on a
    // chunk of its own, the chunk index counting on over the runs of a pass;
    // only the run that reaches `length` ends in a whole chunk, the others
    // end where their data does. True when every pass rewrote every run and
    // its sync succeeded.
    static bool writePasses(QIODevice& device, quint64 length, const QList<platform::DataExtent>& extents,
                            AbstractAlgo& algo, const std::function<bool()>& syncPass,
                            const std::function<bool()>& stopRequested = std::function<bool()>());

private:
    void report(const char* problem, const QString& path, const QString& reason);
    // What follows a file's passes (or its being left elsewhere, D61) before
    // its removal: its streams when asked for, and the volume's journal
    // (when not empty) told once per run. False after a stop.
    bool afterContent(const platform::Directory& dir, const QByteArray& name, WipeAlgorithmId id,
                      const QString& journal);

    const QString* m_path;
    WipeProgressSink* m_sink;
    Batch* m_batch = nullptr;
    bool m_dataStreams = false;
    bool m_fillFiles = false;
};
