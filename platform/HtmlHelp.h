#pragma once

// The stand-in for the Windows help control's entry point: a compiled help
// file shown by a command. The layer links Qt Core only, so what shows the
// file is a binder that the GUI installs (the desktop's handler for the
// file's type); tests install a recorder, or a binder that fails.
//
// Like the control's library, the binding is made on the first call and
// kept: when the binder gives no entry, that call and every later one do
// nothing. GUI thread only.

#include <QString>

#include <functional>

namespace platform {

// Shows the help file's table of contents.
constexpr int kHelpDisplayTableOfContents = 1;

// What shows a help file: its absolute path and the command.
using HtmlHelpEntry = std::function<void(const QString& absolutePath, int command)>;
// Tried once, on the first htmlHelp call; an empty entry means the binding
// cannot be had.
using HtmlHelpBinder = std::function<HtmlHelpEntry()>;

// Installs the binder; the binding is made afresh on the next call (the
// program installs it once, before the first click). A null binder leaves no
// way to bind: every call does nothing.
void setHtmlHelpBinder(HtmlHelpBinder binder);

// Hands the file and command to the bound entry and says whether it was
// called. Nothing is called without a binding, nor for a path that is not
// absolute (never looked up in the working folder), nor for a file that is
// not there or not a regular file: unlike the control, which reports a
// missing file in a window of its own, the stand-in stays silent.
bool htmlHelp(const QString& absolutePath, int command);

}  // namespace platform
