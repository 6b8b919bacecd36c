#pragma once

// One browser found at start-up: its display name, a TAB and the full path
// of its program, as one text.

#include <QString>

struct BrowserEntry
{
    QString text;

    static BrowserEntry make(const QString& name, const QString& path)
    {
        return BrowserEntry{name + QLatin1Char('\t') + path};
    }
    // Split at the first TAB; without one, the whole text is the name and the
    // path is empty.
    QString name() const { return text.section(QLatin1Char('\t'), 0, 0); }
    QString path() const
    {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        return tab < 0 ? QString() : text.mid(tab + 1);
    }
};
