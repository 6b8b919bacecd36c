#include "ui/SchedulerDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

SchedulerDialog::SchedulerDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("SchedulerDialogClass"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
    connect(buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buttonBox);
}

void SchedulerDialog::loadSchedule() {}

void SchedulerDialog::applySchedule() {}
