/*
 * Finds where each element of an XML text starts and ends by scanning its bytes, with a stack of
 * elements still open. Comments, CDATA, processing instructions and declarations are skipped whole
 * by helpers that look for their closing marker. cutRanges then copies the bytes between chosen
 * ranges, and xmlNestingWithin checks depth with a streaming reader rather than this scanner.
 */
#include "engine/XmlElementRanges.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Callers pass a pos inside text, as sliced needs pos no greater than its size.
bool startsAt(const QByteArray& text, qsizetype pos, const char* what)
{
    return QByteArrayView(text).sliced(pos).startsWith(what);
}

bool isNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// The position just after the first `close` at or after from; -1 when none.
qsizetype after(const QByteArray& text, qsizetype from, const char* close)
{
    // For example, text "a-->b" from 0 with "-->" finds it at 1 and gives 4.
    const qsizetype at = text.indexOf(close, from);
    return at < 0 ? -1 : at + qsizetype(qstrlen(close));
}

// The ">" that ends a tag whose name ends before from, quoted attribute
// values skipped (they may hold ">"); -1 when the text ends first.
qsizetype tagEnd(const QByteArray& text, qsizetype from)
{
    // Quote holds the quote character that opened the value, so a ' inside "..." does not close
    // it.
    char quote = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        } else if (c == '<') {
            return -1;
        }
    }
    return -1;
}

// After a "<!DOCTYPE": its internal subset may hold ">" in declarations,
// comments, processing instructions and quoted texts.
qsizetype afterDoctype(const QByteArray& text, qsizetype from)
{
    // Depth counts "[" against "]" outside quotes, so in "<!DOCTYPE a [<!ENTITY e 'x'>]>" the
    // ENTITY's ">" comes at depth 1 and only the last ">" ends it.
    int depth = 0;
    char quote = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (startsAt(text, i, "<!--") || startsAt(text, i, "<?")) {
            // Comments and processing instructions are plain text to the
            // subset: a quote in them ("it's") opens no quoted text.
            const bool comment = text.at(i + 1) == '!';
            const qsizetype end = after(text, i + (comment ? 4 : 2), comment ? "-->" : "?>");
            if (end < 0)
                return -1;
            // One before the end, as the loop's ++i then lands just after the closing marker.
            i = end - 1;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    return -1;
}

}  // namespace

bool xmlElementRanges(const QByteArray& text, QList<XmlElementRange>* out)
{
    out->clear();
    // The last index is the innermost open element, the one an end tag must close.
    QList<qsizetype> open;  // indices into *out of the elements not yet closed
    qsizetype pos = 0;
    while ((pos = text.indexOf('<', pos)) >= 0) {
        qsizetype next = -1;
        if (startsAt(text, pos, "<!--")) {
            next = after(text, pos + 4, "-->");
        } else if (startsAt(text, pos, "<![CDATA[")) {
            next = after(text, pos + 9, "]]>");
        } else if (startsAt(text, pos, "<?")) {
            next = after(text, pos + 2, "?>");
        } else if (startsAt(text, pos, "<!")) {
            next = afterDoctype(text, pos + 2);
        } else if (startsAt(text, pos, "</")) {
            // The end tag's name is everything up to the first ">", trimmed, so "</a >" closes an
            // element named "a".
            const qsizetype close = text.indexOf('>', pos);
            if (close < 0 || open.isEmpty())
                return false;
            // Pops the innermost open element; an end tag with a different name makes the whole
            // text fail.
            XmlElementRange& element = (*out)[open.takeLast()];
            if (text.mid(pos + 2, close - pos - 2).trimmed() != element.name)
                return false;
            element.end = close + 1;
            next = close + 1;
        } else {
            // The name runs up to whitespace, "/" or ">"; a tag with an empty name such as "< a>"
            // is refused.
            qsizetype nameEnd = pos + 1;
            while (nameEnd < text.size() && !isNameEnd(text.at(nameEnd)))
                ++nameEnd;
            const qsizetype close = tagEnd(text, nameEnd);
            if (close < 0 || nameEnd == pos + 1)
                return false;
            XmlElementRange element;
            element.begin = pos;
            element.name = text.mid(pos + 1, nameEnd - pos - 1);
            // A "/" just before ">" ends the element at once: "<b/>" at 0 gives name "b", close 3,
            // end 4, and nothing is pushed.
            if (text.at(close - 1) == '/') {
                element.end = close + 1;
            } else {
                // out->size() before the append is the index the new element gets.
                open.append(out->size());
            }
            out->append(element);
            next = close + 1;
        }
        if (next < 0)
            return false;
        pos = next;
    }
    // True only when every start tag was closed and at least one element was found; a text with no
    // "<" gives false.
    return open.isEmpty() && !out->isEmpty();
}

QByteArray cutRanges(const QByteArray& text, QList<XmlElementRange> ranges)
{
    // The ranges are a copy, so sorting leaves the caller's order alone.
    std::sort(ranges.begin(), ranges.end(),
              [](const XmlElementRange& a, const XmlElementRange& b) { return a.begin < b.begin; });
    QByteArray result;
    result.reserve(text.size());
    qsizetype kept = 0;
    for (const XmlElementRange& range : ranges) {
        // Copies the gap before each range: "0123456789" without [2,4) and [6,8) gives "01", "45",
        // then "89", so "014589".
        result.append(text.mid(kept, range.begin - kept));
        kept = std::max(kept, range.end);
    }
    result.append(text.mid(kept));
    return result;
}

bool xmlNestingWithin(const QByteArray& text, int maxDepth)
{
    QXmlStreamReader reader(text);
    // Only nesting is counted, so prefixes need no declarations to be read.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                // "<a><b/></a>" with maxDepth 1 fails at b, depth 2; "<b/>" gives both a start and
                // an end.
                if (++depth > maxDepth)
                    return false;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
        }
    }
    // The reader is at its end after an error too, so a text that is not well-formed passes if its
    // readable part nests within the limit.
    return true;
}
