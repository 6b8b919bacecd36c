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

#include <cstring>

namespace platform {

namespace {

// One writer at a time inside the process; the index belongs to it alone.
QMutex g_indexMutex;

QList<UrlCacheEntry> readIndex()
{
    QList<UrlCacheEntry> entries;
    QFile file(urlCacheIndexPath());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return entries;
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        UrlCacheEntry entry;
        entry.sourceUrl = object.value(QLatin1String("url")).toString();
        entry.localFile = object.value(QLatin1String("file")).toString();
        entry.type = win::DWORD(object.value(QLatin1String("type")).toInteger(win::NORMAL_CACHE_ENTRY));
        if (!entry.sourceUrl.isEmpty())
            entries.append(entry);
    }
    return entries;
}

bool writeIndex(const QList<UrlCacheEntry>& entries)
{
    const QString path = urlCacheIndexPath();
    if (path.isEmpty() || !makePrivateFolder(QFileInfo(path).path()))
        return false;
    QJsonArray array;
    for (const UrlCacheEntry& entry : entries) {
        QJsonObject object;
        object.insert(QLatin1String("url"), entry.sourceUrl);
        if (!entry.localFile.isEmpty())
            object.insert(QLatin1String("file"), entry.localFile);
        object.insert(QLatin1String("type"), qint64(entry.type));
        array.append(object);
    }
    return replaceFileAtomically(path, QJsonDocument(array).toJson()) == 0;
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
    const QString path = urlCacheIndexPath();
    if (path.isEmpty())
        return UrlCacheIndexState::Missing;
    QMutexLocker lock(&g_indexMutex);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return UrlCacheIndexState::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return UrlCacheIndexState::Unreadable;
    const QByteArray bytes = file.readAll();
    // An empty file holds nothing to hide.
    if (bytes.trimmed().isEmpty())
        return UrlCacheIndexState::Readable;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError && document.isArray() ? UrlCacheIndexState::Readable
                                                                         : UrlCacheIndexState::Unreadable;
}

QList<UrlCacheEntry> urlCacheEntries()
{
    QMutexLocker lock(&g_indexMutex);
    return readIndex();
}

bool addUrlCacheEntry(const UrlCacheEntry& entry)
{
    QMutexLocker lock(&g_indexMutex);
    QList<UrlCacheEntry> entries = readIndex();
    for (UrlCacheEntry& existing : entries) {
        if (existing.sourceUrl == entry.sourceUrl) {
            existing = entry;
            return writeIndex(entries);
        }
    }
    entries.append(entry);
    return writeIndex(entries);
}

bool removeUrlCacheEntries(win::DWORD typeFlags)
{
    QMutexLocker lock(&g_indexMutex);
    QList<UrlCacheEntry> entries = readIndex();
    const qsizetype before = entries.size();
    entries.removeIf([typeFlags](const UrlCacheEntry& entry) { return (entry.type & typeFlags) != 0; });
    return entries.size() == before || writeIndex(entries);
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
    QMutexLocker lock(&platform::g_indexMutex);
    QList<platform::UrlCacheEntry> entries = platform::readIndex();
    const qsizetype before = entries.size();
    entries.removeIf([&url](const platform::UrlCacheEntry& entry) { return entry.sourceUrl == url; });
    if (entries.size() == before) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    if (!platform::writeIndex(entries)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

}  // namespace win
