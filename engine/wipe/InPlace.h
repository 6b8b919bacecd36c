#pragma once

// A pass counts only where it lands on the blocks that held the data (D61).
// A file system that writes copies elsewhere (copy-on-write, extents shared
// by a reflink or a snapshot) leaves the old blocks as they were: such a
// file is told "not overwritten" and counts as not done, though it may
// still be removed. A volume whose journal keeps file contents is told once
// per run (WipeRun).

#include "engine/wipe/WipeAlgorithmId.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/OverwriteFile.h"

#include <QString>

#include <functional>
#include <utility>

// Why a file or stream is not overwritten where its passes land elsewhere.
extern const char* const kCopiesElsewhere;  // "the file system writes copies elsewhere"

// What an overwrite in place came to.
struct InPlaceResult
{
    bool written = false;    // every pass written over the data and synced, where it lies
    bool elsewhere = false;  // the passes land (or landed) on other blocks: not overwritten
    QString journal;         // the volume whose journal keeps copies of what was written (see tellDataJournal)
};

// Where one file's data lies while its passes are written, for both
// wipers: what was found before the first pass and, for a file that may move
// (Landing::Watch), what is found once, after the first pass that reached
// the disk.
class PlacementCheck
{
public:
    explicit PlacementCheck(platform::DataPlacement before) : m_before(std::move(before)) {}

    const platform::DataPlacement& before() const { return m_before; }
    // The passes land, or landed, on other blocks: not overwritten.
    bool elsewhere() const { return m_moved || m_before.landing == platform::DataPlacement::Landing::Elsewhere; }
    // After a pass reached the disk: `kept` tells whether the data still
    // lies where before() found it. Asked once, and only of a file that may
    // move.
    void passWritten(const std::function<bool(const platform::DataPlacement&)>& kept)
    {
        if (m_checked || m_before.landing != platform::DataPlacement::Landing::Watch)
            return;
        m_checked = true;
        m_moved = !kept(m_before);
    }

private:
    const platform::DataPlacement m_before;
    bool m_checked = false;
    bool m_moved = false;
};

// overwriteHandle over the whole of an open file, where the file system
// lets its passes land on the data's blocks: a file whose passes would go
// elsewhere is not written at all (a wasted copy), and one that may move
// (a NOCOW file, a file system that cannot be told by its type) is looked
// at again after the sync of its first pass (or after the passes, when the
// caller syncs them); once its data has moved, no further pass is written.
InPlaceResult overwriteInPlace(platform::OverwriteFile& file, WipeProgressSink* sink, unsigned unit, WipeAlgorithmId id,
                               bool syncLastPass);

// Tells the sink, once per run, that `volume`'s journal keeps copies of file
// contents (ext4 mounted data=journal). Nothing for an empty volume.
void tellDataJournal(const QString& volume, WipeProgressSink* sink);
