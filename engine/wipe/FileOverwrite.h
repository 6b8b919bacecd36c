#pragma once

// The overwriting half of the flat file wiper: overwrites a file's content
// in place, pass by pass, optionally up to the end of its last cluster and
// together with its named streams. It neither renames nor deletes.
//
// Only a regular file with one link is ever written (a link's target, a
// FIFO or device, or content shared with another name is left alone), and
// every pass is synced before the next one starts.

#include "engine/wipe/StreamEntry.h"
#include "engine/wipe/WipeAlgorithmId.h"
#include "engine/wipe/WipeOutcome.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/Directory.h"
#include "platform/OverwriteFile.h"
#include "platform/WinError.h"

#include <QList>
#include <QString>

// Write chunk of one overwrite (the unit, when that is larger).
constexpr unsigned kWipeChunkSize = 131072;

// All passes of the method over the first `length` bytes of the open file
// (0: its size), its holes left out: only the runs the file says hold data
// are written, each from a unit boundary, so a sparse file takes no more
// room than it had. Each chunk is min(buffer, rest of the run) rounded up to
// a whole number of units, so a run ends on a unit boundary past its data.
// Consecutive chunks go out gathered into writes of up to kGatherSize bytes
// (one chunk, when a unit is larger); a stop is looked at before each such
// write and after each pass. True when
// (bytes written over all passes) / passCount >= the data's length, every
// pass synced, and no stop cut the passes short; a write that fails sets the
// running total to 0 and ends its pass. A unit of 0 or an unknown method writes
// nothing (true only for a length of 0). With `syncLastPass` false the
// last pass is left to the caller's sync (a batch's sync of the volume).
bool overwriteHandle(platform::OverwriteFile& file, WipeProgressSink* sink, unsigned unit, quint64 length,
                     WipeAlgorithmId id, bool syncLastPass = true);

// Overwrites one file (and, with `dataStreams` on a volume that has them,
// its streams) by path. A file that stays locked is retried 100 times
// 50 ms apart; one that vanishes ends it at once. Problems are told to the
// sink ("not overwritten"; "not overwritten: <path> (stopped)" when a stop
// cut its passes short). A file whose passes would not land on its own
// blocks (InPlace.h) is not written: it is Failed, told "(the file system
// writes copies elsewhere)"; a stream so is told on its own
// (StreamOverwrite.h).
WipeOutcome wipeFileContent(const QString& path, WipeProgressSink* sink, WipeAlgorithmId id, bool clusterTips,
                            bool dataStreams);

// The same for an entry of an open folder; the reason of a failure in *reason.
// Tells the sink the path, and reports nothing but what is its own line: a
// stream not overwritten in place, a volume whose journal keeps copies
// (once per run). Stopped when a stop came before every pass of the content
// (and of its streams) was written. With `syncLastPass` false the last pass
// of the file's own content is left to the caller's sync of the volume (its
// streams are synced all the same).
WipeOutcome wipeEntryContent(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                             WipeAlgorithmId id, bool clusterTips, bool dataStreams, QString* reason,
                             bool syncLastPass = true);

// GetVolumeInformationW for the volume holding `root`: label and file-system
// name, filled only for a fixed drive (or a removable one when asked).
// Returns the drive type.
win::UINT getVolumeInfo(const QString& root, QString* label, QString* fileSystem, bool includeRemovable);

// The file's named streams ("user.*" attributes), in the order the file
// system lists them, each named with a leading colon (":Zone.Identifier").
// False when they cannot be listed.
bool listDataStreams(const QString& path, QList<StreamEntry>* streams);
