// The two windows onto text kept outside the program: the log file and the
// help file.

#include "ui/MainWindow.h"

// Not built yet: the log viewer.
void MainWindow::slotDisplayLog() {}

// Not built yet: the help.
void MainWindow::slotHelpPanel() {}
