#include "ui/DetailsDialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DetailsDialog::DetailsDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("DetailsDialogClass"));
    setWindowTitle(tr("Details"));
    resize(318, 358);
    widget_Icon = new QLabel(this);
    widget_Icon->setObjectName(QStringLiteral("widget_Icon"));
    widget_Icon->setFixedWidth(36);
    label = new QLabel(tr("Keep these entries:"), this);
    label->setObjectName(QStringLiteral("label"));
    listWidget_Details = new QListWidget(this);
    listWidget_Details->setObjectName(QStringLiteral("listWidget_Details"));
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
    layout->addWidget(listWidget_Details);
    layout->addLayout(bottom);
}

void DetailsDialog::setIcon(const QIcon& icon)
{
    widget_Icon->setPixmap(icon.pixmap(32, 32, QIcon::Normal, QIcon::Off));
}

void DetailsDialog::clearList()
{
    listWidget_Details->clear();
}

void DetailsDialog::showList()
{
    listWidget_Details->setCurrentRow(0);
    show();
}

void DetailsDialog::addItem(const QString& text)
{
    listWidget_Details->addItem(text);
}
