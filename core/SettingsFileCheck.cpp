#include "core/SettingsFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryFile>

namespace {

// Whether QSettings reads `data` without a format error. It is asked about a
// copy under a name of its own: QSettings keeps what it parsed of a file for
// the whole process and tells a format error only to the object that parsed
// it (the start-up's read, long gone). The copy is owner-only, in the
// settings file's own folder, and removed at once.
bool readsWithoutFormatError(const QString& path, const QByteArray& data, QString* failure)
{
    QTemporaryFile copy(QFileInfo(path).absolutePath() + QStringLiteral("/.check-XXXXXX.ini"));
    if (!copy.open() || copy.write(data) != data.size() || !copy.flush()) {
        *failure = QStringLiteral("%1 cannot be checked (%2)").arg(path, copy.errorString());
        return false;
    }
    QSettings ini(copy.fileName(), QSettings::IniFormat);
    // Sections are parsed when first asked for.
    [[maybe_unused]] const QStringList keys = ini.allKeys();
    return ini.status() != QSettings::FormatError;
}

}  // namespace

QString settingsFileRefusal(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString());
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return QStringLiteral("%1 is UTF-16 text, which the settings are not written in").arg(path);
    if (data.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("%1 starts with a byte order mark, which the settings reader does not take").arg(path);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8(data);
    if (utf8.hasError())
        return QStringLiteral("%1 holds text that is not UTF-8").arg(path);
    QString failure;
    if (!readsWithoutFormatError(path, data, &failure))
        return failure.isEmpty() ? QStringLiteral("%1 holds a line the settings reader does not understand").arg(path)
                                 : failure;
    return QString();
}
