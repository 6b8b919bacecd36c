/*
 * Appends UTF-8 text to the log file named at construction. writeHeader builds a framed header
 * from the current local date and time and the action, and writeLine adds one line; both hand
 * their bytes to append. append splits the path at its last slash and passes the folder and the
 * name to the private-file writer. dateTimeText takes the date and time formats from the system
 * locale.
 */
#include "shellext/ShellLog.h"

#include "platform/PrivateFiles.h"
#include "platform/SystemFacts.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace qorshell {

ShellLog::ShellLog(const QString& path) : m_path(path) {}

QString ShellLog::dateTimeText(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    // The long time format with its seconds, as the system's default time
    // format has it; Qt's long format adds the time zone, which goes.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // A run of "t" (Qt's time-zone field) is cut out with the blanks around it: "HH:mm:ss t"
    // becomes "HH:mm:ss " and then "HH:mm:ss" after trimming.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    format.replace(zone, QStringLiteral(" "));
    format = format.trimmed();
    // A locale time format without a seconds field falls back to "HH:mm:ss".
    if (!format.contains(QLatin1Char('s')))
        format = QStringLiteral("HH:mm:ss");
    const QString time = locale.toString(when.time(), format);
    if (date.isEmpty() || time.isEmpty())
        return QString();
    return date + QStringLiteral("   ") + time;
}

bool ShellLog::writeHeader(bool recycleBin)
{
    QString text = QStringLiteral("\n") + QString(39, QLatin1Char('*')) + QStringLiteral("\n");
    text += dateTimeText(platform::currentDateTime());
    text += recycleBin ? QStringLiteral("   Wiping Recycle Bin")
                       : QStringLiteral("   Wiping Files/Folders from the Shortcut Menu");
    text += QLatin1Char('\n');
    return append(text.toUtf8());
}

bool ShellLog::writeLine(const QString& line)
{
    return append((line + QLatin1Char('\n')).toUtf8());
}

bool ShellLog::append(const QByteArray& bytes)
{
    const qsizetype slash = m_path.lastIndexOf(QLatin1Char('/'));
    // A path with no slash, one whose only slash is first ("/x.log", slash 0) or one ending in a
    // slash gives no folder or no name, so nothing is written and false is returned.
    if (slash <= 0 || slash == m_path.size() - 1)
        return false;
    return platform::appendToPrivateFile(m_path.left(slash), m_path.mid(slash + 1), bytes);
}

}  // namespace qorshell
