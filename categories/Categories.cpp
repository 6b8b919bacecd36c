#include "categories/Categories.h"

#include "core/RunSnapshot.h"

Categories::Categories(int taskNumber) : m_taskNumber(taskNumber) {}

Categories::~Categories() = default;

QStandardItemModel* Categories::model(int)
{
    return nullptr;
}

int Categories::itemStates(int, QList<bool>*, bool*)
{
    return 0;
}

void Categories::setItemStates(int, const QList<bool>*) {}

void Categories::show(int) {}

bool Categories::run(WipingThread*, const RunSnapshot&)
{
    return true;
}

void Categories::saveStates(const QString&) {}

void Categories::loadStates(int, int) {}

void Categories::rescan(int) {}

void Categories::updateEntryCounts(int) {}
