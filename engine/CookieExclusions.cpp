#include "engine/CookieExclusions.h"

#include "core/IniFilePath.h"
#include "core/SettingsFileWrite.h"
#include "platform/AtomicReplace.h"
#include "platform/FolderLock.h"
#include "platform/ProfileIni.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cstring>
#include <utility>

namespace {

const QString kSection = QStringLiteral("Settings");
// How long a save waits for another writer of the file.
constexpr int kLockTimeoutMs = 5000;

// The index of an entry key ("ff0", "FF12"; no padding, any case, as a
// lookup of prefix + index matches it), or -1 for any other key.
qint64 entryIndex(const QString& key, const QString& prefix)
{
    if (!key.startsWith(prefix, Qt::CaseInsensitive))
        return -1;
    bool number = false;
    const qint64 index = key.mid(prefix.size()).toLongLong(&number);
    return number && index >= 0 && key.mid(prefix.size()) == QString::number(index) ? index : -1;
}

// The indices of the entry keys among the section's keys.
QList<qint64> presentIndices(const QStringList& keys, const QString& prefix)
{
    QList<qint64> indices;
    for (const QString& key : keys) {
        if (const qint64 index = entryIndex(key, prefix); index >= 0)
            indices << index;
    }
    return indices;
}

// The file has two readers: the profile reader of the cleaners and this
// class, and QSettings, which the settings store rewrites the whole file
// with. A value is stored so that both read the entry from it and QSettings
// writes it back unchanged: in double quotes where the profile reader would
// trim it or QSettings split or cut it (edge blanks, ";", ",", "="); both take
// the quotes off again.
QString storedForm(const QString& entry)
{
    const bool edges = !entry.isEmpty() && (entry.front().isSpace() || entry.back().isSpace());
    const bool special = entry.contains(u';') || entry.contains(u',') || entry.contains(u'=');
    return edges || special ? QLatin1Char('"') + entry + QLatin1Char('"') : entry;
}

// What no stored form carries through both readers: a line end, a
// backslash or double quote (QSettings escapes, the profile reader does
// not), a leading "@" (QSettings doubles it), a text in single quotes (the
// profile reader takes them off). Such a value could also make QSettings
// misread the keys after it.
bool storable(const QString& entry)
{
    for (const QChar c : {u'\r', u'\n', u'\\', u'"'}) {
        if (entry.contains(c))
            return false;
    }
    const bool singleQuoted = entry.size() >= 2 && entry.front() == u'\'' && entry.back() == u'\'';
    return !entry.startsWith(u'@') && !singleQuoted;
}

}  // namespace

CookieExclusions CookieExclusions::read(const QString& prefix)
{
    CookieExclusions exclusions;
    const QString ini = iniFilePathToRead();
    if (ini.isEmpty())
        return exclusions;
    // Something at the INI's place that cannot be read (a folder, a file
    // without read rights) would read as no exclusions at all, and every
    // kept cookie would go.
    // The file is read once; every value below comes from these bytes.
    QByteArray text;
    const QFileInfo info(ini);
    if (info.exists() || info.isSymLink()) {
        QFile file(ini);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            exclusions.readable = false;
            return exclusions;
        }
        text = file.readAll();
    }
    // One parse; every key and value as a lookup of each would find it: the
    // first of a key that stands twice counts.
    const QList<platform::ProfileEntry> section = platform::profileSectionInText(text, kSection);
    const QString countKey = prefix + QStringLiteral("Count");
    qint64 count = 0;
    for (const platform::ProfileEntry& entry : section) {
        if (entry.key.compare(countKey, Qt::CaseInsensitive) == 0) {
            count = platform::profileIntOfValue(entry.value, 0);
            break;
        }
    }
    // Only the keys present are taken, in the order of their indices: a
    // missing entry would be an empty text, which keeps nothing, so a
    // damaged count of billions is never walked. The count still bounds
    // which indices count (D16).
    QMap<qint64, QString> byIndex;
    for (const platform::ProfileEntry& entry : section) {
        const qint64 index = entryIndex(entry.key, prefix);
        if (index >= 0 && index < count && !byIndex.contains(index))
            byIndex.insert(index, entry.value);
    }
    for (const QString& value : std::as_const(byIndex)) {
        if (!value.isEmpty())
            exclusions.m_entries << value;
    }
    exclusions.m_kept = QSet<QString>(exclusions.m_entries.cbegin(), exclusions.m_entries.cend());
    return exclusions;
}

bool CookieExclusions::keeps(const QString& text) const
{
    return !text.isEmpty() && m_kept.contains(text);
}

bool CookieExclusions::save(const QString& prefix, const QStringList& entries, QStringList* notSaved, QString* whyNot)
{
    const auto fail = [whyNot](const QString& why) {
        if (whyNot)
            *whyNot = why;
        return false;
    };
    const QString ini = iniFilePathToRead();
    if (ini.isEmpty())
        return fail(QStringLiteral("the folder of the settings file is unknown"));
    QStringList kept;
    for (const QString& entry : entries) {
        if (!storable(entry)) {
            if (notSaved)
                *notSaved << entry;
        } else {
            kept << entry;
        }
    }

    const QFileInfo info(ini);
    const bool exists = info.exists() || info.isSymLink();
    // Where nothing was saved and nothing is to be, the file (or its
    // absence) stays as it is.
    if (kept.isEmpty() && (!exists || platform::profileInt(ini, kSection, prefix + QStringLiteral("Count"), 0) == 0))
        return true;
    // Makes the private folder when it is missing.
    if (iniFilePath().isEmpty())
        return fail(QStringLiteral("the folder of the settings file is unknown"));
    // The lock the settings' own save takes (SettingsFileWrite.h).
    platform::FolderLock lock(QFileInfo(ini).absolutePath());
    if (const int error = lock.lock(kLockTimeoutMs); error != 0)
        return fail(QStringLiteral("%1 is being written by another program (%2)")
                        .arg(ini, QString::fromLocal8Bit(std::strerror(error))));
    // What the settings' own save leaves as it is, this leaves too: entries
    // written into a file QSettings cannot read whole would not read back as
    // saved, and a read-only file is the person's choice.
    QByteArray text;
    SettingsWriteError refused;
    if (!readSettingsFileToRewrite(ini, &text, &refused))
        return fail(refused.reason);
    const QByteArray before = text;
    const QString countKey = prefix + QStringLiteral("Count");
    const qint64 old = platform::profileIntInText(text, kSection, countKey, 0);
    const qint64 n = kept.size();
    if (n == 0 && old == 0)
        return true;
    // Only keys that are there need removing: a damaged count of billions
    // is not walked (D16).
    bool ok = true;
    for (const qint64 index : presentIndices(platform::profileKeyNamesInText(text, kSection), prefix)) {
        if (index >= n && index < old)
            ok = ok && platform::editProfileText(&text, kSection, prefix + QString::number(index), QString());
    }
    ok = ok && platform::editProfileText(&text, kSection, countKey, QString::number(n));
    for (qint64 i = 0; i < n && ok; ++i)
        ok = platform::editProfileText(&text, kSection, prefix + QString::number(i), storedForm(kept.at(i)));
    if (!ok)
        return fail(QStringLiteral("%1 cannot hold these entries").arg(ini));
    if (text == before)
        return true;
    if (const int error = platform::replaceFileAtomically(ini, text); error != 0)
        return fail(QStringLiteral("%1 cannot be written (%2)").arg(ini, QString::fromLocal8Bit(std::strerror(error))));
    return true;
}
