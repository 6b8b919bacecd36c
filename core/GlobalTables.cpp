/*
 * Holds button captions, resource icon paths, default task names and category rows as
 * namespace-scope objects built once at static initialization, with indexed lookups over the two
 * private tables. systemItemIcon maps a system item's English display name to one of four shared
 * icons and falls back to the System Cleaning category icon for any name it does not know.
 */
#include "core/GlobalTables.h"

#include <QObject>

namespace {

struct CategoryRow
{
    QString icon;
    QString name;
};

// Sized by LAST_TASK_INDEX: index 0 is the manual task and 1 the scheduled task. QObject::tr runs
// during static initialization, so these names take whatever translation is present at that moment
// and stay as they are afterwards.
const QString g_taskNames[LAST_TASK_INDEX + 1] = {
    QObject::tr("Manual task"),
    QObject::tr("Scheduled task"),
};

// Indexed by category 0..4 in the same order as the category overviews: 0 free disk space, 1
// internet, 2 system cleaning, 3 applications, 4 wipe list.
const CategoryRow g_categories[5] = {
    {QStringLiteral(":/icons/category/res/icon_category_free_drive_space.png"), QObject::tr("Free Disk Space")},
    {QStringLiteral(":/icons/category/res/icon_category_internet_activity.png"), QObject::tr("Internet Activity")},
    {QStringLiteral(":/icons/category/res/icon_category_system_cleaning.png"), QObject::tr("System Cleaning")},
    // The file name's spelling is the resource's own.
    {QStringLiteral(":/icons/category/res/icon_category_allpications_plugins.png"), QObject::tr("Application Plugins")},
    {QStringLiteral(":/icons/category/res/icon_category_wipe_lists.png"), QObject::tr("Wipe List")},
};

}  // namespace

// These captions, like the tables above, are translated once at static initialization.
const QString g_textStartScheduled = QObject::tr("Start...");
const QString g_textStart = QObject::tr("Start");
const QString g_textStop = QObject::tr("Stop");
const QString g_textBurnNow = QObject::tr("Burn now");
const QString g_textSchedule = QObject::tr("Schedule...");
const QString g_iconBtnStart = QStringLiteral(":/icons/buttons/res/icon_btn_start.png");
const QString g_iconBtnStop = QStringLiteral(":/icons/buttons/res/icon_btn_stop.png");
const QString g_iconBtnScheduler = QStringLiteral(":/icons/buttons/res/icon_btn_scheduler.png");
const QString g_iconCheckOn = QStringLiteral(":/icons/buttons/res/icon_btn_check_on.png");
const QString g_iconCheckHalf = QStringLiteral(":/icons/buttons/res/icon_btn_check_ha.png");
const QString g_iconCheckOff = QStringLiteral(":/icons/buttons/res/icon_btn_check_off.png");
const QString g_iconTypeDrive = QStringLiteral(":/icons/types/res/icon_types_drive.png");
const QString g_iconTypeIe = QStringLiteral(":/icons/types/res/icon_types_ie.png");
const QString g_iconTypeFirefox = QStringLiteral(":/icons/types/res/icon_types_firefox.png");
const QString g_iconTypeOpera = QStringLiteral(":/icons/types/res/icon_types_opera.png");
const QString g_iconTypeChrome = QStringLiteral(":/icons/types/res/icon_types_chrome.png");
const QString g_iconTypeSafari = QStringLiteral(":/icons/types/res/icon_types_safari.png");
const QString g_iconSubtypeAll = QStringLiteral(":/icons/subtypes/res/icon_subtypes_all.png");
const QString g_iconSubtypeCookies = QStringLiteral(":/icons/subtypes/res/icon_subtypes_cookies.png");
const QString g_iconWipeIncludeSubfolders = QStringLiteral(":/icons/misc/res/icon_wipe_include_subfolders.png");
const QString g_iconWipeSubfolders = QStringLiteral(":/icons/misc/res/icon_wipe_subfolders.png");
const QString g_iconWipeFolder = QStringLiteral(":/icons/misc/res/icon_wipe_folder.png");
const QString g_iconLockFile = QStringLiteral(":/icons/misc/res/icon_lock_file.png");

// Callers must pass 0..LAST_TASK_INDEX, because the index is used unchecked.
QString taskDefaultName(int index) { return g_taskNames[index]; }

// Callers must pass 0..4, as for categoryName; the index is used unchecked.
QString categoryIcon(int index) { return g_categories[index].icon; }

QString categoryName(int index) { return g_categories[index].name; }

QString systemItemIcon(const QString& itemName)
{
    // Function-local statics built on the first call. Each Row points at one of these four, so
    // rows sharing an icon share one QString.
    static const QString font = QStringLiteral(":/icons/system/res/icon_system_font.png");
    static const QString logs = QStringLiteral(":/icons/system/res/icon_system_logs.png");
    static const QString tmp = QStringLiteral(":/icons/system/res/icon_system_tmp.png");
    static const QString cache = QStringLiteral(":/icons/system/res/icon_system_cache.png");
    struct Row
    {
        const char* name;
        const QString* icon;
    };
    static const Row rows[] = {
        {"Font Cache", &font},
        {"GDI+ Font Cache", &font},
        {"WPF Font Cache", &font},
        {".NET Framework Logs", &logs},
        {"User's Temporary Files", &tmp},
        {"System Temporary Files", &tmp},
        {"Application Compatibility Cache", &cache},
        {"Icon Cache", &cache},
        {"Shell Extension Cache", &cache},
        {"Clipboard Content", &cache},
        {"Invalid Desktop Shortcuts", &cache},
        {"Lists of Taskbar/Start menu files", &cache},
        {"MFU Registry Traces", &cache},
        {"Recently Opened Files", &cache},
        {"Recent Documents", &cache},
        {"Recycle Bin", &cache},
        {"Run History", &cache},
        {"Application Description List", &cache},
        {"Folder's Explorer View Settings", &cache},
        {"Thumbnail Cache", &cache},
    };
    // Exact, case-sensitive comparison against the English item names. For example, "Font Cache"
    // returns the font icon, while a translated or unknown name falls through to the fallback.
    for (const Row& row : rows) {
        if (itemName == QLatin1String(row.name))
            return *row.icon;
    }
    // Category 2 is the System Cleaning icon.
    return categoryIcon(2);
}
