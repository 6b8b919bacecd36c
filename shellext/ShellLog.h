#pragma once

// The extension's lines in the program's log file: the header of a command
// and, after it, a line for each file that could not be overwritten or
// removed. The file is opened for each write and closed again, as the
// program does, so both can append to it; UTF-8 with LF line ends like the
// program's own lines. The log is owner-only (an existing one is made so),
// and neither it nor the "QOR" folder is followed when it is a link: the
// lines are then not written.

#include <QDateTime>
#include <QString>

namespace qorshell {

class ShellLog
{
public:
    explicit ShellLog(const QString& path);

    // An empty line, 39 "*", and the local date (short format), three blanks
    // and the time (long format, with seconds) followed by three blanks and
    // the action. False when the file could not be written.
    bool writeHeader(bool recycleBin);
    bool writeLine(const QString& line);

    // The header's third line for a moment, without the action.
    static QString dateTimeText(const QDateTime& when);

private:
    bool append(const QByteArray& bytes);

    QString m_path;
};

}  // namespace qorshell
