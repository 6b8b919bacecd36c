#pragma once

// The program's persistent settings in memory: the eleven option values, the
// two tip flags, the access password (scrambled) and whether it is required,
// the main window's geometry, the first-run flag, the stored task records
// and the browsers found at start-up. Loaded once from the settings file,
// changed on the GUI thread only, saved at the program's exits. Only load,
// save, readTasksValue and saveTasksEdits touch the file.
//
// Values are kept as stored: option values and task fields are range-checked
// by the code that uses them, not here.

#include "core/BrowserEntry.h"
#include "core/SettingId.h"
#include "core/SettingsFileWrite.h"
#include "core/TaskField.h"
#include "core/TaskRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QSettings;

class SettingsStore
{
public:
    SettingsStore() = default;

    // which is 1 (start-up tips) or 2 (manual-mode tip); other values give
    // false and are ignored when set.
    bool showTips(int which) const;
    void setShowTips(int which, bool show);

    QByteArray windowGeometry() const { return m_windowGeometry; }
    void setWindowGeometry(const QByteArray& geometry) { m_windowGeometry = geometry; }

    // The access password in its stored (scrambled) form.
    QString password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    bool passwordRequired() const { return m_passwordRequired; }
    void setPasswordRequired(bool required) { m_passwordRequired = required; }

    // True until load finds the settings file.
    bool isFirstRun() const { return m_firstRun; }

    // Option values by id 1..11; 0 means never stored. Other ids give 0 and
    // are ignored when set.
    int value(SettingId id) const;
    void setValue(SettingId id, int value);

    // Browsers, numbered 0.. in the order discovery adds them, at most
    // MAX_BROWSERS of them: a further one is refused (false) and changes
    // nothing, so a profile folder full of look-alike profiles cannot grow
    // the list without end.
    static constexpr int MAX_BROWSERS = 150;
    bool addBrowser(const QString& name, const QString& path);
    int browserCount() const { return m_browserCount; }
    // Splits entry index at its first TAB. Outside 0..browserCount-1 both
    // outputs keep what they held. Either pointer may be null.
    void browserEntry(int index, QString* name, QString* path) const;

    // Task records by key ("Task0" manual, "Task1" scheduled). setTaskField
    // creates a missing record (empty texts, zero numbers) first; an id
    // outside 1..22 changes no field.
    void setTaskField(const QString& key, TaskField id, const QString& text, int number);
    // Empty when there is no record or id is not a text field.
    QString taskText(const QString& key, TaskField id) const;
    // 0 when there is no record or id is not a number field.
    int taskNumber(const QString& key, TaskField id) const;
    // The Name field; empty when there is no record.
    QString taskName(const QString& key) const;
    // The keys of the stored records, sorted.
    QStringList taskKeys() const;

    // Reads the settings file into the store. Without an application-data
    // folder or a file, the store keeps its defaults and stays on first run.
    // What a killed save left beside the file goes first.
    void load();
    // Writes the store (all but the browser list) and the waiting edits of
    // group "Tasks" (below) into the settings file, in one replace
    // (SettingsFileWrite.h). Keys not written again keep their values in the
    // file. False, with the reason in *error and its kind in *fault, when it
    // was not written: the previous file is then left as it was (a file
    // QSettings could not read whole is refused) and the edits wait for the
    // next save.
    bool save(QString* error = nullptr, SettingsFault* fault = nullptr) const;

    // A value of group "Tasks", straight from the file: 0 when the key is
    // missing, not an unsigned number, or there is no file path. Safe from
    // any thread (each call uses its own QSettings).
    static unsigned int readTasksValue(const QString& key);
    // Sets value as unsigned decimal text under key in group "Tasks". Like
    // every edit other parts make in group "Tasks" (a category's saved
    // ticks, the wipe list), it joins the save that follows, so that one save
    // replaces the file once, however many keys it holds. GUI thread.
    static void writeTasksValue(const QString& key, unsigned int value);
    // An edit of group "Tasks" for the next save; `edit` gets the file's
    // QSettings inside that group. Edits apply in the order given.
    static void addTasksEdit(std::function<void(QSettings& tasks)> edit);
    // Writes the waiting edits alone, in one replace, for a save request
    // that changes nothing else (the schedule dialog's Apply). True when
    // there were none; false as save.
    static bool saveTasksEdits(QString* error = nullptr, SettingsFault* fault = nullptr);
    // Tests: drops the waiting edits, so that one a refused save kept does
    // not reach the next test's file.
    static void discardTasksEditsForTest();

    // The file positions n whose "Task%dKeyName" load reads: those of keys
    // (the names in group "Tasks") with 1 <= n <= taskCount, ascending. Only
    // existing names are visited, so a huge or negative TaskCount costs
    // nothing.
    static QList<int> taskPositions(const QStringList& keys, int taskCount);

private:
    int m_browserCount = 0;
    bool m_showTips1 = true;
    bool m_showTips2 = true;
    bool m_firstRun = true;
    QMap<int, BrowserEntry> m_browsers;
    QHash<QString, TaskRecord> m_tasks;
    QByteArray m_windowGeometry;
    bool m_passwordRequired = false;
    QString m_password;
    std::array<int, SETTING_COUNT> m_values{};
};

// The one store of the program: created and loaded during start-up, never
// deleted.
extern SettingsStore* g_settingsStore;
