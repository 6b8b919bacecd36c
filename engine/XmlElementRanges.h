#pragma once

// Where each element of an XML text sits in its bytes, so that an edit can
// cut elements out of the original and keep every other byte as it was
// (QDomDocument drops whitespace-only text such as "<value> </value>" and
// would lose it in a rewrite, D23).

#include <QByteArray>
#include <QList>

struct XmlElementRange
{
    qsizetype begin = 0;  // the "<" of its start tag
    qsizetype end = 0;    // just after the ">" of its end tag (or of "<x/>")
    QByteArray name;      // as written, prefix included
};

// Every element of text in document order (the order of a pre-order walk of
// its DOM). Works on the bytes of an ASCII-compatible encoding (UTF-8, the
// ISO-8859 family); false for a text it cannot follow (unbalanced tags,
// an unclosed comment or quote, a UTF-16 text).
bool xmlElementRanges(const QByteArray& text, QList<XmlElementRange>* out);

// text without the given ranges; they must be disjoint (they may come in any
// order).
QByteArray cutRanges(const QByteArray& text, QList<XmlElementRange> ranges);

// Whether no element of text lies more than maxDepth elements deep (the
// document element is depth 1). A streaming read that stops at the first
// element too deep, so it runs before a document is built: building,
// walking and destroying a document costs more the deeper it nests. A text
// that is not well-formed is judged as far as it can be read; a parse of it
// stops at the same place.
bool xmlNestingWithin(const QByteArray& text, int maxDepth);
