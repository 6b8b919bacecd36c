// The two windows onto text kept outside the program: the log file and the
// help file.

#include "ui/MainWindow.h"

#include "core/ProgressController.h"
#include "platform/FileContents.h"
#include "platform/HtmlHelp.h"
#include "platform/KnownFolders.h"
#include "platform/PrivateFiles.h"
#include "platform/Processes.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>

#include <memory>

namespace {

const QString kLogFolderName = QStringLiteral("QOR");
const QString kLogFileName = QStringLiteral("Fendrel.log");
const QString kHelpFileName = QStringLiteral("QorHelp.chm");

// A title bar with minimise and maximise buttons besides the close box: a
// long log is read best in a large window.
constexpr Qt::WindowFlags kLogDialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The log's bytes, read the way the log is written: neither the QOR folder
// nor the file is passed through when a link stands in its place (D11).
// False when there is nothing to show: no app-data folder, or a file that
// cannot be read. The QOR folder is made (0700) when missing.
bool readLogFile(const ProgressController* log, QByteArray* bytes)
{
    const QString appData = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    if (appData.isEmpty())
        return false;
    platform::makePrivateFolderNoLink(appData + QLatin1Char('/') + kLogFolderName);
    // The file the log writes; the log knows no folder when app data was
    // unknown as it started, and the file would be here if it had one.
    QString path = log ? log->logFilePath() : QString();
    if (path.isEmpty())
        path = appData + QLatin1Char('/') + kLogFolderName + QLatin1Char('/') + kLogFileName;
    // "<root>/QOR/Fendrel.log": the last two parts are read below the root.
    const int fileSlash = path.lastIndexOf(QLatin1Char('/'));
    const int folderSlash = fileSlash > 0 ? path.lastIndexOf(QLatin1Char('/'), fileSlash - 1) : -1;
    if (folderSlash < 0)
        return false;
    const QString root = folderSlash == 0 ? QStringLiteral("/") : path.left(folderSlash);
    return platform::readFileBelowRoot(root, path.mid(folderSlash + 1), bytes).ok();
}

}  // namespace

void MainWindow::slotDisplayLog()
{
    QByteArray bytes;
    if (!readLogFile(progressController, &bytes))
        return;

    QPointer<QDialog> dialog = new QDialog(this, kLogDialogFlags);
    dialog->setWindowTitle(QStringLiteral("Log"));
    auto* layout = new QHBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(dialog);
    layout->addWidget(browser);
    // The log is UTF-8 (D12) and always plain: markup inside a logged file
    // name is shown as the characters it is, never rendered (D12).
    browser->setPlainText(QString::fromUtf8(bytes));
    dialog->resize(640, 480);
    // The newest lines are the last: the log opens at its end, and stays
    // there while a long text is laid out piece by piece, until the person
    // scrolls away from it.
    QScrollBar* bar = browser->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, browser,
            [bar, lastEnd = std::make_shared<int>(bar->maximum())](int, int end) {
                if (bar->value() >= *lastEnd)
                    bar->setValue(end);
                *lastEnd = end;
            });
    browser->moveCursor(QTextCursor::End);

    dialog->exec();
    // The window may have gone with its children while the dialog ran.
    delete dialog;
}

void MainWindow::slotHelpPanel()
{
    // Beside the program, by its absolute path: a help file in whatever
    // folder the program was started from is never the one opened. Nothing is
    // said when the file or the way to show it is missing; the result is of
    // no use here.
    const QString folder = platform::programFolder();
    if (folder.isEmpty())
        return;
    platform::htmlHelp(folder + QLatin1Char('/') + kHelpFileName, platform::kHelpDisplayTableOfContents);
}
