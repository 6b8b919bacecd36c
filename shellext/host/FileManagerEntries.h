#pragma once

// On a Linux desktop the file manager stands where Explorer stands: a
// registered shortcut-menu handler is reached through the entries the common
// file managers read, for the current user, each starting this host's menu
// command with the selection:
//
//   $XDG_DATA_HOME/nautilus/scripts/Wipe with Norquill   a Files script (0700)
//   $XDG_DATA_HOME/kio/servicemenus/qorsh64-wipe.desktop a KDE service menu (0700)
//
// The hidden "Open With" entry that earlier registrations wrote,
// $XDG_DATA_HOME/applications/qorsh64-wipe.desktop, is removed by both: the
// desktop would make it the program that opens every type it is listed for.
//
// ($XDG_DATA_HOME is ~/.local/share when unset or not absolute.) The folders
// are reached from XDG_DATA_HOME, or from HOME, without passing through a
// link; missing ones are made 0700. Each entry carries a marker line: only a
// file holding it is ever replaced or removed, so a person's own file of the
// same name stays. Every entry not written or not removed gets one line on
// stderr.

#include <QByteArray>
#include <QString>

#include <functional>

namespace filemanagers {

// Takes the lines that say what was done.
using Print = std::function<void(const QString&)>;

// Writes the entries for the host program at hostPath (its bytes). True when
// all were written.
bool writeEntries(const QByteArray& hostPath, const Print& print);
// Removes the entries written by writeEntries, and the withdrawn one. True
// when none of ours is left.
bool removeEntries(const Print& print);

}  // namespace filemanagers
