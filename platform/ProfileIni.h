#pragma once

// The Windows profile functions over INI files, with the system's semantics:
//  - section and key names match ignoring case; the first match counts;
//  - a value is the text after the first "=", blanks trimmed, and one pair
//    of enclosing double or single quotes removed (QSettings puts double
//    quotes around values holding ",", ";" or "=" or edge blanks);
//  - everything else is taken as it stands: escapes that QSettings writes
//    ("\\", "\"", "\t", "\x1", "@@" for a leading "@") are not decoded,
//    exactly as the system's reader leaves them;
//  - lines starting with ";" are comments; lines before the first section
//    belong to none;
//  - writing keeps every line it does not change, byte for byte, and each
//    line's own line end.
// Files are UTF-8 (an optional BOM is kept), or UTF-16 in the byte order of
// the BOM they start with, and are written back in their own encoding. A
// file name is a host path, a Windows-form path ("C:\..."), or a bare name,
// which is looked for in the Windows folder as the system does.
//
// Writes replace the file atomically (temporary file, then rename) under the
// same lock file QSettings uses ("<file>.lock"), so the program's QSettings
// and these functions can share a file. A new file is created owner-only
// (0600); an existing one keeps its mode. A file that is a symbolic link is
// not replaced (the write fails).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace win {

using WCHAR = char16_t;
using DWORD = quint32;
using UINT = quint32;
using INT = qint32;
using BOOL = int;

// Copies the value of key in section into returnedString (size characters,
// NUL included) and returns its length without the NUL. A missing file,
// section or key gives defaultValue (null: an empty text) with its trailing
// blanks removed. A value that does not fit is cut to size - 1 characters
// and size - 1 is returned.
// With keyName null: the key names of the section; with appName null: the
// section names; each ends with a NUL and the list with a second NUL. A list
// that does not fit is cut and ended with two NULs, and size - 2 is
// returned. A null buffer or a size of 0 copies nothing and returns 0.
DWORD GetPrivateProfileStringW(const WCHAR* appName, const WCHAR* keyName, const WCHAR* defaultValue,
                               WCHAR* returnedString, DWORD size, const WCHAR* fileName);

// The value of key as an integer: blanks skipped, an optional sign, then the
// leading decimal digits (arithmetic modulo 2^32); a value without digits
// gives 0 and a negative value 0, as the system documents. A missing file,
// section or key, or an empty value, gives defaultValue.
UINT GetPrivateProfileIntW(const WCHAR* appName, const WCHAR* keyName, INT defaultValue, const WCHAR* fileName);

// Sets key in section to string, creating the file, the section (at the end
// of the file) and the key (after the section's last entry) as needed. A null
// string removes the key; a null keyName removes the whole section. Returns
// nonzero on success. All three null flushes nothing and succeeds: there is
// no cache. Every failure returns 0 with the last error (win::GetLastError)
// set and the file as it was: appName null ERROR_INVALID_PARAMETER; a missing
// folder (it is not created) ERROR_PATH_NOT_FOUND; another writer's lock
// held past the time-out ERROR_SHARING_VIOLATION; a file that is there but
// cannot be read, or a failed replace, the error of the step that failed; a
// UTF-16 file cut inside a character (an odd number of bytes), which an edit
// could only make worse, ERROR_INVALID_DATA.
// What the format cannot hold is refused, not escaped: ERROR_INVALID_PARAMETER,
// and the file is not touched, for CR or LF in any of the three texts, half
// of a UTF-16 pair on its own in any of them, "]" in appName, "=" in keyName,
// or a keyName whose first non-blank character is "[" or ";".
BOOL WritePrivateProfileStringW(const WCHAR* appName, const WCHAR* keyName, const WCHAR* string,
                                const WCHAR* fileName);

}  // namespace win

namespace platform {

// QString forms of the same functions, without the buffer sizes. A null
// defaultValue is an empty text.
QString profileString(const QString& fileName, const QString& section, const QString& key,
                      const QString& defaultValue = QString());
quint32 profileInt(const QString& fileName, const QString& section, const QString& key, qint32 defaultValue);
// A null value removes the key; a null key removes the section. Refuses what
// WritePrivateProfileStringW refuses, the same way.
bool writeProfileString(const QString& fileName, const QString& section, const QString& key, const QString& value);
// The same read and write over a file's bytes the caller holds (read below
// its root without a link, D45, and written back by it through the atomic
// replace): editProfileText changes *text as writeProfileString would change
// the file, and refuses the same way (false, *text unchanged).
QString profileStringInText(const QByteArray& text, const QString& section, const QString& key,
                            const QString& defaultValue = QString());
quint32 profileIntInText(const QByteArray& text, const QString& section, const QString& key, qint32 defaultValue);
QStringList profileKeyNamesInText(const QByteArray& text, const QString& section);
// One section parsed once, for a reader that wants many of its keys (each
// lookup above parses the whole text again): the entries of the first
// section of that name, in file order, each key and value as the lookups
// read them, a key that stands twice listed twice. A lookup takes the first
// entry whose key matches ignoring case; profileIntOfValue reads a value as
// profileIntInText does.
struct ProfileEntry
{
    QString key;
    QString value;
};
QList<ProfileEntry> profileSectionInText(const QByteArray& text, const QString& section);
quint32 profileIntOfValue(const QString& value, qint32 defaultValue);
bool editProfileText(QByteArray* text, const QString& section, const QString& key, const QString& value);
QStringList profileSectionNames(const QString& fileName);
// Tests: how long a writer waits for another's lock (negative: the default).
void setProfileLockTimeoutForTest(int milliseconds);
QStringList profileKeyNames(const QString& fileName, const QString& section);

}  // namespace platform
