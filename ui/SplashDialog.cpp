#include "ui/SplashDialog.h"

#include "core/Controller.h"
#include "core/Util.h"
#include "platform/SystemFacts.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

constexpr int kContinueAfterPasswordMs = 120;

}  // namespace

SplashDialog::SplashDialog(QWidget* parent, Qt::WindowFlags flags, const QString& accessPassword)
    : QDialog(parent, flags), accessPassword(accessPassword)
{
    setupUi(this);
    if (accessPassword.isEmpty()) {
        label_Password->hide();
        lineEdit_Password->hide();
        pushButton_OK->hide();
    } else {
        // Return in the field checks through returnPressed only: as the
        // dialog's default button Ok would run a second check for the same
        // key press.
        pushButton_OK->setAutoDefault(false);
        pushButton_OK->setDefault(false);
        connect(pushButton_OK, SIGNAL(clicked()), this, SLOT(slotCheckPassword()));
        connect(lineEdit_Password, SIGNAL(returnPressed()), this, SLOT(slotCheckPassword()));
    }
    statusLabel->setText(QString());
    statusLabel->hide();
    statusProgress->setRange(0, 7);
    statusProgress->setValue(0);
    statusProgress->hide();
}

void SplashDialog::showStatus(const QString& text, int step)
{
    statusLabel->setText(text);
    statusLabel->show();
    statusProgress->setValue(step);
    statusProgress->show();
    // The start-up goes on in this thread; the step is painted now.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int SplashDialog::execModal()
{
    return exec();
}

void SplashDialog::showModeless()
{
    setVisible(true);
}

void SplashDialog::hideSplash()
{
    hide();
}

void SplashDialog::slotCheckPassword()
{
    // A check in progress (its question box open) takes no second one.
    // Once the password is accepted the row takes nothing more: the
    // continuation may delete this dialog while a later check's question
    // box would still be open.
    if (checking || accepted || accessPassword.isEmpty())
        return;
    checking = true;
    Controller* controller = Controller::instance();
    if (Util::verifyPassword(lineEdit_Password->text(), accessPassword)) {
        accepted = true;
        lineEdit_Password->setEnabled(false);
        pushButton_OK->setEnabled(false);
        if (controller) {
            controller->setPasswordAccepted(true);
            if (controller->isStarted())
                accept();
            else
                platform::singleShot(kContinueAfterPasswordMs, controller, SLOT(slotContinueAfterSplash()));
        }
        checking = false;
        return;
    }
    QMessageBox box;
    box.setText(QStringLiteral("The entered password doesn't match."));
    box.setInformativeText(QStringLiteral("Do you want to enter the password again?"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    const bool again = box.exec() == QMessageBox::Yes;
    checking = false;
    if (again) {
        lineEdit_Password->clear();
        return;
    }
    // Before the event loop runs, quitting the application would do nothing:
    // rejecting ends the modal run unaccepted, and the start-up ends.
    reject();
}
