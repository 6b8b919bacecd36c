/*
 * Maps each task field id to its INI key suffix and to its place in a TaskRecord. The table's rows
 * follow the enum's order, so an id finds its row by subtracting the first id. The text slots fill
 * 0..9 once each, and the number slots fill 0..11 once each. TaskRecord relies on this to address
 * its two arrays, so a new field needs a row in enum order and a free slot.
 */
#include "core/TaskField.h"

namespace {

// The slots give the record's layout: texts alphabetical with Name last,
// numbers alphabetical.
const TaskFieldInfo g_fields[LAST_TASK_FIELD] = {
    {TaskField::Name, QLatin1String("Name"), true, 9},
    {TaskField::SliderPos, QLatin1String("SliderPos"), false, 10},
    {TaskField::LastClean, QLatin1String("LastClean"), true, 2},
    {TaskField::LastCleanDate, QLatin1String("LastCleanDate"), true, 3},
    {TaskField::LastCleanTime, QLatin1String("LastCleanTime"), true, 4},
    {TaskField::IsScheduled, QLatin1String("IsScheduled"), false, 3},
    {TaskField::AtStartup, QLatin1String("AtStartup"), false, 0},
    {TaskField::AtTime, QLatin1String("AtTime"), true, 1},
    {TaskField::AtDate, QLatin1String("AtDate"), true, 0},
    {TaskField::StartType, QLatin1String("StartType"), false, 11},
    {TaskField::EventType, QLatin1String("EventType"), false, 2},
    {TaskField::BrowserType, QLatin1String("BrowserType"), false, 1},
    {TaskField::PeriodTimeInterval, QLatin1String("PeriodTimeInterval"), true, 7},
    {TaskField::PeriodDayTime, QLatin1String("PeriodDayTime"), true, 5},
    {TaskField::PeriodDayAtStartup, QLatin1String("PeriodDayAtStartup"), false, 4},
    {TaskField::PeriodWeekTime, QLatin1String("PeriodWeekTime"), true, 8},
    {TaskField::PeriodWeekAtStartup, QLatin1String("PeriodWeekAtStartup"), false, 8},
    {TaskField::PeriodWeekMask, QLatin1String("PeriodWeekMask"), false, 9},
    {TaskField::PeriodMonthDay, QLatin1String("PeriodMonthDay"), false, 7},
    {TaskField::PeriodMonthTime, QLatin1String("PeriodMonthTime"), true, 6},
    {TaskField::PeriodicallyType, QLatin1String("PeriodicallyType"), false, 5},
    {TaskField::PeriodMonthAtStartup, QLatin1String("PeriodMonthAtStartup"), false, 6},
};

}  // namespace

const TaskFieldInfo* taskFieldInfo(TaskField id)
{
    const int i = int(id);
    // KeyName (0) and any id past 22 give null, so a caller may pass any id without reading
    // outside the table.
    if (i < FIRST_TASK_FIELD || i > LAST_TASK_FIELD)
        return nullptr;
    // Example: PeriodWeekMask (18) reads row 17, a number field stored in slot 9.
    return &g_fields[i - FIRST_TASK_FIELD];
}
