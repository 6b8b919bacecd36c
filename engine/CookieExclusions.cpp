#include "engine/CookieExclusions.h"

#include "core/IniFilePath.h"
#include "platform/AtomicReplace.h"
#include "platform/ProfileIni.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {

const QString kSection = QStringLiteral("Settings");
// The profile writers' lock, which QSettings shares.
constexpr int kLockTimeoutMs = 5000;

// The indices of the entry keys among the section's keys ("ff0", "ff12"; no
// padding).
QList<qint64> presentIndices(const QStringList& keys, const QString& prefix)
{
    QList<qint64> indices;
    for (const QString& key : keys) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool number = false;
        const qint64 index = key.mid(prefix.size()).toLongLong(&number);
        if (number && index >= 0 && key.mid(prefix.size()) == QString::number(index))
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
    const qint64 count = platform::profileIntInText(text, kSection, prefix + QStringLiteral("Count"), 0);
    // Entries past the last key present would all be empty texts, which keep
    // nothing: a damaged count of billions need not be walked.
    qint64 present = 0;
    for (const qint64 index : presentIndices(platform::profileKeyNamesInText(text, kSection), prefix))
        present = qMax(present, index + 1);
    for (qint64 i = 0; i < qMin(count, present); ++i)
        exclusions.entries << platform::profileStringInText(text, kSection, prefix + QString::number(i));
    return exclusions;
}

bool CookieExclusions::keeps(const QString& text) const
{
    return !text.isEmpty() && entries.contains(text);
}

bool CookieExclusions::save(const QString& prefix, const QStringList& entries, QStringList* notSaved)
{
    const QString ini = iniFilePathToRead();
    if (ini.isEmpty())
        return false;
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
        return false;
    QLockFile lock(ini + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs))
        return false;
    QByteArray text;
    if (exists) {
        QFile file(ini);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            return false;
        text = file.readAll();
    }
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
        return false;
    return text == before || platform::replaceFileAtomically(ini, text) == 0;
}
