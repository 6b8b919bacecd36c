#include "shellext/ProblemSummary.h"

namespace qorshell {

namespace {

QString withReason(const QString& text, const QString& reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral(" (") + reason + QLatin1Char(')');
}

}  // namespace

void ProblemSummary::note(const QString& problem, const QString& path, const QString& reason)
{
    if (!m_paths.contains(path)) {
        m_paths.insert(path);
        if (m_named.size() < kNamedItems)
            m_named.append({path, line(problem, path, reason)});
        return;
    }
    // A further report of a named item joins its line.
    for (Item& item : m_named) {
        if (item.path == path) {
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
    if (m_paths.isEmpty())
        return QString();
    QString text = QStringLiteral("%1 item(s) could not be wiped completely").arg(count());
    text += seeLog ? QStringLiteral(" (see the log):\n") : QStringLiteral(":\n");
    for (const Item& item : m_named)
        text += QLatin1Char('\n') + item.line;
    if (count() > m_named.size())
        text += QStringLiteral("\n(and %1 more)").arg(count() - m_named.size());
    return text;
}

}  // namespace qorshell
