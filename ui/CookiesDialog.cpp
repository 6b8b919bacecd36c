#include "ui/CookiesDialog.h"

#include "engine/SqlRowCallbacks.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CookiesDialog::CookiesDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("CookiesDialogClass"));
    setWindowTitle(tr("Exclusions"));
    resize(477, 358);
    widget_Icon = new QLabel(this);
    widget_Icon->setObjectName(QStringLiteral("widget_Icon"));
    widget_Icon->setFixedWidth(36);
    label = new QLabel(tr("Select the items you want to exclude from cleaning.\nThese exclusions will always be "
                          "applied when Norquill cleans your computer."),
                       this);
    label->setObjectName(QStringLiteral("label"));
    listWidget_Cookies = new QListWidget(this);
    listWidget_Cookies->setObjectName(QStringLiteral("listWidget_Cookies"));
    pushButton_OK = new QPushButton(tr("Ok"), this);
    pushButton_OK->setObjectName(QStringLiteral("pushButton_OK"));
    connect(pushButton_OK, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout();
    top->addWidget(widget_Icon);
    top->addWidget(label);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    bottom->addWidget(pushButton_OK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(listWidget_Cookies);
    layout->addLayout(bottom);
}

void CookiesDialog::setIcon(const QIcon& icon)
{
    widget_Icon->setPixmap(icon.pixmap(32, 32, QIcon::Normal, QIcon::Off));
}

void CookiesDialog::clearList()
{
    listWidget_Cookies->clear();
}

void CookiesDialog::showList()
{
    listWidget_Cookies->setCurrentRow(0);
    show();
}

int CookiesDialog::addFirefoxCookieRow(void* head, int count, char** values, char** names)
{
    return SqlRowCallbacks::addFirefoxCookieRow(head, count, values, names);
}

int CookiesDialog::addChromeCookieRow(void* head, int count, char** values, char** names)
{
    return SqlRowCallbacks::addChromeCookieRow(head, count, values, names);
}

int CookiesDialog::addBookmarkFkRow(void* head, int count, char** values, char** names)
{
    return SqlRowCallbacks::addBookmarkFkRow(head, count, values, names);
}
