#pragma once

// The program's settings file: "QOR/Fendrel.ini" in the user's roaming
// application-data folder. Building the path creates the folder "QOR"
// (owner-only) when it is missing.

#include <QString>

// The host path; an empty text when the application-data folder is unknown.
QString iniFilePath();
// The same path without making its folder, for a reader that only looks.
QString iniFilePathToRead();

// The same into a caller's buffer of capacity characters (NUL included).
// Returns the path's length; 0 with an empty text (when capacity allows even
// that) when the folder is unknown or the whole path does not fit, since a
// shortened path would name another file.
int getIniFilePath(char16_t* buffer, int capacity);
