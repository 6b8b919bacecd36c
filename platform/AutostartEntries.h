#pragma once

// The effect the per-user Run key has on Windows: each value of
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run starts its
// command line when the user logs on. Here the registry layer mirrors each
// such value to a freedesktop autostart entry,
// $XDG_CONFIG_HOME/autostart/<value name>.desktop, written when the value is
// set or changed and removed with it (D31).
//
// Only string values (REG_SZ, REG_EXPAND_SZ, taken as they stand) carry a
// command. A value whose name cannot be one file name (empty, with a "/", too
// long) or whose name or command holds a control character other than tab
// and line breaks gets no entry: no file name or desktop-entry line could
// hold it faithfully. An empty command gets none either.

#include <QString>
#include <QStringList>

namespace platform {

struct RegistryNode;

// $XDG_CONFIG_HOME/autostart; ~/.config/autostart when XDG_CONFIG_HOME is
// unset, empty or not absolute (as the base-directory rules say).
QString autostartFolder();

// The arguments a Windows program gets from its command line, by the C
// runtime's rules: the program name ends at the first blank outside quotes
// and takes no backslash escapes; after it, blanks outside quotes separate
// arguments, 2n backslashes before a quote give n and the quote opens or
// closes a quoted part, 2n+1 give n and a literal quote, other backslashes
// are plain, and "" inside a quoted part is a literal quote.
QStringList splitWindowsCommandLine(const QString& commandLine);

// The value of a desktop entry's Exec key that runs these arguments: an
// argument that is empty or holds a reserved character (blank, quote,
// backslash, "$", ...) is quoted, with ", `, $ and \ escaped inside; "%" is
// doubled; the line is then escaped as a desktop-entry string ("\" as "\\",
// line breaks and tabs as \n, \r, \t).
// A program whose path holds "%" is started through /bin/sh ("sh -c 'exec
// "$0" "$@"' program arguments..."): launchers check the program before
// they undo the doubled "%".
QString desktopExecValue(const QStringList& arguments);

// Whether a desktop-entry string can carry text faithfully: no control
// character but tab and line breaks (which it escapes).
bool desktopStringCanHold(const QString& text);

// Brings the autostart entries in line with a change of the HKCU hive: the
// hive's tree before and after it. Only values whose name or command changed,
// and values whose entry is missing, are touched: an entry is written (owner
// only, 0600, whatever mode an old file had; a link in its place or in the
// folder's is never followed) or removed. Failures are logged, not returned:
// the registry change stands. Called by RegistryStore with the hive's lock
// held, which also serialises the writers of the entries.
void mirrorRunKeyChange(const RegistryNode& before, const RegistryNode& after);

}  // namespace platform
