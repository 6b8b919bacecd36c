#include "ui/TipsDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TipsDialog::TipsDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("TipsDialogClass"));
    setWindowTitle(tr("Tips and Trics"));
    resize(500, 300);
    label = new QLabel(tr("To Velthane quickly"), this);
    label->setObjectName(QStringLiteral("label"));
    textBrowser = new QTextBrowser(this);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    checkBox = new QCheckBox(tr("Don't show again"), this);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    pushButton = new QPushButton(tr("Ok"), this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    connect(pushButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(checkBox);
    buttons->addStretch();
    buttons->addWidget(pushButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(textBrowser);
    layout->addLayout(buttons);
}

bool TipsDialog::showAgain() const
{
    return !checkBox->isChecked();
}
