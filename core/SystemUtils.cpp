/*
 * Thin wrappers over platform facts, Win32 registry calls, file information and a Qt DOM tree.
 * Each registry helper opens its key with only the access it needs, makes one call and closes the
 * key before returning the call's code. The DOM helpers share a non-recursive pre-order walk:
 * findXmlElement steps with nextXmlNode and tests each node with nodeMatches, which reads
 * attributes through xmlAttributeValue.
 */
#include "core/SystemUtils.h"

#include "platform/SystemFacts.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QFileInfo>

#include <vector>

using namespace win;

bool isElevatedAdmin() { return platform::isElevated(); }

bool needsAdminRights(const QString& itemName)
{
    static const char* const names[] = {
        "Application Compatibility Cache", "Font Cache", "WPF Font Cache", ".NET Framework Logs",
        "System Temporary Files",
    };
    if (itemName.isEmpty())
        return false;
    for (const char* name : names) {
        if (itemName == QLatin1String(name))
            return true;
    }
    return false;
}

quint64 tickCount64()
{
    if (platform::hasTickCount64())
        return platform::tickCount64();
    return quint64(platform::tickCount());
}

LONG regMaxValueSize(HKEY root, const QString& subKey, DWORD* size)
{
    HKEY key = nullptr;
    // Only query rights are asked for; when the open fails its error code is returned and *size is
    // left untouched.
    LONG rc = RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, size);
    RegCloseKey(key);
    return rc;
}

LONG regReadValue(HKEY root, const QString& subKey, const QString& valueName, DWORD* type, BYTE* data, DWORD* size,
                  bool view64)
{
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE | (view64 ? KEY_WOW64_64KEY : 0), &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegQueryValueExW(key, valueName, type, data, size);
    RegCloseKey(key);
    return rc;
}

LONG regDeleteValue(HKEY root, const QString& subKey, const QString& valueName)
{
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(root, subKey, 0, KEY_SET_VALUE, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegDeleteValueW(key, valueName);
    RegCloseKey(key);
    return rc;
}

namespace {

// Splits "HKEY_CURRENT_USER\sub" or "HKEY_LOCAL_MACHINE\sub"; false for any
// other root, the short names included, and for a root with nothing after it.
bool splitKeyPath(const QString& keyPath, HKEY* root, QString* subKey)
{
    static const QString cu = QStringLiteral("HKEY_CURRENT_USER\\");
    static const QString lm = QStringLiteral("HKEY_LOCAL_MACHINE\\");
    // Each minimum length is the prefix plus one: "HKEY_CURRENT_USER\" has 18 characters and
    // "HKEY_LOCAL_MACHINE\" 19, so a path that ends at the backslash fails both tests.
    if (keyPath.size() >= 19 && keyPath.startsWith(cu, Qt::CaseInsensitive)) {
        *root = HKEY_CURRENT_USER;
        *subKey = keyPath.mid(cu.size());
        return true;
    }
    if (keyPath.size() >= 20 && keyPath.startsWith(lm, Qt::CaseInsensitive)) {
        *root = HKEY_LOCAL_MACHINE;
        *subKey = keyPath.mid(lm.size());
        return true;
    }
    return false;
}

}  // namespace

bool regKeyExists(const QString& keyPath)
{
    HKEY root = nullptr;
    QString subKey;
    if (!splitKeyPath(keyPath, &root, &subKey))
        return false;
    HKEY key = nullptr;
    // Existence is tested by opening with query rights, so a key the caller may not read also
    // counts as missing.
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

int regEnumSubkeys(const QString& keyPath, QStringList* out, const QString& prefix)
{
    HKEY root = nullptr;
    QString subKey;
    if (!out || !splitKeyPath(keyPath, &root, &subKey))
        return 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return int(out->size());
    DWORD count = 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyW(key, &count, &longest, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        std::vector<WCHAR> buffer(size_t(longest) + 1);
        for (DWORD i = 0; i < count; ++i) {
            // longest counts characters without the terminator, so the extra slot fits every name
            // the count reported; chars is reset each pass because RegEnumKeyExW overwrites it
            // with the name's length.
            DWORD chars = DWORD(buffer.size());
            if (RegEnumKeyExW(key, i, buffer.data(), &chars) != ERROR_SUCCESS)
                continue;
            const QString name = QString::fromUtf16(buffer.data(), qsizetype(chars));
            if (!name.isEmpty() && (prefix.isNull() || name.startsWith(prefix, Qt::CaseInsensitive)))
                out->append(name);
        }
    }
    RegCloseKey(key);
    return int(out->size());
}

bool isWow64() { return platform::isWow64Process(); }

LONG regDeleteKey64(HKEY root, const QString& subKey, REGSAM viewFlags, DWORD reserved)
{
    // The 1 returned here is non-zero, so a caller testing against ERROR_SUCCESS treats it as a
    // failure.
    if (!platform::hasRegDeleteKeyEx())
        return 1;
    return RegDeleteKeyExW(root, subKey, viewFlags, reserved);
}

bool fileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // isSymLink is checked too because exists follows the link, so a link whose target is gone
    // would otherwise count as missing.
    return info.exists() || info.isSymLink();
}

quint32 getFileSize(const QString& path)
{
    if (path.isEmpty())
        return 0;
    // Folders and links have no size of their own on Windows (a link is
    // reported, not followed).
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return 0;
    // The mask keeps the low 32 bits: a file of 5,368,709,120 bytes gives 1,073,741,824.
    return quint32(quint64(info.size()) & 0xFFFFFFFFu);
}

namespace {

bool nodeMatches(const QDomNode& node, const QString& tag, const QString& attrName, const QString& attrValue,
                 const QString& text)
{
    // An empty tag matches nothing, so findXmlElement with an empty tag walks the whole tree and
    // returns false.
    if (tag.isEmpty() || node.nodeName() != tag)
        return false;
    if (!text.isNull() && node.toElement().text() != text)
        return false;
    if (attrName.isNull())
        return true;
    QString value;
    return xmlAttributeValue(node, attrName, &value) && (attrValue.isNull() || value == attrValue);
}

}  // namespace

QDomNode nextXmlNode(const QDomNode& node, const QDomNode& top, bool intoChildren)
{
    if (intoChildren && node.hasChildNodes())
        return node.firstChild();
    // Climbing stops at top, so the walk never leaves top's subtree; when node is top itself and
    // has no children, null comes back at once.
    for (QDomNode at = node; !at.isNull() && at != top; at = at.parentNode()) {
        const QDomNode sibling = at.nextSibling();
        if (!sibling.isNull())
            return sibling;
    }
    return QDomNode();
}

bool findXmlElement(const QDomNode& node, const QString& tag, QDomNode* result, const QString& attrName,
                    const QString& attrValue, const QString& text)
{
    // The walk starts at node and uses node as top, so only node and its descendants are searched,
    // never its siblings.
    for (QDomNode at = node; !at.isNull(); at = nextXmlNode(at, node)) {
        if (nodeMatches(at, tag, attrName, attrValue, text)) {
            if (result)
                *result = at;
            return true;
        }
    }
    return false;
}

bool xmlAttributeValue(const QDomNode& node, const QString& name, QString* value)
{
    if (name.isEmpty())
        return false;
    // By name, not by index: the map's item(i) walks its entries from the
    // first, so a walk by index grows with the square of the attributes.
    // A parsed element holds each name once.
    const QDomNode attr = node.attributes().namedItem(name);
    if (attr.isNull())
        return false;
    if (value)
        *value = attr.nodeValue();
    return true;
}
