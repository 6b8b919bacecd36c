/*
 * Reads and writes fields through taskFieldInfo, whose row picks the array and the slot. An
 * unknown id writes nothing, and reading a field as the wrong kind gives empty text or 0.
 */
#include "core/TaskRecord.h"

void TaskRecord::set(TaskField id, const QString& text, int number)
{
    const TaskFieldInfo* info = taskFieldInfo(id);
    if (!info)
        return;
    if (info->isText)
        texts[size_t(info->slot)] = text;
    else
        numbers[size_t(info->slot)] = number;
}

QString TaskRecord::text(TaskField id) const
{
    const TaskFieldInfo* info = taskFieldInfo(id);
    return info && info->isText ? texts[size_t(info->slot)] : QString();
}

int TaskRecord::number(TaskField id) const
{
    const TaskFieldInfo* info = taskFieldInfo(id);
    return info && !info->isText ? numbers[size_t(info->slot)] : 0;
}
