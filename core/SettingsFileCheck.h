#pragma once

// QSettings rewrites the whole settings file from what it read: a file it
// could not read whole would lose the rest (a line it does not understand
// goes, text that is not UTF-8 comes back as U+FFFD), so such a file is kept
// as it is rather than rewritten.

#include <QString>

// Why the settings file at `path` must not be rewritten through QSettings, or
// an empty text when it may be (a missing file may). Refused: a file that
// cannot be read, UTF-16 text (the form the profile functions also read,
// which QSettings does not), bytes that are not UTF-8, and whatever QSettings
// itself reports as a format error.
QString settingsFileRefusal(const QString& path);
