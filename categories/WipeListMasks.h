#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

// A wipe-list entry's wipe masks, or its keep masks, as the name filters of
// a folder listing (QDir, QDirIterator): each mask is Qt's wildcard, turned
// into a pattern once, and a name matches when any of them matches it. So
// "*" is any run and "?" one character (of text, not a byte), "[...]" a
// set ("[!...]" its complement), every other character itself, and case is
// ignored for every letter, not only ASCII ones. A mask Qt cannot turn into
// a pattern ("a[b") matches nothing, as it lists nothing; so does an empty
// mask, and a mask holding "/", which names a path, not a name in the
// entry's folder. Two things differ from the listing, both for the list's
// sake (D26): "*.*" takes every name, with or without a dot, and hidden
// names are matched like any other (that is the listing's filter, not the
// masks').
class WipeListMasks
{
public:
    explicit WipeListMasks(const QStringList& masks);

    // Whether a listed name, as the raw bytes the file system stores,
    // matches. A name that is not valid UTF-8 is matched as the text it
    // reads as (U+FFFD in place of the bytes that are not), which a folder
    // listing of Qt would not list at all; whoever takes it reaches it by its
    // own bytes, never by that text (D51).
    bool matches(const QByteArray& name) const;

private:
    bool m_every = false;
    std::vector<QRegularExpression> m_patterns;
};
