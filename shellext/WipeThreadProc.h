#pragma once

// The worker of a menu command: reads the program's wiping options, writes
// the log header when logging is on, wipes the selection (or the Recycle
// Bin) with the dialog as the wiper's sink, and ends the dialog, whatever
// happened on the way.

namespace qorshell {

class CQorProgressDlg;

void WipeThreadProc(CQorProgressDlg* dialog);

}  // namespace qorshell
