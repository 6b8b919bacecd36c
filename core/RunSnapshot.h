#pragma once

#include "core/WipeListEntry.h"
#include "engine/wipe/WipeOptions.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>

// The values a cleaning run works with, taken on the GUI thread when the run
// starts (the task's category models built and their ticks loaded first).
// The worker reads only these, never a widget or a model; a change in the
// window during the run affects the next run.
struct RunSnapshot
{
    // A ticked row of a category model: its text (column 0) and its user
    // role + 2 value (a drive's id, an application's name).
    struct CheckedRow
    {
        QString text;
        QVariant data;
    };
    // A browser row of the Internet model with its six trace kinds' check
    // states (Qt::CheckState values, child row order).
    struct BrowserRow
    {
        QString text;
        std::array<int, 6> childStates{};
    };

    // The task that runs (its index, which is also its TaskNumber, and its
    // name); its end, running mark and switches are this task's, whichever
    // page is shown meanwhile.
    int taskIndex = -1;
    QString taskName;
    // "Files Wiping": the method, cluster tips and alternate data streams.
    WipeOptions wipeOptions;
    // "Unused Space Wiping": the method and the unused MFT records.
    WipeAlgorithmId spaceAlgorithm = WIPE_PSEUDO_RANDOM;
    bool wipeMft = false;
    // The running task's "wipe before delete" box: clear, trace cleaners
    // delete without overwriting.
    bool wipeBeforeDelete = false;
    // The task panel's five switch states by CategoryIndex (0 off, 1 partly
    // on, 2 on); the wipe list runs only when its switch (4) is on.
    std::array<int, 5> switchStates{};
    // Ticked rows by CategoryIndex: 0 free disk space, 2 system, 3
    // applications (1 and 4 stay empty).
    std::array<QList<CheckedRow>, 4> checkedRows;
    // Every browser row of the Internet model, in model order.
    QList<BrowserRow> browsers;
    // The task's wipe list (loaded on the GUI thread when the run starts):
    // its plain files in list order and its folder entries in row order.
    QStringList wipeListFiles;
    QList<WipeListEntry> wipeListEntries;
};
