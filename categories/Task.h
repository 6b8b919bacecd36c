#pragma once

// One of the program's two cleaning tasks (0 "Manual task", 1 "Scheduled
// task"): its name, last run, privacy-level slider state, its five
// categories and the manual ticks kept aside in slider mode; the schedule
// and running mark come from the scheduler base. It runs a job, keeps its
// task record in the settings store and titles its tool-box page.

#include "categories/TaskScheduler.h"
#include "core/AbstractTask.h"

#include <QList>
#include <QString>

#include <array>

class Categories;
class MainWindowView;
class QStandardItemModel;

class Task : public TaskScheduler, public AbstractTask
{
public:
    Task(const QString& name, int taskNumber);
    ~Task() override;

    int taskNumber() const { return m_taskNumber; }
    Categories* categories() const { return m_categories; }
    QStandardItemModel* categoryModel(int category);
    int categoryItemStates(int category, QList<bool>* out, bool* flag = nullptr);
    void setCategoryItemStates(int category, const QList<bool>* states);
    // The user's own ticks, kept aside while a preset is in force: one entry
    // per row of categories 0 to 3 (true when checked), each browser row's
    // entry followed by its children's. Restoring sets the rows from the
    // start of each list while both last; a false entry leaves a partly
    // checked row as it is.
    void saveManualTicks() override;
    void restoreManualTicks() override;
    // The kept ticks of category 0 to 3; empty for any other.
    QList<bool> manualTicks(int category) const;
    // Sets the page title ("<name> (not scheduled)", the bare name for the
    // manual task, "<name> (<schedule>)" when scheduled) and the header's
    // schedule line.
    void updateTitle();

    // AbstractTask
    QString name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    bool run(WipingThread* thread) override;
    void logEnd(WipingThread* thread) override;
    bool isScheduled() const override { return TaskScheduler::isScheduled(); }
    bool isRunning() const override { return TaskScheduler::isRunning(); }
    void setRunning(bool running) override { TaskScheduler::setRunning(running); }
    bool isModified() const override { return TaskScheduler::isModified(); }
    void setModified(bool modified) override { TaskScheduler::setModified(modified); }
    void setAutorunPending(bool pending) override { TaskScheduler::setAutorunPending(pending); }
    bool isApplicationEligible(const QString& name) const override;
    QString systemItemName(int index) const override;
    void finishSystemItemCount(int index) override;
    QObject* schedulerObject() override { return this; }
    int currentCategory() const override { return m_currentCategory; }
    void setSliderMode(bool sliderMode) override { m_sliderMode = sliderMode; }
    QString lastClean() const override { return m_lastClean; }
    void setLastClean(const QString& text, const QDate& date, const QTime& time) override;
    void loadLastClean(int taskNumber) override;
    void loadSchedule(int taskNumber) override;
    void save(int taskNumber) override;
    QString scheduleText() const override;
    int sliderPos() const override { return m_sliderPos; }
    void setSliderPos(int position) override { m_sliderPos = position; }
    bool sliderMode() const override { return m_sliderMode; }
    void applyPrivacyLevel(int level, int target) override;
    void showCategory(int category) override;
    void rescanCategory(int category) override;
    void updateCategoryEntryCounts(int category) override;
    void loadCategories(int taskNumber) override;
    void fillRunSnapshot(RunSnapshot* snapshot) override;
    void runAtSessionEnd(void* window, int mode) override { TaskScheduler::runAtSessionEnd(window, mode); }

private:
    // The main window, null before it exists.
    static MainWindowView* window();
    // A line of the run's start or end: through the worker at level -1, or
    // straight to the log at level 0; the subject is the local time now.
    static void writeLine(WipingThread* thread, const QString& detail);

    int m_sliderPos = 0;
    bool m_sliderMode = true;
    int m_taskNumber;
    int m_currentCategory = -1;
    QString m_name;
    QString m_lastClean = QStringLiteral("none");
    Categories* m_categories = nullptr;
    std::array<QList<bool>, 4> m_manualTicks;
    // loadCategories has run: the models exist and their ticks are read.
    bool m_categoriesLoaded = false;
};
