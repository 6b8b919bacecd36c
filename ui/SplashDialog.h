#pragma once

#include "core/SplashView.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// The small window shown while the program starts: a picture and a status
// line with a bar that follows the start-up steps.
//
// Minimal for now: the picture and the status display. The password row and
// its check are still to come; until then no access password reaches it.
class SplashDialog : public QDialog, public SplashView
{
    Q_OBJECT

public:
    SplashDialog(QWidget* parent, Qt::WindowFlags flags, const QString& accessPassword);

    // SplashView
    void showStatus(const QString& text, int step) override;
    int execModal() override;
    void showModeless() override;
    void hideSplash() override;

    QLabel* statusLabel = nullptr;
    QProgressBar* statusProgress = nullptr;

private:
    QString accessPassword;
};
