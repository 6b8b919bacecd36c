#pragma once

#include <QDialog>

class QDialogButtonBox;

// Edits when the current task runs by itself. One instance, owned by the main
// window, run modally.
//
// Minimal for now: Apply and Cancel only; its pages, loading the current
// task's schedule and applying it are still to come (both do nothing).
class SchedulerDialog : public QDialog
{
    Q_OBJECT

public:
    SchedulerDialog(QWidget* parent, Qt::WindowFlags flags);

    void loadSchedule();
    void applySchedule();

    QDialogButtonBox* buttonBox = nullptr;
};
