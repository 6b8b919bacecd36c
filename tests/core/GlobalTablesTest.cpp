/*
 * Checks the fixed lookup tables behind display texts and resource icon paths. It covers task
 * default names at both ends of the task index range, the five category names and icons by index,
 * the name-to-icon mapping for system cleaning items, and single button texts and icons.
 */
#include "core/GlobalTables.h"

#include <gtest/gtest.h>

TEST(GlobalTables, TaskAndCategoryTables)
{
    // Only index 0 and LAST_TASK_INDEX, the two ends of the range, are checked here.
    EXPECT_EQ(taskDefaultName(0), "Manual task");
    EXPECT_EQ(taskDefaultName(LAST_TASK_INDEX), "Scheduled task");

    const char* const names[] = {"Free Disk Space", "Internet Activity", "System Cleaning", "Application Plugins",
                                 "Wipe List"};
    const char* const icons[] = {
        ":/icons/category/res/icon_category_free_drive_space.png",
        ":/icons/category/res/icon_category_internet_activity.png",
        ":/icons/category/res/icon_category_system_cleaning.png",
        ":/icons/category/res/icon_category_allpications_plugins.png",
        ":/icons/category/res/icon_category_wipe_lists.png",
    };
    // Indexes 0 to 4 are compared against both arrays in step; streaming i names the index of a
    // failing pair.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(categoryName(i), QLatin1String(names[i])) << i;
        EXPECT_EQ(categoryIcon(i), QLatin1String(icons[i])) << i;
    }
}

TEST(GlobalTables, SystemItemIconsMatchExactNamesOnly)
{
    const QString font = ":/icons/system/res/icon_system_font.png";
    const QString logs = ":/icons/system/res/icon_system_logs.png";
    const QString tmp = ":/icons/system/res/icon_system_tmp.png";
    const QString cache = ":/icons/system/res/icon_system_cache.png";
    const QString category = ":/icons/category/res/icon_category_system_cleaning.png";
    struct Row
    {
        const char* name;
        // A reference to one of the four QString locals above, which outlive the rows and the
        // loop.
        const QString& icon;
    };
    // Each listed name maps to its icon only when spelled exactly. A different case ("font cache",
    // "Recycle bin"), an empty name or an unknown name falls back to the system cleaning category
    // icon.
    const Row rows[] = {
        {"Font Cache", font},
        {"GDI+ Font Cache", font},
        {"WPF Font Cache", font},
        {".NET Framework Logs", logs},
        {"User's Temporary Files", tmp},
        {"System Temporary Files", tmp},
        {"Application Compatibility Cache", cache},
        {"Icon Cache", cache},
        {"Shell Extension Cache", cache},
        {"Clipboard Content", cache},
        {"Invalid Desktop Shortcuts", cache},
        {"Lists of Taskbar/Start menu files", cache},
        {"MFU Registry Traces", cache},
        {"Recently Opened Files", cache},
        {"Recent Documents", cache},
        {"Recycle Bin", cache},
        {"Run History", cache},
        {"Application Description List", cache},
        {"Folder's Explorer View Settings", cache},
        {"Thumbnail Cache", cache},
        {"font cache", category},  // names compare exactly
        {"Recycle bin", category},
        {"", category},
        {"Something Else", category},
    };
    // The streamed name labels whichever row fails.
    for (const Row& row : rows)
        EXPECT_EQ(systemItemIcon(QString::fromUtf8(row.name)), row.icon) << row.name;
}

TEST(GlobalTables, SingleTextsAndIcons)
{
    EXPECT_EQ(g_textStartScheduled, "Start...");
    EXPECT_EQ(g_textStart, "Start");
    EXPECT_EQ(g_textStop, "Stop");
    EXPECT_EQ(g_textBurnNow, "Burn now");
    EXPECT_EQ(g_textSchedule, "Schedule...");
    EXPECT_EQ(g_iconCheckHalf, ":/icons/buttons/res/icon_btn_check_ha.png");
    EXPECT_EQ(g_iconWipeIncludeSubfolders, ":/icons/misc/res/icon_wipe_include_subfolders.png");
    EXPECT_EQ(g_iconLockFile, ":/icons/misc/res/icon_lock_file.png");
}
