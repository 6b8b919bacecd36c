#pragma once

#include <QtGlobal>

// Both wipers take small files in batches: a sync costs far more than a
// small file's overwrite. Every pass of a file but the last is still synced
// on its own before the next starts; the last passes of up to
// kSyncBatchFiles files of at most kSyncBatchFileSize bytes each reach the
// disk together, with one sync of their volume, before any of those files is
// renamed or removed (D6). A larger file is synced on its own as ever.
constexpr int kSyncBatchFiles = 64;
constexpr quint64 kSyncBatchFileSize = quint64(1) << 20;
