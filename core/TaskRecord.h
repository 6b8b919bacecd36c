#pragma once

// The stored form of one task: 10 texts and 12 numbers, addressed by
// TaskField. A new record has empty texts and zero numbers.

#include "core/TaskField.h"

#include <QString>

#include <array>

struct TaskRecord
{
    std::array<QString, TASK_TEXT_COUNT> texts;
    std::array<int, TASK_NUMBER_COUNT> numbers{};

    // Text fields take text, number fields number; ids outside 1..22 change
    // nothing.
    void set(TaskField id, const QString& text, int number);
    // Empty for an id that is not a text field.
    QString text(TaskField id) const;
    // 0 for an id that is not a number field.
    int number(TaskField id) const;
};
