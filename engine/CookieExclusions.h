#pragma once

// The cookies that the user chose to keep for one browser, read afresh at
// every cookie cleaning from the INI file's group "Settings": a count key
// ("ieCount", "ffCount", "gcCount") and one entry key per index below the
// count ("ie0", "ff1", ...). A cookie is kept when its text equals an entry
// exactly; an empty or missing entry keeps nothing and is not listed.

#include <QSet>
#include <QString>
#include <QStringList>

struct CookieExclusions
{
    // False when the INI file exists but cannot be read: the cookie kinds
    // then change nothing (a missing file is an empty list).
    bool readable = true;
    // `prefix` is "ie", "ff" or "gc". The file is read and parsed once,
    // whatever its count says.
    static CookieExclusions read(const QString& prefix);
    // The entries present, in the order of their indices, none empty.
    const QStringList& entries() const { return m_entries; }
    // Whether the text equals one of the entries read.
    bool keeps(const QString& text) const;

    // Replaces the browser's list with `entries`, in their order: the count
    // key and entries 0 to n - 1 are written and the entry keys from n up to
    // the old count removed; an empty list removes every entry and writes
    // the count "0", unless nothing was saved, when the file is not touched.
    // The file is rewritten at once, owner-only when new (D11), and only
    // when its bytes change. Every entry reads back exactly as given, through
    // read and through the settings store's QSettings alike, which rewrites
    // the whole file; an entry that no stored form carries through both (a
    // line end, a backslash or a double quote in it, a leading "@", enclosing
    // single quotes) is left out and added to `notSaved`. False, with the
    // reason in `whyNot`, when there is no INI path or the file cannot be
    // written, or is one the settings' own save leaves as it is (one it
    // cannot read whole, a read-only one: SettingsFileWrite.h): nothing
    // changes then.
    static bool save(const QString& prefix, const QStringList& entries, QStringList* notSaved = nullptr,
                     QString* whyNot = nullptr);

private:
    QStringList m_entries;
    // The entries as a set, so that a clean of many cookies against many
    // exclusions asks each in one step.
    QSet<QString> m_kept;
};
