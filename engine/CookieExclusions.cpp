#include "engine/CookieExclusions.h"

#include "core/IniFilePath.h"
#include "platform/ProfileIni.h"

#include <QFile>
#include <QFileInfo>

CookieExclusions CookieExclusions::read(const QString& prefix)
{
    CookieExclusions exclusions;
    const QString ini = iniFilePathToRead();
    if (ini.isEmpty())
        return exclusions;
    // Something at the INI's place that cannot be read (a folder, a file
    // without read rights) would read as no exclusions at all, and every
    // kept cookie would go.
    const QFileInfo info(ini);
    if (info.exists() || info.isSymLink()) {
        QFile file(ini);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            exclusions.readable = false;
            return exclusions;
        }
    }
    const QString section = QStringLiteral("Settings");
    const qint64 count = platform::profileInt(ini, section, prefix + QStringLiteral("Count"), 0);
    // Entries past the last key present would all be empty texts, which keep
    // nothing: a damaged count of billions need not be walked.
    qint64 present = 0;
    for (const QString& key : platform::profileKeyNames(ini, section)) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool number = false;
        const qint64 index = key.mid(prefix.size()).toLongLong(&number);
        if (number && index >= 0 && key.mid(prefix.size()) == QString::number(index))
            present = qMax(present, index + 1);
    }
    for (qint64 i = 0; i < qMin(count, present); ++i)
        exclusions.entries << platform::profileString(ini, section, prefix + QString::number(i));
    return exclusions;
}

bool CookieExclusions::keeps(const QString& text) const
{
    return !text.isEmpty() && entries.contains(text);
}
