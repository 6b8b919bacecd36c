#include "ui/DesktopUserInterface.h"

#include "core/SettingsStore.h"
#include "ui/MainWindow.h"
#include "ui/SplashDialog.h"
#include "ui/TestHooks.h"
#include "ui/TipsDialog.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>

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

void DesktopUserInterface::runTips(int flag, const QString& title, const QString& text)
{
    showTip(MainWindow::instance(false), flag, title, text);
}

void DesktopUserInterface::showWarning(const QString& title, const QString& text)
{
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, MainWindow::instance(false), kDialogFlags);
    if (TestHooks::enabled()) {
        // A test reads the box and closes it, as a person would.
        TestHooks::print(QStringLiteral("warning %1").arg(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        QTimer::singleShot(0, box, &QMessageBox::accept);
    }
    box->exec();
    delete box;
}

void DesktopUserInterface::showTip(QWidget* parent, int flag, const QString& title, const QString& text)
{
    if (!g_settingsStore || !g_settingsStore->showTips(flag))
        return;
    // Should the parent go while the dialog runs, it takes the dialog with
    // it: then nothing is stored and nothing is left to delete.
    QPointer<TipsDialog> tips = new TipsDialog(parent, kDialogFlags);
    tips->label->setText(title);
    tips->textBrowser->setText(text);
    const int result = tips->exec();
    if (!tips)
        return;
    if (result == QDialog::Accepted)
        g_settingsStore->setShowTips(flag, tips->showAgain());
    delete tips;
}
