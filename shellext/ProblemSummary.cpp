/*
 * Sorts the wiper's reports into two lists. Journal reports become volume lines, each kept once.
 * Every other report is keyed by its path: each new path is counted, and the first kNamedItems
 * paths keep a line that later reports for the same path extend. text() builds the box from the
 * count, the named lines, a "more" figure and the volume lines.
 */
#include "shellext/ProblemSummary.h"

#include "engine/wipe/WipeProgressSink.h"

namespace qorshell {

namespace {

QString withReason(const QString& text, const QString& reason)
{
    // For example, text "x" with reason "busy" gives "x (busy)"; an empty reason leaves the text
    // as it is.
    return reason.isEmpty() ? text : text + QStringLiteral(" (") + reason + QLatin1Char(')');
}

}  // namespace

void ProblemSummary::note(const QString& problem, const QString& path, const QString& reason)
{
    // The match is on the problem text alone, so such a report counts towards no path. Duplicates
    // are judged by the whole line, path and reason included.
    if (problem == QLatin1String(WipeProgressSink::JournalKeepsCopies)) {
        const QString volume = line(problem, path, reason);
        if (!m_volumes.contains(volume))
            m_volumes.append(volume);
        return;
    }
    // A new path is counted even when all named slots are taken; it then only raises the "and N
    // more" figure.
    if (!m_paths.contains(path)) {
        m_paths.insert(path);
        if (m_named.size() < kNamedItems)
            m_named.append({path, line(problem, path, reason)});
        return;
    }
    // A further report of a named item joins its line.
    for (Item& item : m_named) {
        if (item.path == path) {
            // For example, "P1: a (r1)" followed by a report P2 with no reason becomes "P1: a
            // (r1); P2".
            item.line += QStringLiteral("; ") + withReason(problem, reason);
            return;
        }
    }
}

QString ProblemSummary::line(const QString& problem, const QString& path, const QString& reason)
{
    return withReason(problem + QStringLiteral(": ") + path, reason);
}

QString ProblemSummary::text(bool seeLog) const
{
    if (m_paths.isEmpty() && m_volumes.isEmpty())
        return QString();
    QString text;
    if (!m_paths.isEmpty()) {
        text = QStringLiteral("%1 item(s) could not be wiped completely").arg(count());
        text += seeLog ? QStringLiteral(" (see the log):\n") : QStringLiteral(":\n");
        for (const Item& item : m_named)
            text += QLatin1Char('\n') + item.line;
        if (count() > m_named.size())
            text += QStringLiteral("\n(and %1 more)").arg(count() - m_named.size());
        if (!m_volumes.isEmpty())
            text += QLatin1Char('\n');
    } else {
        // Only journal reports arrived, so no item count is given.
        text = QStringLiteral(
            "Everything was overwritten in place, but copies stay where no program can reach "
            "them:\n");
    }
    for (const QString& volume : m_volumes)
        text += QLatin1Char('\n') + volume;
    return text;
}

}  // namespace qorshell
