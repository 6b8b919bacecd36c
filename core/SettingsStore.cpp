/*
 * Holds the program's settings in memory between one load from the INI file and later saves:
 * option values by id, two tip flags, the password flag and stored password text, the window
 * geometry, browser entries, and task records by task key. load reads group "Settings" and the
 * numbered records of group "Tasks". save writes the settings group and the task records through
 * rewriteSettingsFile as one edit. Edits of group "Tasks" queued by addTasksEdit or
 * writeTasksValue wait in a shared list; they are applied after the store's own values at the next
 * save or saveTasksEdits and are dropped only once written.
 */
#include "core/SettingsStore.h"

#include "core/GlobalTables.h"
#include "core/IniFilePath.h"
#include "core/IniText.h"
#include "core/SettingsFileWrite.h"
#include "core/SystemUtils.h"

#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QVariant>

#include <algorithm>

// Set from outside; the controller checks it for null before each use.
SettingsStore* g_settingsStore = nullptr;

namespace {

const QString kGroupSettings = QStringLiteral("Settings");
const QString kGroupTasks = QStringLiteral("Tasks");
const QString kTaskCount = QStringLiteral("TaskCount");
const QString kWinGeo = QStringLiteral("WinGeo");

// A stored number; 0 when missing or not a number.
int readNumber(const QSettings& ini, const QString& key) { return ini.value(key).toInt(); }

// Tip flags are stored as 2 (set) or 1 (clear); 0 or missing keeps the
// default.
void readTipFlag(const QSettings& ini, const QString& key, bool* flag)
{
    // Any nonzero value decides the flag: 2 sets it, and every other nonzero value, such as 1 or
    // 5, clears it.
    const int stored = readNumber(ini, key);
    if (stored != 0)
        *flag = stored == 2;
}

// The C library's wcstol in base 10 with a 32-bit long: blanks, a sign,
// digits; the value clamps at the long's limits; no digits gives 0.
qint32 wcstol32(const QString& text)
{
    // For example, " \t-42x" skips the blank and tab, takes the minus sign, then the digits 4 and
    // 2, and stops at x, giving -42.
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || (text.at(i) >= u'\t' && text.at(i) <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 magnitude = 0;
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + (text.at(i).unicode() - u'0'));
    return qint32(negative ? -magnitude : magnitude);
}

// Each byte as a signed decimal (-128..127), joined by ",".
QString encodeGeometry(const QByteArray& geometry)
{
    QStringList pieces;
    pieces.reserve(geometry.size());
    for (const char byte : geometry)
        pieces.append(QString::number(int(static_cast<signed char>(byte))));
    return pieces.join(QLatin1Char(','));
}

// One byte per piece, each piece converted like wcstol and cut to 8 bits;
// an empty piece gives 0.
QByteArray decodeGeometry(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char(','));
    QByteArray geometry(pieces.size(), '\0');
    for (qsizetype i = 0; i < pieces.size(); ++i)
        geometry[i] = char(quint8(quint32(wcstol32(pieces.at(i)))));
    return geometry;
}

// For example, taskKey(3, "Name") gives "Task3Name".
QString taskKey(int n, QLatin1String suffix) { return QLatin1String("Task") + QString::number(n) + suffix; }

}  // namespace

bool SettingsStore::showTips(int which) const
{
    // Only 1 and 2 name a flag; any other number reads false here and is ignored by setShowTips.
    if (which == 1)
        return m_showTips1;
    if (which == 2)
        return m_showTips2;
    return false;
}

void SettingsStore::setShowTips(int which, bool show)
{
    if (which == 1)
        m_showTips1 = show;
    else if (which == 2)
        m_showTips2 = show;
}

int SettingsStore::value(SettingId id) const
{
    // Id 1 is slot 0. Ids outside 1..11 read 0 here and are ignored by setValue.
    return isValidSettingId(id) ? m_values[size_t(int(id) - FIRST_SETTING_ID)] : 0;
}

void SettingsStore::setValue(SettingId id, int value)
{
    if (isValidSettingId(id))
        m_values[size_t(int(id) - FIRST_SETTING_ID)] = value;
}

bool SettingsStore::addBrowser(const QString& name, const QString& path)
{
    // Once MAX_BROWSERS entries exist, further ones are refused. Each entry is inserted under the
    // count at that moment, so entries are keyed 0, 1, 2 in the order added.
    if (m_browserCount >= MAX_BROWSERS)
        return false;
    m_browsers.insert(m_browserCount, BrowserEntry::make(name, path));
    ++m_browserCount;
    return true;
}

void SettingsStore::browserEntry(int index, QString* name, QString* path) const
{
    // An index outside the entries leaves *name and *path as they were.
    if (index < 0 || index >= m_browserCount)
        return;
    const BrowserEntry entry = m_browsers.value(index);
    if (name)
        *name = entry.name();
    if (path)
        *path = entry.path();
}

void SettingsStore::setTaskField(const QString& key, TaskField id, const QString& text, int number)
{
    // operator[] creates an empty record for a key not yet present, so setting any field adds the
    // task.
    m_tasks[key].set(id, text, number);
}

QString SettingsStore::taskText(const QString& key, TaskField id) const
{
    // A key with no record reads as empty text here, and as number 0 in taskNumber.
    const auto it = m_tasks.constFind(key);
    return it == m_tasks.cend() ? QString() : it->text(id);
}

int SettingsStore::taskNumber(const QString& key, TaskField id) const
{
    const auto it = m_tasks.constFind(key);
    return it == m_tasks.cend() ? 0 : it->number(id);
}

QString SettingsStore::taskName(const QString& key) const { return taskText(key, TaskField::Name); }

QStringList SettingsStore::taskKeys() const
{
    QStringList keys = m_tasks.keys();
    // Sorted so that save numbers the records in key order.
    keys.sort();
    return keys;
}

QList<int> SettingsStore::taskPositions(const QStringList& keys, int taskCount)
{
    // Exactly the names "Task%dKeyName" formats: no sign, no leading zero.
    static const QRegularExpression name(QStringLiteral("^Task([1-9][0-9]{0,9})KeyName$"));
    QList<int> positions;
    for (const QString& key : keys) {
        const QRegularExpressionMatch m = name.match(key);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        // toInt fails past the int range (for example, Task9999999999KeyName), and such a key is
        // dropped. Positions above TaskCount are dropped too.
        const int n = m.captured(1).toInt(&ok);
        if (ok && n <= taskCount)
            positions.append(n);
    }
    // Sorted and made unique, so each position is read once, in ascending order.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

void SettingsStore::load()
{
    const QString path = iniFilePath();
    if (path.isEmpty())
        return;
    // Leftovers are cleared before the existence check, so they are removed even when no settings
    // file is left.
    removeSettingsFileLeftovers(path);
    const QFileInfo file(path);
    // Without a file, m_firstRun keeps its initial value and every other member keeps its default.
    if (!file.exists())
        return;
    m_firstRun = false;

    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kGroupSettings);
    readTipFlag(ini, QStringLiteral("ShowTips1"), &m_showTips1);
    readTipFlag(ini, QStringLiteral("ShowTips2"), &m_showTips2);
    // Any nonzero number counts as required.
    m_passwordRequired = readNumber(ini, QStringLiteral("PasswordRequired")) != 0;
    const QString password = readIniText(ini, QStringLiteral("Password"), kIniKeyAbsent);
    // A missing Password key leaves an empty password, which accessPassword treats as none.
    m_password = password == kIniKeyAbsent ? QString() : password;
    // Every id 1..11 is read, so a value missing from the file is held as 0 and is saved back as
    // "0".
    for (int id = FIRST_SETTING_ID; id <= LAST_SETTING_ID; ++id)
        m_values[size_t(id - FIRST_SETTING_ID)] = readNumber(ini, settingName(SettingId(id)));
    // The size of the entry itself, low 32 bits, as the system gives it: a
    // link has none of its own (QFileInfo::size would follow it).
    if (getFileSize(path) != 0) {
        const QString geometry = readIniText(ini, kWinGeo, kIniKeyAbsent);
        if (geometry != kIniKeyAbsent)
            m_windowGeometry = decodeGeometry(geometry);
    }
    ini.endGroup();

    ini.beginGroup(kGroupTasks);
    // A missing TaskCount reads as 0, which keeps every record out.
    const int taskCount = readNumber(ini, kTaskCount);
    for (const int n : taskPositions(ini.childKeys(), taskCount)) {
        const QString key = readIniText(ini, taskKey(n, QLatin1String("KeyName")), kIniKeyAbsent);
        // A position with no KeyName key yields no record.
        if (key == kIniKeyAbsent)
            continue;
        TaskRecord record;
        const QString name = readIniText(ini, taskKey(n, QLatin1String("Name")), QString());
        // The default names cover the first two positions; a nameless record
        // further down keeps an empty name for its task to fill in.
        const bool hasDefault = n - 1 <= LAST_TASK_INDEX;
        // Position n uses default index n - 1, so position 1 takes taskDefaultName(0).
        record.set(TaskField::Name, name.isEmpty() && hasDefault ? taskDefaultName(n - 1) : name, 0);
        // Name was set above, so the loop starts after it. Absent text fields become empty, and
        // absent numbers become 0.
        for (int id = int(TaskField::Name) + 1; id <= LAST_TASK_FIELD; ++id) {
            const TaskFieldInfo* info = taskFieldInfo(TaskField(id));
            const QString fieldKey = taskKey(n, info->keySuffix);
            if (info->isText) {
                const QString text = readIniText(ini, fieldKey, kIniKeyAbsent);
                record.set(info->id, text == kIniKeyAbsent ? QString() : text, 0);
            } else {
                record.set(info->id, QString(), readNumber(ini, fieldKey));
            }
        }
        m_tasks.insert(key, record);
    }
    ini.endGroup();
}

namespace {

// The edits of group "Tasks" that wait for the next save. GUI thread, like
// every save; the mutex only keeps a stray caller from tearing the list.
QMutex g_tasksEditsMutex;
QList<std::function<void(QSettings&)>> g_tasksEdits;

QList<std::function<void(QSettings&)>> waitingTasksEdits()
{
    const QMutexLocker locker(&g_tasksEditsMutex);
    // Returns a copy, so a save applies a fixed list while new edits can still be appended.
    return g_tasksEdits;
}

// Drops the first `count` edits, which a save has written; edits added
// meanwhile stay for the next.
void dropWrittenTasksEdits(qsizetype count)
{
    const QMutexLocker locker(&g_tasksEditsMutex);
    // Edits are only ever appended, so the first count entries are exactly the ones written. The
    // min guards against a list shortened meanwhile, for example by discardTasksEditsForTest.
    g_tasksEdits.remove(0, std::min(count, g_tasksEdits.size()));
}

bool writeWithTasksEdits(const std::function<void(QSettings&)>& storeEdit, QString* error, SettingsFault* fault)
{
    // Taken before writing, so an edit added during the save is not in this snapshot and stays
    // queued.
    const auto edits = waitingTasksEdits();
    SettingsWriteError failure;
    const bool written = rewriteSettingsFile(
        iniFilePath(),
        [&](QSettings& ini) {
            if (storeEdit)
                storeEdit(ini);
            // Queued edits run after storeEdit inside group "Tasks", so for the same key a queued
            // value replaces the one the store wrote.
            ini.beginGroup(kGroupTasks);
            for (const auto& edit : edits)
                edit(ini);
            ini.endGroup();
        },
        &failure);
    // On failure nothing is dropped, and the edits are tried again at the next save.
    if (written)
        dropWrittenTasksEdits(edits.size());
    // Set on success too, to an empty reason and SettingsFault::None.
    if (error)
        *error = failure.reason;
    if (fault)
        *fault = failure.fault;
    return written;
}

}  // namespace

bool SettingsStore::save(QString* error, SettingsFault* fault) const
{
    const auto writeStore = [this](QSettings& ini) {
        ini.beginGroup(kGroupSettings);
        ini.setValue(QStringLiteral("ShowTips1"), m_showTips1 ? QStringLiteral("2") : QStringLiteral("1"));
        ini.setValue(QStringLiteral("ShowTips2"), m_showTips2 ? QStringLiteral("2") : QStringLiteral("1"));
        ini.setValue(QStringLiteral("PasswordRequired"),
                     m_passwordRequired ? QStringLiteral("1") : QStringLiteral("0"));
        // Written as held; the store neither hashes nor scrambles it.
        ini.setValue(QStringLiteral("Password"), m_password);
        for (int id = FIRST_SETTING_ID; id <= LAST_SETTING_ID; ++id)
            ini.setValue(settingName(SettingId(id)), QString::number(m_values[size_t(id - FIRST_SETTING_ID)]));
        // Empty geometry writes nothing, so a WinGeo already in the file is kept.
        if (!m_windowGeometry.isEmpty())
            ini.setValue(kWinGeo, encodeGeometry(m_windowGeometry));
        ini.endGroup();

        // Records go in key order, so the manual task ("Task0") is position 1
        // and the scheduled task position 2, where load finds their default
        // names.
        ini.beginGroup(kGroupTasks);
        // n numbers the records from 1 and becomes TaskCount. Record keys numbered above it that
        // are already in the file are not removed, but load ignores them because of the TaskCount
        // limit.
        int n = 0;
        for (const QString& key : taskKeys()) {
            ++n;
            const TaskRecord& record = m_tasks[key];
            ini.setValue(taskKey(n, QLatin1String("KeyName")), key);
            for (int id = FIRST_TASK_FIELD; id <= LAST_TASK_FIELD; ++id) {
                const TaskFieldInfo* info = taskFieldInfo(TaskField(id));
                ini.setValue(taskKey(n, info->keySuffix),
                             info->isText ? record.text(info->id) : QString::number(record.number(info->id)));
            }
        }
        ini.setValue(kTaskCount, QString::number(n));
        ini.endGroup();
    };
    return writeWithTasksEdits(writeStore, error, fault);
}

unsigned int SettingsStore::readTasksValue(const QString& key)
{
    const QString path = iniFilePath();
    // Reads the file itself, not the queued edits, so a value given to writeTasksValue shows here
    // only after a save. A missing file, a missing key, or a non-number all give 0.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return 0;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kGroupTasks);
    bool ok = false;
    const unsigned int value = readIniText(ini, key, QString()).toUInt(&ok);
    return ok ? value : 0;
}

void SettingsStore::writeTasksValue(const QString& key, unsigned int value)
{
    // Only queued; nothing reaches the file until save or saveTasksEdits writes it.
    addTasksEdit([key, text = QString::number(value)](QSettings& tasks) { tasks.setValue(key, text); });
}

void SettingsStore::addTasksEdit(std::function<void(QSettings& tasks)> edit)
{
    const QMutexLocker locker(&g_tasksEditsMutex);
    g_tasksEdits.append(std::move(edit));
}

bool SettingsStore::saveTasksEdits(QString* error, SettingsFault* fault)
{
    // With nothing queued, the file is left untouched and true is returned.
    if (waitingTasksEdits().isEmpty())
        return true;
    // A null storeEdit writes only the queued edits, and every other key stays as it is in the
    // file.
    return writeWithTasksEdits(nullptr, error, fault);
}

void SettingsStore::discardTasksEditsForTest()
{
    const QMutexLocker locker(&g_tasksEditsMutex);
    // Queued edits are dropped without being written.
    g_tasksEdits.clear();
}
