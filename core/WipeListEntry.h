#pragma once

#include <QString>
#include <QStringList>

// One folder entry of a task's wipe list as plain data: what the wipe-list
// dialog edits, what the INI file stores and what a run works with.
struct WipeListEntry
{
    // The folder that is scanned, as the user typed or chose it (a host path
    // or a Windows-form one).
    QString folder;
    // Name patterns whose matches are shredded ("*.*" = every name), in order.
    QStringList wipeMasks;
    // Name patterns whose matches are kept, in order.
    QStringList keepMasks;
    // "Wipe files in subfolders" and "Delete empty subfolders": stored and
    // shown only.
    bool flag1 = false;
    bool flag2 = false;
    // "Delete empty folder": the scan also descends into subfolders (stored
    // lists rely on this meaning).
    bool flag3 = false;

    bool operator==(const WipeListEntry& other) const
    {
        return folder == other.folder && wipeMasks == other.wipeMasks && keepMasks == other.keepMasks &&
               flag1 == other.flag1 && flag2 == other.flag2 && flag3 == other.flag3;
    }
    bool operator!=(const WipeListEntry& other) const { return !(*this == other); }
};
