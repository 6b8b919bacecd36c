#pragma once

// The cookies that the user chose to keep for one browser, read afresh at
// every cookie cleaning from the INI file's group "Settings": a count key
// ("ieCount", "ffCount", "gcCount") and one entry key per index ("ie0",
// "ff1", ...), missing entries kept as empty texts. A cookie is kept when its
// text equals an entry exactly.

#include <QString>
#include <QStringList>

struct CookieExclusions
{
    // False when the INI file exists but cannot be read: the cookie kinds
    // then change nothing (a missing file is an empty list).
    bool readable = true;
    QStringList entries;

    // `prefix` is "ie", "ff" or "gc".
    static CookieExclusions read(const QString& prefix);
    // Whether the text equals an entry (an empty entry keeps nothing).
    bool keeps(const QString& text) const;
};
