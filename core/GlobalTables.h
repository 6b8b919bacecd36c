#pragma once

// Fixed texts and icon paths shared by the task, category and wipe-list code.
// Built once at static initialisation and never changed. The accessors do
// not check their index: callers pass only the indexes of these tables.

#include <QString>

// The two tasks: 0 the manual task, 1 the scheduled task.
constexpr int LAST_TASK_INDEX = 1;

QString taskDefaultName(int index);

// Category table, by CategoryIndex 0..4.
QString categoryIcon(int index);
QString categoryName(int index);

// The icon of a system item, by its exact name; unknown names get the
// system category's icon.
QString systemItemIcon(const QString& itemName);

// Single texts and icon paths.
extern const QString g_textStartScheduled;   // "Start..."
extern const QString g_textStart;            // "Start"
extern const QString g_textStop;             // "Stop"
extern const QString g_textBurnNow;          // "Burn now"
extern const QString g_textSchedule;         // "Schedule..."
extern const QString g_iconBtnStart;
extern const QString g_iconBtnStop;
extern const QString g_iconBtnScheduler;
extern const QString g_iconCheckOn;
extern const QString g_iconCheckHalf;
extern const QString g_iconCheckOff;
extern const QString g_iconTypeDrive;
extern const QString g_iconTypeIe;
extern const QString g_iconTypeFirefox;
extern const QString g_iconTypeOpera;
extern const QString g_iconTypeChrome;
extern const QString g_iconTypeSafari;
extern const QString g_iconSubtypeAll;
extern const QString g_iconSubtypeCookies;
extern const QString g_iconWipeIncludeSubfolders;
extern const QString g_iconWipeSubfolders;
extern const QString g_iconWipeFolder;
extern const QString g_iconLockFile;
