#pragma once

// The worker of a menu command: reads the program's wiping options, writes
// the log header when logging is on, wipes the selection (or the Recycle
// Bin) with the dialog as the wiper's sink, and ends the dialog, whatever
// happened on the way. What it could not overwrite or remove goes to the log
// (logging on) and, logging on or off, into the dialog's end message, which
// the command shows once the dialog is gone.

namespace qorshell {

class CQorProgressDlg;

void WipeThreadProc(CQorProgressDlg* dialog);

}  // namespace qorshell
