#include "categories/WipeListMasks.h"

#include <QFile>

WipeListMasks::WipeListMasks(const QStringList& masks)
{
    for (const QString& mask : masks) {
        if (mask == QLatin1String("*") || mask == QLatin1String("*.*")) {
            m_every = true;
            continue;
        }
        if (mask.contains(QLatin1Char('/')))
            continue;
        // The very conversion a folder listing makes of its name filters.
        QRegularExpression pattern = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
        // Checked here, once: matching with a pattern that does not compile
        // finds nothing and warns at every name.
        if (pattern.isValid())
            m_patterns.push_back(std::move(pattern));
    }
}

bool WipeListMasks::matches(const QByteArray& name) const
{
    if (m_every)
        return true;
    if (m_patterns.empty())
        return false;
    const QString text = QFile::decodeName(name);
    for (const QRegularExpression& pattern : m_patterns) {
        if (pattern.match(text).hasMatch())
            return true;
    }
    return false;
}
