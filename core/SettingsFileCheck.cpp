#include "core/SettingsFileCheck.h"

#include "platform/MemoryFile.h"

#include <QSettings>
#include <QStringDecoder>
#include <QStringList>

#include <cstring>

QString settingsTextRefusal(const QString& path, const QByteArray& data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return QStringLiteral("%1 is UTF-16 text, which the settings are not written in").arg(path);
    if (data.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("%1 starts with a byte order mark, which the settings reader does not take").arg(path);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8(data);
    if (utf8.hasError())
        return QStringLiteral("%1 holds text that is not UTF-8").arg(path);
    return QString();
}

QString settingsFormatRefusal(const QString& path, QSettings& ini)
{
    // QSettings tells a format error only to the object that parsed the
    // section, and parses a section when first asked for it.
    [[maybe_unused]] const QStringList keys = ini.allKeys();
    if (ini.status() == QSettings::FormatError)
        return QStringLiteral("%1 holds a line the settings reader does not understand").arg(path);
    return QString();
}

QString settingsFileRefusal(const QString& path, const QByteArray& data)
{
    if (const QString refusal = settingsTextRefusal(path, data); !refusal.isEmpty())
        return refusal;
    if (data.isEmpty())
        return QString();
    // QSettings reads only files by name; these bytes are given one that
    // leads to memory, which goes with the object.
    const platform::MemoryFile copy(data);
    if (copy.error() != 0)
        return QStringLiteral("%1 cannot be checked (%2)")
            .arg(path, QString::fromLocal8Bit(std::strerror(copy.error())));
    QSettings ini(copy.path(), QSettings::IniFormat);
    return settingsFormatRefusal(path, ini);
}
