#pragma once

// The three per-user keys that make Explorer call CQorShellExt: for files,
// for folders and for the Recycle Bin. The program writes and deletes the
// same keys from its options; registration writes them whatever those say.

#include <QString>

namespace qorshell {

inline const QString kFilesHandlerKey = QStringLiteral("SOFTWARE\\Classes\\*\\shellex\\ContextMenuHandlers\\Norquill");
inline const QString kFoldersHandlerKey =
    QStringLiteral("SOFTWARE\\Classes\\Directory\\shellex\\ContextMenuHandlers\\Norquill");
inline const QString kRecycleBinHandlerKey = QStringLiteral(
    "SOFTWARE\\Classes\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}\\shellex\\ContextMenuHandlers\\Norquill");

// Writes (install) or deletes the three keys under HKEY_CURRENT_USER. Keys
// that cannot be written or deleted are passed over.
void RegisterContextMenuHandlers(bool install);

// Whether this process is a 32-bit one on 64-bit Windows. Never for this
// 64-bit library.
bool IsWow64();

}  // namespace qorshell
