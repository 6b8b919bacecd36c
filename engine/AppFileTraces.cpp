// The application traces that live in files of the profile.
//
// Every file is reached below its known folder without passing through a
// link (D45) and, when a clean removed something, rewritten in that same
// folder through the one atomic replace (D23, D49). A rewrite cuts what goes
// out of the original bytes: whitespace-only values, other groups and line
// ends stay as they were.

#include "engine/AppTraces.h"
#include "engine/XmlElementRanges.h"
#include "engine/wipe/WipeProgressSink.h"

#include "core/SystemUtils.h"
#include "platform/AtomicReplace.h"
#include "platform/FileContents.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/ProfileIni.h"

#include <QDomDocument>
#include <QFile>

namespace apptraces {

namespace {

using platform::Directory;
using platform::FsStatus;
using platform::KnownFolder;

void tellNotRemoved(WipeProgressSink* sink, const QString& path, const QString& reason)
{
    if (sink)
        sink->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), path, reason);
}

// A file that is not there has no traces; one that could not be reached (a
// link on the way, no access) may still hold them.
bool isAbsent(const FsStatus& status)
{
    return status.notFound() || status.error == win::ERROR_DIRECTORY;
}

// A file of the profile as read for a clean: where it is and what it held.
struct ReadFile
{
    QString path;  // for messages
    Directory dir;
    QByteArray name;
    QByteArray data;
};

// Reads root/relative; false when there is nothing to work on. A file that
// is there but could not be reached is told to sink (null for a detector).
bool readBelow(KnownFolder folder, const QString& relative, ReadFile* file, WipeProgressSink* sink)
{
    const QString root = platform::knownFolderPath(folder);
    if (root.isEmpty())
        return false;
    file->path = platform::joinBelowRoot(root, relative);
    const FsStatus status = platform::readFileBelowRoot(root, relative, &file->data, &file->dir, &file->name);
    if (status.ok())
        return true;
    if (!isAbsent(status))
        tellNotRemoved(sink, file->path, status.reason());
    return false;
}

void rewrite(const ReadFile& file, const QByteArray& data, WipeProgressSink* sink)
{
    const int error = platform::replaceFileAtomicallyAt(file.dir.fd(), file.name, data);
    if (error != 0)
        tellNotRemoved(sink, file.path, FsStatus::fromErrno(error).reason());
}

// The settings files nest a handful of elements deep; one nested far deeper
// is damaged or made to be, and is left as it is.
const int kMaxXmlDepth = 256;
const char kTooDeep[] = "the file nests its elements deeper than 256 levels";

enum class XmlRead { Read, NotXml, TooDeep };

XmlRead readXml(const QByteArray& data, QDomDocument* doc)
{
    if (!xmlNestingWithin(data, kMaxXmlDepth))
        return XmlRead::TooDeep;
    // No namespace processing: names keep their prefix ("oor:path").
    return doc->setContent(data, false) && !doc->documentElement().isNull() ? XmlRead::Read : XmlRead::NotXml;
}

bool parseXml(const QByteArray& data, QDomDocument* doc)
{
    return readXml(data, doc) == XmlRead::Read;
}

// Reads a file about to be cleaned; one nested too deeply is told to sink.
bool parseXmlToClean(const ReadFile& file, QDomDocument* doc, WipeProgressSink* sink)
{
    const XmlRead read = readXml(file.data, doc);
    if (read == XmlRead::TooDeep)
        tellNotRemoved(sink, file.path, QLatin1String(kTooDeep));
    return read == XmlRead::Read;
}

// The ranges of the given elements of doc in its text, found by their place
// in a pre-order walk; false when the text and the document do not match
// element for element (then nothing may be cut). `wanted` comes in document
// order, so that the walk meets each one next in turn: looking every element
// up in the list would cost its length each time (a history of thousands).
// One out of that order is not met, and nothing is cut.
bool rangesOf(const QByteArray& text, const QDomDocument& doc, const QList<QDomNode>& wanted,
              QList<XmlElementRange>* out)
{
    out->clear();
    QList<XmlElementRange> all;
    if (!xmlElementRanges(text, &all))
        return false;
    qsizetype index = 0;
    const QDomNode top = doc.documentElement();
    for (QDomNode node = top; !node.isNull();) {
        if (!node.isElement()) {
            node = nextXmlNode(node, top, false);
            continue;
        }
        if (index >= all.size() || all.at(index).name != node.nodeName().toUtf8())
            return false;
        if (out->size() < wanted.size() && node == wanted.at(out->size()))
            out->append(all.at(index));
        ++index;
        node = nextXmlNode(node, top);
    }
    return index == all.size() && out->size() == wanted.size();
}

// Whether cut, the file's text with the elements removed cut out, is what
// removing them from doc gives: read again, it must make the same document.
// This holds the scanner to the parser: a text the two read differently is
// not written, rather than cut in the wrong place. doc loses the removed
// elements.
bool cutMatches(const QByteArray& cut, QDomDocument doc, const QList<QDomNode>& removed)
{
    for (QDomNode node : removed)
        node.parentNode().removeChild(node);
    QDomDocument reread;
    return parseXml(cut, &reread) && reread.toString(-1) == doc.toString(-1);
}

// Writes cut when it passes cutMatches; tells sink otherwise.
void rewriteCut(const ReadFile& file, const QByteArray& cut, const QDomDocument& doc, const QList<QDomNode>& removed,
                WipeProgressSink* sink)
{
    if (cutMatches(cut, doc, removed))
        rewrite(file, cut, sink);
    else
        tellNotRemoved(sink, file.path, QStringLiteral("the file's text could not be followed"));
}

// OpenOffice and LibreOffice --------------------------------------------------

const char kPickListItems[] =
    "/org.openoffice.Office.Histories/Histories/org.openoffice.Office.Histories:HistoryInfo['PickList']/ItemList";
const char* const kHistoryPaths[] = {
    kPickListItems,
    "/org.openoffice.Office.Histories/Histories/org.openoffice.Office.Histories:HistoryInfo['PickList']/OrderList",
    "/org.openoffice.Office.Histories/Histories/org.openoffice.Office.Histories:HistoryInfo['URLHistory']/ItemList",
    "/org.openoffice.Office.Histories/Histories/org.openoffice.Office.Histories:HistoryInfo['URLHistory']/OrderList",
};
const QString kOorPath = QStringLiteral("oor:path");

bool isHistoryPath(const QString& path)
{
    for (const char* history : kHistoryPaths) {
        if (path == QLatin1String(history))
            return true;
    }
    return false;
}

void listOpenOffice(const QDomDocument& doc, QStringList* entries)
{
    const QString pickList = QLatin1String(kPickListItems);
    QDomNode item;
    if (!findXmlElement(doc.documentElement(), QStringLiteral("item"), &item, kOorPath, pickList))
        return;
    for (QDomNode node = item; !node.isNull(); node = node.nextSibling()) {
        QString path;
        if (!xmlAttributeValue(node, kOorPath, &path) || path != pickList)
            continue;
        QString name;
        if (!xmlAttributeValue(node.firstChild(), QStringLiteral("oor:name"), &name))
            continue;
        const QLatin1String fileUrl("file:///");
        entries->append(name.size() >= 9 && name.startsWith(fileUrl) ? name.mid(fileUrl.size()) : name);
    }
}

void cleanOpenOffice(const ReadFile& file, WipeProgressSink* sink)
{
    QDomDocument doc;
    if (!parseXmlToClean(file, &doc, sink))
        return;
    QDomNode first;
    if (!findXmlElement(doc.documentElement(), QStringLiteral("item"), &first, kOorPath))
        return;
    QList<QDomNode> history;
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        QString path;
        if (xmlAttributeValue(node, kOorPath, &path) && isHistoryPath(path))
            history.append(node);
    }
    if (history.isEmpty())
        return;
    QList<XmlElementRange> ranges;
    if (!rangesOf(file.data, doc, history, &ranges)) {
        tellNotRemoved(sink, file.path, QStringLiteral("the file's text could not be followed"));
        return;
    }
    rewriteCut(file, cutRanges(file.data, ranges), doc, history, sink);
}

// Each profile: every entry of <roaming>/LibreOffice, then of
// <roaming>/OpenOffice.org, by its raw name (D51).
template <typename Visit>
void forEachOpenOfficeFile(WipeProgressSink* sink, Visit visit)
{
    const QString roaming = platform::knownFolderPath(KnownFolder::RoamingAppData);
    if (roaming.isEmpty())
        return;
    platform::FileSystem& fs = platform::fileSystem();
    const QByteArray settings("registrymodifications.xcu");
    for (const QString& product : {QStringLiteral("LibreOffice"), QStringLiteral("OpenOffice.org")}) {
        const QString productPath = platform::joinBelowRoot(roaming, product);
        Directory dir;
        FsStatus status = platform::openFolderBelowRoot(fs, roaming, product, &dir);
        QList<platform::DirEntry> profiles;
        if (status.ok())
            status = fs.listDirectory(dir, &profiles);
        if (!status.ok()) {
            if (!isAbsent(status))
                tellNotRemoved(sink, productPath, status.reason());
            continue;
        }
        for (const platform::DirEntry& profile : profiles) {
            if (profile.name.endsWith('.'))
                continue;
            ReadFile file;
            file.path = productPath + QLatin1Char('/') + QFile::decodeName(profile.name) + QStringLiteral("/User/") +
                        QLatin1String(settings);
            file.name = settings;
            status = fs.openDirectoryBelow(dir, profile.name + "/User", &file.dir);
            if (status.ok())
                status = platform::readFileAt(file.dir, file.name, &file.data);
            if (status.ok())
                visit(file);
            else if (!isAbsent(status))
                tellNotRemoved(sink, file.path, status.reason());
        }
    }
}

// QuickTime ------------------------------------------------------------------

const QString kQuickTimeFile = QStringLiteral("Apple Computer/QuickTime/QTPlayerSession.xml");

// The "MRUListNameWithURLs" key and the array that is its value; false when
// the key is missing or its value is no array.
bool findQuickTimeList(const QDomDocument& doc, QDomNode* key, QDomNode* array)
{
    if (!findXmlElement(doc.documentElement(), QStringLiteral("key"), key, QString(), QString(),
                        QStringLiteral("MRUListNameWithURLs")))
        return false;
    *array = key->nextSibling();
    return array->nodeName() == QLatin1String("array");
}

void cleanQuickTime(const ReadFile& file, WipeProgressSink* sink)
{
    QDomDocument doc;
    QDomNode key, array;
    if (!parseXmlToClean(file, &doc, sink) || !findQuickTimeList(doc, &key, &array))
        return;
    QList<XmlElementRange> ranges;
    if (!rangesOf(file.data, doc, {key, array}, &ranges)) {
        tellNotRemoved(sink, file.path, QStringLiteral("the file's text could not be followed"));
        return;
    }
    // The key goes with its array (a key without a value would leave the
    // dictionary ill-formed), and so does the blank space that led up to
    // the key: the list's lines go whole. Between the two there is nothing
    // but blank space, or the array would not be the key's next sibling.
    XmlElementRange cut = ranges.at(0);
    cut.end = ranges.at(1).end;
    while (cut.begin > 0 && QByteArrayView(" \t\r\n").contains(file.data.at(cut.begin - 1)))
        --cut.begin;
    rewriteCut(file, cutRanges(file.data, {cut}), doc, {key, array}, sink);
}

// VLC media player -----------------------------------------------------------

const QString kVlcFile = QStringLiteral("vlc/vlc-qt-interface.ini");

void listVlc(const QByteArray& text, QStringList* entries)
{
    // The list line must follow the section header at once, with a CR LF
    // between them.
    const qsizetype a = text.indexOf("[RecentsMRL]");
    if (a < 0 || a + 19 >= text.size() || text.at(a + 12) != '\r' || text.at(a + 13) != '\n' ||
        !QByteArrayView(text).sliced(a + 14).startsWith("list="))
        return;
    const qsizetype cr = text.indexOf('\r', a + 19);
    if (cr <= a + 19)
        return;
    const QByteArray fileUrl("file:///");
    for (const QByteArray& part : text.mid(a + 19, cr - a - 19).split(',')) {
        const qsizetype at = part.indexOf(fileUrl);
        entries->append(QString::fromUtf8(at < 0 ? part : part.mid(at + fileUrl.size())));
    }
}

// The file split into lines, each with its own line end (CR LF, LF or CR).
QList<QByteArray> linesOf(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\n' && c != '\r')
            continue;
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        lines.append(text.mid(start, i + 1 - start));
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The section name of a header line ("[name]" with blanks around), or a
// null array for any other line.
QByteArray sectionOf(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith('[') || !trimmed.endsWith(']'))
        return QByteArray();
    return trimmed.mid(1, trimmed.size() - 2);
}

// Every "[RecentsMRL]" section, its header down to the next header, goes
// (as Windows reads INI files, the name is matched ignoring case); every
// other line is kept with its own line end. False when there is none.
bool withoutRecentsSection(const QByteArray& text, QByteArray* result)
{
    result->clear();
    bool removed = false;
    bool inRecents = false;
    for (const QByteArray& line : linesOf(text)) {
        const QByteArray section = sectionOf(line);
        if (!section.isNull())
            inRecents = section.compare("RecentsMRL", Qt::CaseInsensitive) == 0;
        if (inRecents)
            removed = true;
        else
            result->append(line);
    }
    return removed;
}

// Windows Journal ------------------------------------------------------------

const QString kJournalFile = QStringLiteral("Microsoft/Journal/Cache/msnb.dat");
const QString kNoEntry = QStringLiteral("QorNoEntry");
const int kJournalKeys = 50;

// Key i of section, or a null text at the first gap: no characters, an
// empty value or the marker (any case).
QString journalValue(const QByteArray& text, const QString& section, int i)
{
    const QString value = platform::profileStringInText(text, section, QString::number(i), kNoEntry);
    if (value.isEmpty() || value.compare(kNoEntry, Qt::CaseInsensitive) == 0)
        return QString();
    return value;
}

// The profile functions run on the bytes read below the folder without a
// link (D45), and the result goes back once, into the folder that was read:
// no path is opened again after the check. The path is never cut to a
// fixed length (D5).
void listJournal(QStringList* entries)
{
    ReadFile file;
    if (!readBelow(KnownFolder::LocalAppData, kJournalFile, &file, nullptr))
        return;
    const QString section = QStringLiteral("NBNoteMRU");
    for (int i = 0; i < kJournalKeys; ++i) {
        const QString value = journalValue(file.data, section, i);
        if (value.isNull())
            break;
        entries->append(value);
    }
}

void cleanJournal(WipeProgressSink* sink)
{
    ReadFile file;
    if (!readBelow(KnownFolder::LocalAppData, kJournalFile, &file, sink))
        return;
    QByteArray text = file.data;
    const QString emptyText(QStringLiteral(""));
    for (const QString& section : {QStringLiteral("NBNoteMRU"), QStringLiteral("NBFolderMRU")}) {
        const bool folders = section == QLatin1String("NBFolderMRU");
        for (int i = 0; i < kJournalKeys; ++i) {
            const QString value = journalValue(text, section, i);
            if (value.isNull())
                break;
            platform::editProfileText(&text, section, QString::number(i), emptyText);
            // The section a folder entry names goes too; a name the format
            // cannot hold names no section of the file (the edit is refused).
            if (folders)
                platform::editProfileText(&text, value, QString(), QString());
        }
    }
    if (text != file.data)
        rewrite(file, text, sink);
}

}  // namespace

void findFileEntries(AppFile file, QStringList* entries)
{
    switch (file) {
        case AppFile::OpenOffice:
            forEachOpenOfficeFile(nullptr, [entries](const ReadFile& found) {
                QDomDocument doc;
                if (parseXml(found.data, &doc))
                    listOpenOffice(doc, entries);
            });
            return;
        case AppFile::QuickTime: {
            ReadFile found;
            QDomDocument doc;
            QDomNode key, array;
            if (!readBelow(KnownFolder::LocalAppData, kQuickTimeFile, &found, nullptr) || !parseXml(found.data, &doc) ||
                !findQuickTimeList(doc, &key, &array))
                return;
            for (QDomNode child = array.firstChild(); !child.isNull(); child = child.nextSibling()) {
                const QString text = child.toElement().text();
                if (text.contains(QLatin1String(":\\")))
                    entries->append(text);
            }
            return;
        }
        case AppFile::Vlc: {
            ReadFile found;
            if (readBelow(KnownFolder::RoamingAppData, kVlcFile, &found, nullptr))
                listVlc(found.data, entries);
            return;
        }
        case AppFile::Journal:
            listJournal(entries);
            return;
        case AppFile::None:
            return;
    }
}

void cleanAppFile(AppFile file, WipeProgressSink* sink)
{
    switch (file) {
        case AppFile::OpenOffice:
            forEachOpenOfficeFile(sink, [sink](const ReadFile& found) { cleanOpenOffice(found, sink); });
            return;
        case AppFile::QuickTime: {
            ReadFile found;
            if (readBelow(KnownFolder::LocalAppData, kQuickTimeFile, &found, sink))
                cleanQuickTime(found, sink);
            return;
        }
        case AppFile::Vlc: {
            ReadFile found;
            QByteArray cleaned;
            if (readBelow(KnownFolder::RoamingAppData, kVlcFile, &found, sink) &&
                withoutRecentsSection(found.data, &cleaned))
                rewrite(found, cleaned, sink);
            return;
        }
        case AppFile::Journal:
            cleanJournal(sink);
            return;
        case AppFile::None:
            return;
    }
}

}  // namespace apptraces
