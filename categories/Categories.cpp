#include "categories/Categories.h"

#include "categories/CategoryApp.h"
#include "categories/CategoryHdd.h"
#include "categories/CategoryInternet.h"
#include "categories/CategorySystem.h"
#include "categories/CategoryWipelist.h"
#include "core/ProgressController.h"
#include "core/RunSnapshot.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"

namespace {

constexpr int kWipelist = 4;
constexpr int kSwitchOn = 2;

}  // namespace

Categories::Categories(int taskNumber)
    : m_taskNumber(taskNumber),
      m_hdd(new CategoryHdd),
      m_internet(new CategoryInternet),
      m_system(new CategorySystem),
      m_wipelist(new CategoryWipelist(taskNumber)),
      m_app(new CategoryApp)
{}

Categories::~Categories()
{
    delete m_hdd;
    delete m_internet;
    delete m_system;
    delete m_wipelist;
    delete m_app;
}

QStandardItemModel* Categories::model(int index)
{
    switch (index) {
        case 0:
            if (!m_hdd->model)
                m_hdd->buildModel();
            return m_hdd->model;
        case 1:
            if (!m_internet->model)
                m_internet->buildModel();
            return m_internet->model;
        case 2:
            if (!m_system->model)
                m_system->buildModel();
            return m_system->model;
        case 3:
            if (!m_app->model)
                m_app->buildModel();
            return m_app->model;
        default:
            return nullptr;
    }
}

int Categories::itemStates(int index, QList<bool>* out, bool* flag)
{
    switch (index) {
        case 0:
            return m_hdd->itemStates(out, flag);
        case 1:
            return m_internet->itemStates(out, flag);
        case 2:
            return m_system->itemStates(out, flag);
        case 3:
            return m_app->itemStates(out, flag);
        default:
            return 0;
    }
}

void Categories::setItemStates(int index, const QList<bool>* states)
{
    switch (index) {
        case 0:
            m_hdd->setItemStates(states);
            break;
        case 1:
            m_internet->setItemStates(states);
            break;
        case 2:
            m_system->setItemStates(states);
            break;
        case 3:
            m_app->setItemStates(states);
            break;
        default:
            break;
    }
}

void Categories::show(int index)
{
    switch (index) {
        case 0:
            m_hdd->show();
            break;
        case 1:
            m_internet->show();
            break;
        case 2:
            m_system->show();
            break;
        case 3:
            m_app->show();
            break;
        case kWipelist:
            m_wipelist->show();
            break;
        default:
            break;
    }
    ProgressController::instance()->showDescription(0, index, false, QString());
}

bool Categories::runCategory(int index, WipingThread* thread, const RunSnapshot& snapshot)
{
    switch (index) {
        case 0:
            return m_hdd->run(thread, snapshot);
        case 1:
            return m_internet->run(thread, snapshot);
        case 2:
            return m_system->run(thread, snapshot);
        case 3:
            return m_app->run(thread, snapshot);
        case kWipelist:
            return m_wipelist->run(thread, snapshot);
        default:
            return true;
    }
}

bool Categories::run(WipingThread* thread, const RunSnapshot& snapshot)
{
    const auto stopped = [thread] { return thread && thread->isStopRequested(); };
    // Free disk space always runs first, without a stop test before it.
    bool r = runCategory(0, thread, snapshot);
    for (int index : {1, 2, 3}) {
        if (!r || stopped())
            break;
        r = runCategory(index, thread, snapshot);
    }
    // The wipe list has no ticks of its own: its switch, as the run's task
    // had it when the run started, decides (D18, D19).
    if (snapshot.switchStates[kWipelist] == kSwitchOn && r && !stopped())
        return runCategory(kWipelist, thread, snapshot);
    return r;
}

void Categories::saveStates(const QString& prefix)
{
    m_wipelist->saveList(prefix);
    m_hdd->saveStates(prefix);
    m_internet->saveStates(prefix);
    m_system->saveStates(prefix);
    m_app->saveStates(prefix);
    const bool wipelistOn = TaskController::instance()->taskCategoryState(m_taskNumber, kWipelist) != 0;
    SettingsStore::writeTasksValue(prefix + QStringLiteral("StateWL"), wipelistOn ? 1 : 0);
}

void Categories::loadStates(int taskNumber, int index)
{
    switch (index) {
        case 0:
            m_hdd->loadStates(taskNumber);
            break;
        case 1:
            m_internet->loadStates(taskNumber);
            break;
        case 2:
            m_system->loadStates(taskNumber);
            break;
        case 3:
            m_app->loadStates(taskNumber);
            break;
        default:
            break;
    }
    const unsigned int wipelistOn = SettingsStore::readTasksValue(QStringLiteral("Task%1StateWL").arg(taskNumber));
    TaskController::instance()->setTaskCategoryState(m_taskNumber, kWipelist, wipelistOn ? kSwitchOn : 0);
}

void Categories::rescan(int index)
{
    if (index == 2)
        m_system->rescan();
    else if (index == 3)
        m_app->rescan();
}

void Categories::updateEntryCounts(int index)
{
    if (index == 2)
        m_system->updateEntryCounts();
    else if (index == 3)
        m_app->updateEntryCounts();
}
