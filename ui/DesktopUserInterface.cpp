#include "ui/DesktopUserInterface.h"

#include "ui/MainWindow.h"
#include "ui/SplashDialog.h"
#include "ui/TipsDialog.h"

#include <QLabel>
#include <QTextBrowser>

namespace {

// Title bar and system menu only.
constexpr Qt::WindowFlags kDialogFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

}  // namespace

MainWindowView* DesktopUserInterface::mainWindow(bool create)
{
    return MainWindow::instance(create);
}

SplashView* DesktopUserInterface::createSplash(const QString& accessPassword)
{
    return new SplashDialog(nullptr, kDialogFlags, accessPassword);
}

bool DesktopUserInterface::runTips(const QString& title, const QString& text, bool* showAgain)
{
    TipsDialog tips(MainWindow::instance(false), kDialogFlags);
    tips.label->setText(title);
    tips.textBrowser->setText(text);
    const bool accepted = tips.exec() == QDialog::Accepted;
    if (accepted && showAgain)
        *showAgain = tips.showAgain();
    return accepted;
}
