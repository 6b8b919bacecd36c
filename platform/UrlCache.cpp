#include "platform/UrlCache.h"

#include "platform/AtomicReplace.h"
#include "platform/KnownFolders.h"
#include "platform/LastError.h"
#include "platform/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <cstring>

namespace platform {

namespace {

// One writer at a time inside the process; the index belongs to it alone.
QMutex g_indexMutex;

// The index as read: the entries the program may use, and the file's array
// as it stands, so that a rewrite keeps what the reader refused.
struct Index
{
    enum class State { Missing, Read, Unreadable } state = State::Missing;
    QJsonArray array;
    QList<UrlCacheEntry> entries;
    QList<qsizetype> places;  // each entry's place in array
    QStringList problems;     // why the index or an entry was refused
};

// Why an entry is refused, or null text for one that is used. Callers hand
// the names on as NUL-terminated text, so a name holding NUL would reach
// them shortened, as another entry's or another file's name.
QString entryFault(const QJsonValue& value, UrlCacheEntry* entry)
{
    if (!value.isObject())
        return QStringLiteral("not an object");
    const QJsonObject object = value.toObject();
    const QJsonValue url = object.value(QLatin1String("url"));
    const QJsonValue file = object.value(QLatin1String("file"));
    const QJsonValue type = object.value(QLatin1String("type"));
    if (!url.isString() || url.toString().isEmpty())
        return QStringLiteral("no source URL name");
    if (!file.isUndefined() && !file.isString())
        return QStringLiteral("a local file name that is no text");
    entry->sourceUrl = url.toString();
    entry->localFile = file.toString();
    if (entry->sourceUrl.contains(QChar(0)) || entry->localFile.contains(QChar(0)))
        return QStringLiteral("a name holding NUL");
    if (!type.isUndefined()) {
        const qint64 flags = type.toInteger(-1);
        if (flags < 0 || flags > qint64(0xFFFFFFFF))
            return QStringLiteral("type flags that are no 32-bit number");
        entry->type = win::DWORD(flags);
    }
    return QString();
}

Index readIndex()
{
    Index index;
    const QString path = urlCacheIndexPath();
    if (path.isEmpty())
        return index;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return index;
    index.state = Index::State::Unreadable;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        index.problems << QStringLiteral("the index cannot be opened");
        return index;
    }
    const QByteArray bytes = file.readAll();
    // An empty file holds nothing to hide.
    if (bytes.trimmed().isEmpty()) {
        index.state = Index::State::Read;
        return index;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        index.problems << QStringLiteral("the index is no JSON array");
        return index;
    }
    index.state = Index::State::Read;
    index.array = document.array();
    for (qsizetype i = 0; i < index.array.size(); ++i) {
        UrlCacheEntry entry;
        const QString fault = entryFault(index.array.at(i), &entry);
        if (!fault.isNull()) {
            index.problems << QStringLiteral("entry %1 refused: %2").arg(i + 1).arg(fault);
            continue;
        }
        index.entries.append(entry);
        index.places.append(i);
    }
    return index;
}

QJsonObject entryObject(const UrlCacheEntry& entry)
{
    QJsonObject object;
    object.insert(QLatin1String("url"), entry.sourceUrl);
    if (!entry.localFile.isEmpty())
        object.insert(QLatin1String("file"), entry.localFile);
    object.insert(QLatin1String("type"), qint64(entry.type));
    return object;
}

// Writes the array back; an index that could not be read is never written
// over (what it holds would be lost).
bool writeIndex(const Index& index)
{
    const QString path = urlCacheIndexPath();
    if (index.state == Index::State::Unreadable || path.isEmpty() || !makePrivateFolder(QFileInfo(path).path()))
        return false;
    return replaceFileAtomically(path, QJsonDocument(index.array).toJson()) == 0;
}

// Takes out of the array every entry that matches; false when none did.
// The array is built anew rather than cut entry by entry, each cut moving
// every entry after it: a clean removes thousands. What the reader refused
// stays where it stood. The entries and their places no longer match the
// array afterwards; it is meant to be written.
template <typename Match>
bool removeEntries(Index& index, Match match)
{
    QJsonArray kept;
    bool any = false;
    qsizetype next = 0;  // the next used entry, in array order
    for (qsizetype i = 0; i < index.array.size(); ++i) {
        if (next < index.places.size() && index.places.at(next) == i) {
            const bool gone = match(index.entries.at(next++));
            any = any || gone;
            if (gone)
                continue;
        }
        kept.append(index.array.at(i));
    }
    if (any)
        index.array = kept;
    return any;
}

enum class Removal { Done, NoneMatched, NotWritten };

// Removes the matching entries with one read and one write of the index.
template <typename Match>
Removal removeMatching(Match match)
{
    QMutexLocker lock(&g_indexMutex);
    Index index = readIndex();
    if (!removeEntries(index, match))
        return Removal::NoneMatched;
    return writeIndex(index) ? Removal::Done : Removal::NotWritten;
}

QString textOf(const win::WCHAR* text)
{
    if (!text)
        return QString();
    const win::WCHAR* end = text;
    while (*end)
        ++end;
    return QString(reinterpret_cast<const QChar*>(text), qsizetype(end - text));
}

struct Enumeration
{
    QList<UrlCacheEntry> entries;
    int next = 0;
};

// The bytes an entry takes in the caller's buffer: the record, then its
// texts, each with its NUL.
win::DWORD sizeNeeded(const UrlCacheEntry& entry)
{
    qsizetype bytes = qsizetype(sizeof(win::UrlCacheEntryInfo)) + (entry.sourceUrl.size() + 1) * 2;
    if (!entry.localFile.isEmpty())
        bytes += (entry.localFile.size() + 1) * 2;
    return win::DWORD(bytes);
}

win::WCHAR* placeText(char** cursor, const QString& text)
{
    auto* start = reinterpret_cast<win::WCHAR*>(*cursor);
    std::memcpy(start, text.utf16(), size_t(text.size()) * 2);
    start[text.size()] = 0;
    *cursor += (text.size() + 1) * 2;
    return start;
}

// Hands out the enumeration's next entry, or tells why not; the entry is
// passed only once it fitted.
bool handOut(Enumeration* enumeration, win::UrlCacheEntryInfo* info, win::DWORD* size)
{
    if (!size) {
        win::SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    if (enumeration->next >= enumeration->entries.size()) {
        win::SetLastError(win::ERROR_NO_MORE_ITEMS);
        return false;
    }
    const UrlCacheEntry& entry = enumeration->entries.at(enumeration->next);
    const win::DWORD needed = sizeNeeded(entry);
    if (!info || *size < needed) {
        *size = needed;
        win::SetLastError(win::ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    char* cursor = reinterpret_cast<char*>(info) + sizeof(win::UrlCacheEntryInfo);
    info->structSize = win::DWORD(sizeof(win::UrlCacheEntryInfo));
    info->cacheEntryType = entry.type;
    info->sourceUrlName = placeText(&cursor, entry.sourceUrl);
    info->localFileName = entry.localFile.isEmpty() ? nullptr : placeText(&cursor, entry.localFile);
    *size = needed;
    ++enumeration->next;
    win::SetLastError(win::ERROR_SUCCESS);
    return true;
}

}  // namespace

QString urlCacheIndexPath()
{
    const QString local = knownFolderPath(KnownFolder::LocalAppData);
    return local.isEmpty() ? QString() : local + QStringLiteral("/Microsoft/Windows/UrlCache.json");
}

UrlCacheIndexState urlCacheIndexState()
{
    QMutexLocker lock(&g_indexMutex);
    const Index index = readIndex();
    if (index.state == Index::State::Missing)
        return UrlCacheIndexState::Missing;
    return index.problems.isEmpty() ? UrlCacheIndexState::Readable : UrlCacheIndexState::Unreadable;
}

QStringList urlCacheIndexProblems()
{
    QMutexLocker lock(&g_indexMutex);
    return readIndex().problems;
}

QList<UrlCacheEntry> urlCacheEntries()
{
    QMutexLocker lock(&g_indexMutex);
    return readIndex().entries;
}

bool addUrlCacheEntry(const UrlCacheEntry& entry)
{
    QMutexLocker lock(&g_indexMutex);
    Index index = readIndex();
    for (qsizetype i = 0; i < index.entries.size(); ++i) {
        if (index.entries.at(i).sourceUrl == entry.sourceUrl) {
            index.array.replace(index.places.at(i), entryObject(entry));
            return writeIndex(index);
        }
    }
    index.array.append(entryObject(entry));
    return writeIndex(index);
}

bool removeUrlCacheEntries(win::DWORD typeFlags)
{
    return removeMatching([typeFlags](const UrlCacheEntry& entry) { return (entry.type & typeFlags) != 0; }) !=
           Removal::NotWritten;
}

bool deleteUrlCacheEntries(const QStringList& sourceUrlNames)
{
    if (sourceUrlNames.isEmpty())
        return true;
    const QSet<QString> names(sourceUrlNames.cbegin(), sourceUrlNames.cend());
    if (removeMatching([&names](const UrlCacheEntry& entry) { return names.contains(entry.sourceUrl); }) ==
        Removal::NotWritten) {
        win::SetLastError(win::ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

}  // namespace platform

namespace win {

HANDLE FindFirstUrlCacheEntryW(const WCHAR* searchPattern, UrlCacheEntryInfo* entry, DWORD* size)
{
    const QString pattern = platform::textOf(searchPattern);
    auto* enumeration = new platform::Enumeration;
    for (const platform::UrlCacheEntry& cached : platform::urlCacheEntries()) {
        if (cached.sourceUrl.startsWith(pattern))
            enumeration->entries.append(cached);
    }
    if (!platform::handOut(enumeration, entry, size)) {
        delete enumeration;
        return nullptr;
    }
    return enumeration;
}

bool FindNextUrlCacheEntryW(HANDLE enumeration, UrlCacheEntryInfo* entry, DWORD* size)
{
    if (!enumeration) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return platform::handOut(static_cast<platform::Enumeration*>(enumeration), entry, size);
}

bool FindCloseUrlCache(HANDLE enumeration)
{
    if (!enumeration) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    delete static_cast<platform::Enumeration*>(enumeration);
    return true;
}

bool DeleteUrlCacheEntryW(const WCHAR* sourceUrlName)
{
    const QString url = platform::textOf(sourceUrlName);
    switch (platform::removeMatching([&url](const platform::UrlCacheEntry& entry) { return entry.sourceUrl == url; })) {
        case platform::Removal::Done:
            return true;
        case platform::Removal::NoneMatched:
            SetLastError(ERROR_FILE_NOT_FOUND);
            return false;
        case platform::Removal::NotWritten:
            break;
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

}  // namespace win
