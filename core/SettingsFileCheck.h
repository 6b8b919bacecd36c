#pragma once

// QSettings rewrites the whole settings file from what it read: a file it
// could not read whole would lose the rest (a line it does not understand
// goes, text that is not UTF-8 comes back as U+FFFD), so such a file is kept
// as it is rather than rewritten, by every writer of the file.

#include <QByteArray>
#include <QString>

class QSettings;

// Why `data`, the bytes of the settings file at `path`, must not be
// rewritten for what they are, or an empty text: UTF-16 text (the form the
// profile functions also read, which QSettings does not), a UTF-8 byte order
// mark, bytes that are not UTF-8.
QString settingsTextRefusal(const QString& path, const QByteArray& data);

// Why the file that `ini` (just opened) read must not be rewritten, or an
// empty text: what QSettings itself reports as a format error. Parses every
// section, which QSettings does only when first asked for one.
QString settingsFormatRefusal(const QString& path, QSettings& ini);

// Both checks of `data`, parsed in memory: no copy of the file is made on
// disk (it may hold the password hash). For writers that do not rewrite the
// file through QSettings (the cookie exclusions), so that they refuse what
// the settings' own save refuses. A missing file is `data` empty.
QString settingsFileRefusal(const QString& path, const QByteArray& data);
