#pragma once

#include "engine/wipe/WipeAlgorithmId.h"
#include "engine/wipe/WipeOutcome.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/Directory.h"

#include <QByteArray>
#include <QString>

// The named streams ("user.*" attributes) of a file of an open folder, when
// `dataStreams` is set and its volume has them: each overwritten at its own
// size with every pass of the method (up to the end of its last cluster,
// with `clusterTips`), then the volume synced, so that the attribute's own
// block holds the last pass before the file goes (D55). What could be listed
// is overwritten even when the list is not whole. A stream the file system
// writes anew somewhere else (any but ext4, D61) is written all the same
// and told to the sink on its own line: "not overwritten: <path>:<stream>
// (the file system writes copies elsewhere)"; that leaves the outcome as it
// is. Overwritten, Stopped, or Failed with the reason in *reason. Both
// wipers call it before they remove the file.
WipeOutcome overwriteStreams(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                             WipeAlgorithmId id, bool clusterTips, bool dataStreams, QString* reason);
