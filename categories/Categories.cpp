/*
 * Owns one task's five category objects and sends each request made by index (model, saved ticks,
 * show, run, load) to the matching one, with index 4 reaching the wipe list only where a case
 * names it. A run walks free disk space, internet, system and applications in that order, each
 * gated on the previous result and the thread's stop flag, and then the wipe list, gated on its
 * switch in the run snapshot. The privacy presets are data: kPresets says per level whether to
 * clear, what to tick wholesale and which switches to set, while the NamedRow tables list by exact
 * text the rows a level ticks. Presets and clearing work on the category models, which model()
 * builds on first use, and on the switches held by TaskController.
 */
#include "categories/Categories.h"

#include "categories/CategoryApp.h"
#include "categories/CategoryHdd.h"
#include "categories/CategoryInternet.h"
#include "categories/CategorySystem.h"
#include "categories/CategoryWipelist.h"
#include "core/ProgressController.h"
#include "core/RunSnapshot.h"
#include "core/SettingsStore.h"
#include "core/SystemUtils.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"
#include "engine/CoreController.h"
#include "engine/SystemInfo.h"

#include <QStandardItem>
#include <QStandardItemModel>

#include <array>
#include <iterator>

namespace {

// CategoryIndex values; model(), itemStates(), setItemStates(), loadStates() and the other
// switches use the same numbers as literals.
constexpr int kHdd = 0;
constexpr int kInternet = 1;
constexpr int kSystem = 2;
constexpr int kApp = 3;
constexpr int kWipelist = 4;
// Switch value meaning on; saving writes any non-zero switch as 1, and loading turns a non-zero
// key back into this value.
constexpr int kSwitchOn = 2;

// A row a privacy level ticks by its text (exact, case-sensitive), from the
// lowest level that ticks it on.
struct NamedRow
{
    const char* text;
    int fromLevel;
};

// Example: level 0 ticks only "Temporary Internet Files" and level 1 adds the other two; levels 2
// to 4 ignore this table and tick every child.
const NamedRow kBrowserChildRows[] = {
    {"Temporary Internet Files", 0},
    {"History", 1},
    {"Entered Site Addresses", 1},
};

// "System Temporary Files" needs rights a process that is not elevated
// lacks, so it is only ticked in an elevated one.
const char kSystemTemporaryFiles[] = "System Temporary Files";
// Levels are cumulative: level 2 ticks the 10 rows whose fromLevel is 0, 1 or 2, or 9 in a process
// that is not elevated, where "System Temporary Files" is left out.
const NamedRow kSystemRows[] = {
    {"Clipboard Content", 0},
    {"Invalid Desktop Shortcuts", 0},
    {"User's Temporary Files", 0},
    {kSystemTemporaryFiles, 0},
    {"Recently Opened Files", 1},
    {"Recent Documents", 1},
    {"Run History", 2},
    {"Thumbnail Cache", 2},
    {"MFU Registry Traces", 2},
    {"Lists of Taskbar/Start menu files", 2},
    {"Recycle Bin", 3},
    {"Icon Cache", 3},
};

// What one privacy level does beside its named rows.
struct Preset
{
    // Levels 0 to 3 start from no ticks; the highest ticks on top of the
    // user's.
    bool clearFirst;
    // Ticks every child row of each browser instead of only the names in kBrowserChildRows.
    bool everyBrowserChild;
    // Every row the process may tick, instead of the named ones.
    bool everySystemRow;
    bool applications;
    bool drives;
    // SwitchState by CategoryIndex.
    std::array<int, 5> switches;
};

// Indexed by level; the five preset methods pass 0 to 4, the table's whole range. In the switches,
// 0 is off and 2 is kSwitchOn.
const Preset kPresets[] = {
    {true, false, false, false, false, {0, 1, 1, 0, 0}},  // 0 freeing disk space
    {true, false, false, true, false, {0, 1, 1, 2, 0}},   // 1 casual snooping
    {true, true, false, true, false, {0, 2, 1, 2, 0}},    // 2 advanced snooping
    {true, true, false, true, false, {0, 2, 1, 2, 2}},    // 3 advanced inspection
    {false, true, true, true, true, {2, 2, 2, 2, 2}},     // 4 forensic investigation
};

// True when a row in [first, last) has exactly this text and a fromLevel at or below level; a text
// in no row gives false at every level.
bool namedAtLevel(const NamedRow* first, const NamedRow* last, const QString& text, int level)
{
    for (const NamedRow* row = first; row != last; ++row) {
        if (row->fromLevel <= level && text == QLatin1String(row->text))
            return true;
    }
    return false;
}

// Calls `visit(row, item)` for each row of column 0 that has an item.
template <class Visit>
void forEachRow(QStandardItemModel* model, Visit visit)
{
    // A null model, as for an index with no model, visits nothing.
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (QStandardItem* item = model->item(row, 0))
            visit(row, item);
    }
}

// A system row the process lacks the rights for: the user cannot tick it,
// and neither clearing nor a preset touches it.
bool isProtectedSystemRow(int row, bool elevated)
{
    // An elevated process may tick every row, so none is protected.
    if (elevated)
        return false;
    // Looks the info up by row position, so this relies on the model's rows following
    // CoreController's system-info order; a row with no info counts as unprotected.
    const SystemInfo* info = CoreController::instance()->systemInfo(row);
    return info && needsAdminRights(info->name());
}

bool isEligibleAppRow(const QStandardItem* item)
{
    return CategoryApp::isEligible(item->text());
}

}  // namespace

// Only the wipe list is given the task number.
Categories::Categories(int taskNumber)
    : m_taskNumber(taskNumber),
      m_hdd(new CategoryHdd),
      m_internet(new CategoryInternet),
      m_system(new CategorySystem),
      m_wipelist(new CategoryWipelist(taskNumber)),
      m_app(new CategoryApp)
{}

// Owns and deletes all five; copying is deleted in the header, so each is deleted once.
Categories::~Categories()
{
    delete m_hdd;
    delete m_internet;
    delete m_system;
    delete m_wipelist;
    delete m_app;
}

// Index 4, the wipe list, has no model here and gets null like any index out of range.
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

// Indices outside 0 to 3, wipe list included, report no saved ticks and leave out and flag alone.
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
        // Only show() and runCategory() reach the wipe list through index 4.
        case kWipelist:
            m_wipelist->show();
            break;
        default:
            break;
    }
    // Runs even when the index matched no category.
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
            // An unknown index counts as success, so it never ends a run.
            return true;
    }
}

bool Categories::run(WipingThread* thread, const RunSnapshot& snapshot)
{
    // A null thread, a run on the GUI thread, is never seen as stopped.
    const auto stopped = [thread] { return thread && thread->isStopRequested(); };
    // Free disk space always runs first, without a stop test before it.
    bool r = runCategory(0, thread, snapshot);
    // Example: if internet returns false, system, applications and the wipe list are skipped and
    // run returns false; a stop after system leaves r true, so run returns true with applications
    // and the wipe list skipped.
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
    // Any non-zero switch state is written as 1.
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
    // Reads the key of the task passed in but sets the switch of this object's task, and does so
    // for every index, even one outside 0 to 3.
    const unsigned int wipelistOn = SettingsStore::readTasksValue(QStringLiteral("Task%1StateWL").arg(taskNumber));
    TaskController::instance()->setTaskCategoryState(m_taskNumber, kWipelist, wipelistOn ? kSwitchOn : 0);
}

// Only the system and application categories rescan; other indices are ignored.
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

void Categories::clearAllTicks()
{
    // Browser rows and all their child traces are unticked with no rights or eligibility test.
    forEachRow(model(kInternet), [](int, QStandardItem* browser) {
        browser->setCheckState(Qt::Unchecked);
        for (int child = 0; child < browser->rowCount(); ++child) {
            if (QStandardItem* trace = browser->child(child, 0))
                trace->setCheckState(Qt::Unchecked);
        }
    });
    const bool elevated = isElevatedAdmin();
    // Rows the process lacks the rights for keep their state, as the user could not change them
    // either.
    forEachRow(model(kSystem), [elevated](int row, QStandardItem* item) {
        if (!isProtectedSystemRow(row, elevated))
            item->setCheckState(Qt::Unchecked);
    });
    // A row whose plug-in exists but is not available keeps whatever state it has.
    forEachRow(model(kApp), [](int, QStandardItem* item) {
        if (isEligibleAppRow(item))
            item->setCheckState(Qt::Unchecked);
    });
    forEachRow(model(kHdd), [](int, QStandardItem* item) { item->setCheckState(Qt::Unchecked); });
}

void Categories::presetFreeingDiskSpace(int target)
{
    applyPreset(0, target);
}

void Categories::presetCasualSnooping(int target)
{
    applyPreset(1, target);
}

void Categories::presetAdvancedSnooping(int target)
{
    applyPreset(2, target);
}

void Categories::presetAdvancedInspection(int target)
{
    applyPreset(3, target);
}

void Categories::presetForensicInvestigation(int target)
{
    applyPreset(4, target);
}

void Categories::applyPreset(int level, int target)
{
    const Preset& preset = kPresets[level];
    // Levels 0 to 3 clear first, so the user's earlier ticks vanish; level 4 only adds.
    if (preset.clearFirst)
        clearAllTicks();

    forEachRow(model(kInternet), [&preset, level](int, QStandardItem* browser) {
        // Every browser row is ticked at every level, whatever its children get.
        browser->setCheckState(Qt::Checked);
        for (int child = 0; child < browser->rowCount(); ++child) {
            QStandardItem* trace = browser->child(child, 0);
            if (trace && (preset.everyBrowserChild || namedAtLevel(std::begin(kBrowserChildRows),
                                                                   std::end(kBrowserChildRows), trace->text(), level)))
                trace->setCheckState(Qt::Checked);
        }
    });

    const bool elevated = isElevatedAdmin();
    forEachRow(model(kSystem), [&preset, level, elevated](int row, QStandardItem* item) {
        const QString text = item->text();
        // Level 4 ticks every row but protected ones; lower levels tick only named rows, of which
        // only "System Temporary Files" is held back when not elevated, with no
        // isProtectedSystemRow test.
        const bool tick = preset.everySystemRow
                              ? !isProtectedSystemRow(row, elevated)
                              : namedAtLevel(std::begin(kSystemRows), std::end(kSystemRows), text, level) &&
                                    (elevated || text != QLatin1String(kSystemTemporaryFiles));
        // A row not chosen is left as it is: unticked after a clear, or the user's own state at
        // level 4.
        if (tick)
            item->setCheckState(Qt::Checked);
    });

    // Levels 1 to 4 tick every eligible application; level 0 leaves them as the clear left them.
    if (preset.applications) {
        forEachRow(model(kApp), [](int, QStandardItem* item) {
            if (isEligibleAppRow(item))
                item->setCheckState(Qt::Checked);
        });
    }
    // Only level 4 ticks drives.
    if (preset.drives)
        forEachRow(model(kHdd), [](int, QStandardItem* item) { item->setCheckState(Qt::Checked); });

    TaskController* tasks = TaskController::instance();
    // Example: level 1 sets free disk space 0, internet 1, system 1, applications 2 and wipe list
    // 0.
    for (int category = 0; category < int(preset.switches.size()); ++category) {
        const int state = preset.switches[size_t(category)];
        // A target of 0 or more names a task; a negative one goes to setCategoryState instead.
        if (target >= 0)
            tasks->setTaskCategoryState(target, category, state);
        else
            tasks->setCategoryState(category, state);
    }
}
