#pragma once

// The fields of a stored task record, by id. A field's INI key is "Task%d"
// followed by its key suffix. KeyName (0) is not a field of the record: it is
// the record's own key, written to the file before the fields.

#include <QLatin1String>

enum class TaskField : int {
    KeyName = 0,
    Name = 1,
    SliderPos = 2,
    LastClean = 3,
    LastCleanDate = 4,
    LastCleanTime = 5,
    IsScheduled = 6,
    AtStartup = 7,
    AtTime = 8,
    AtDate = 9,
    StartType = 10,
    EventType = 11,
    BrowserType = 12,
    PeriodTimeInterval = 13,
    PeriodDayTime = 14,
    PeriodDayAtStartup = 15,
    PeriodWeekTime = 16,
    PeriodWeekAtStartup = 17,
    PeriodWeekMask = 18,
    PeriodMonthDay = 19,
    PeriodMonthTime = 20,
    PeriodicallyType = 21,
    PeriodMonthAtStartup = 22,
};

constexpr int FIRST_TASK_FIELD = 1;
constexpr int LAST_TASK_FIELD = 22;
constexpr int TASK_TEXT_COUNT = 10;
constexpr int TASK_NUMBER_COUNT = 12;

// A task's SliderPos: 1 manual mode, 2..6 the privacy level (0..4) + 2. 0 is
// never written; a value outside 0..6 counts as never stored (D16).
constexpr int kSliderPosManual = 1;
constexpr int kSliderPosLevelBase = 2;
constexpr int kSliderPosMax = 6;

constexpr int storedSliderPos(bool sliderMode, int level)
{
    return sliderMode ? level + kSliderPosLevelBase : kSliderPosManual;
}

// Where a field lives in a TaskRecord: text slot or number slot.
struct TaskFieldInfo
{
    TaskField id;
    QLatin1String keySuffix;
    bool isText;
    int slot;  // index into TaskRecord::texts or TaskRecord::numbers
};

// The field's description; null for an id outside 1..22.
const TaskFieldInfo* taskFieldInfo(TaskField id);
