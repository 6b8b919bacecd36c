#pragma once

// Why a writer could not make a file in a folder, asked after it failed
// without saying (QSettings reports only "access error"): whether a new file
// of a given size fits there now.

#include <QString>
#include <QtGlobal>

namespace platform {

// 0 when a new file of `bytes` bytes could be written in `folder` now;
// otherwise the errno value a writer meets: ENOSPC or EDQUOT for a full disk
// or quota, EACCES, EPERM or EROFS for a folder that cannot be written, and
// so on. Tried with a file that has no name, which the kernel frees at once
// (after a kill too); where the file system cannot make one, only the free
// space this process may use is compared.
int roomForNewFile(const QString& folder, qint64 bytes);

}  // namespace platform
