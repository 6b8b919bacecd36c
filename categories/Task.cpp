#include "categories/Task.h"

#include "categories/Categories.h"
#include "core/RunSnapshot.h"

Task::Task(const QString& name, int taskNumber)
    : m_taskNumber(taskNumber), m_name(name), m_categories(new Categories(taskNumber))
{
}

Task::~Task()
{
    delete m_categories;
}

QStandardItemModel* Task::categoryModel(int category)
{
    return m_categories->model(category);
}

int Task::categoryItemStates(int category, QList<bool>* out, bool* flag)
{
    return m_categories->itemStates(category, out, flag);
}

void Task::setCategoryItemStates(int category, const QList<bool>* states)
{
    m_categories->setItemStates(category, states);
}

void Task::saveManualTicks() {}

void Task::restoreManualTicks() {}

void Task::updateTitle() {}

bool Task::run(WipingThread*)
{
    return true;
}

void Task::logEnd(WipingThread*) {}

void Task::setLastClean(const QString& text, const QDate& date, const QTime& time)
{
    m_lastClean = text;
    m_lastCleanDate = date;
    m_lastCleanTime = time;
}

void Task::loadLastClean(int) {}

void Task::loadSchedule(int) {}

void Task::save(int) {}

QString Task::scheduleText() const
{
    return QString();
}

void Task::applyPrivacyLevel(int) {}

void Task::showCategory(int category)
{
    m_categories->show(category);
    m_currentCategory = category;
}

void Task::rescanCategory(int category)
{
    m_categories->rescan(category);
}

void Task::updateCategoryEntryCounts(int category)
{
    m_categories->updateEntryCounts(category);
}

void Task::loadCategories(int) {}

void Task::fillRunSnapshot(RunSnapshot*) {}
