#pragma once

#include "ui_SchedulerDialog.h"

#include <QDialog>

// Edits when the current task runs by itself: its name, whether it is
// scheduled, and one of four start kinds (at a date, at a system event, when
// a browser closes, periodically) with that kind's settings. One instance,
// owned by the main window and run modally; every opening reloads the widgets
// from the task, and only Apply hands them back.
class SchedulerDialog : public QDialog, public Ui::SchedulerDialogClass
{
    Q_OBJECT

public:
    SchedulerDialog(QWidget* parent, Qt::WindowFlags flags);

    // Fills the widgets from the current task's name and schedule. A current
    // task without a schedule of its own (or none) only gives its name.
    void loadSchedule();
    // Hands the widgets to the current task: its name, the seventeen schedule
    // values, its titles and the "Tasks scheduled" line, and its category
    // ticks and wipe list, saved whether it is scheduled or not (D43).
    void applySchedule();

public slots:
    // Each shows the page of its radio button; they follow clicks only.
    void slotStartPeriodacally();
    void slotStartDate();
    void slotStartEvent();
    void slotStartBrowser();
    void slotStartTime();
    void slotStartDay();
    void slotStartWeek();
    void slotStartMonth();
};
