#include "categories/Categories.h"

#include "core/RunSnapshot.h"

#include <QStandardItemModel>

Categories::Categories(int taskNumber) : m_taskNumber(taskNumber) {}

Categories::~Categories()
{
    for (QStandardItemModel* m : m_models)
        delete m;
}

QStandardItemModel* Categories::model(int index)
{
    if (index < 0 || index > 3)
        return nullptr;
    if (!m_models[index])
        m_models[index] = new QStandardItemModel();
    return m_models[index];
}

int Categories::itemStates(int index, QList<bool>* out, bool* flag)
{
    if (index < 0 || index > 3 || m_saved[index].isEmpty())
        return 0;
    if (flag)
        *flag = index == 1;
    if (out)
        *out = m_saved[index];
    return int(m_saved[index].size());
}

void Categories::setItemStates(int index, const QList<bool>* states)
{
    if (index >= 0 && index <= 3 && states && !states->isEmpty())
        m_saved[index] = *states;
}

void Categories::show(int) {}

bool Categories::run(WipingThread*, const RunSnapshot&)
{
    return true;
}

void Categories::saveStates(const QString&) {}

void Categories::loadStates(int, int) {}

void Categories::rescan(int) {}

void Categories::updateEntryCounts(int) {}
