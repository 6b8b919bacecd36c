#include "ui/SplashDialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

SplashDialog::SplashDialog(QWidget* parent, Qt::WindowFlags flags, const QString& accessPassword)
    : QDialog(parent, flags), accessPassword(accessPassword)
{
    setObjectName(QStringLiteral("SplashDialog"));
    setWindowTitle(tr("Norquill"));
    resize(581, 231);
    setStyleSheet(QStringLiteral("QWidget { background-color: #18164f; color: #EBF2FF; }"));
    auto* picture = new QFrame(this);
    picture->setObjectName(QStringLiteral("frame"));
    picture->setMinimumSize(390, 121);
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    picture->setStyleSheet(QStringLiteral("background-image: url(:/splash/res/splash.png);"));
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->hide();
    statusProgress = new QProgressBar(this);
    statusProgress->setObjectName(QStringLiteral("statusProgress"));
    statusProgress->setRange(0, 7);
    statusProgress->setValue(0);
    statusProgress->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(picture);
    layout->addWidget(statusLabel);
    layout->addWidget(statusProgress);
    layout->addStretch();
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
