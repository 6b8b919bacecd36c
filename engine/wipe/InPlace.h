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

// Why a file or stream is not overwritten where its passes land elsewhere.
extern const char* const kCopiesElsewhere;  // "the file system writes copies elsewhere"

// What an overwrite in place came to.
struct InPlaceResult
{
    bool written = false;    // every pass written over the data and synced, where it lies
    bool elsewhere = false;  // the passes land (or landed) on other blocks: not overwritten
    QString journal;         // the volume whose journal keeps copies of what was written (see tellDataJournal)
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
