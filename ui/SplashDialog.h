#pragma once

#include "core/SplashView.h"
#include "ui_SplashDialog.h"

#include <QDialog>

// The small window shown while the program starts: a picture, a status line
// with a bar that follows the start-up steps and, when an access password
// guards the program, the password row that must be answered first. Also
// the question an "-autorun" copy asks before it shows its window.
class SplashDialog : public QDialog, public SplashView, private Ui::SplashDialog
{
    Q_OBJECT

public:
    // `accessPassword` is the stored form of the password (a hash, or the old
    // scrambled text); empty when none is asked for, which hides the row.
    SplashDialog(QWidget* parent, Qt::WindowFlags flags, const QString& accessPassword);

    // SplashView
    void showStatus(const QString& text, int step) override;
    int execModal() override;
    void showModeless() override;
    void hideSplash() override;

public slots:
    // Checks the entered password: a right one is accepted (the start-up
    // goes on 120 ms later in this dialog, or it closes at once when the
    // program has started already); a wrong one asks whether to try again,
    // and No rejects the dialog.
    void slotCheckPassword();

private:
    QString accessPassword;
    bool checking = false;
    bool accepted = false;
};
