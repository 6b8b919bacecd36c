// The application traces in the registry that are more than a row (the
// program lookups beyond a recipe are in AppSpecialLookups.cpp).
//
// Values are visited by their own names: the settings object lists a "\"
// inside a value name as "/" and the default value as ".", so the listed
// name decides the filters and the order, while the registry is asked about
// the name itself. Binary data is parsed within the size the read returned
// (D17). No file named by the data is touched (D15).

#include "engine/AppTraces.h"

#include "core/SystemUtils.h"
#include "platform/Registry.h"
#include "platform/RegistrySettings.h"
#include "platform/RegistryText.h"

#include <QList>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <vector>

using namespace win;
using platform::RegistrySettings;

namespace apptraces {
namespace {

const QString kUserRoot = QStringLiteral("HKEY_CURRENT_USER\\");

const QString kUserOffice = QStringLiteral("Software\\Microsoft\\Office");
const QString kAdobeVersions = QStringLiteral("Software\\Adobe\\Acrobat Reader\\");
const QString kRealPlayer = QStringLiteral("Software\\RealNetworks\\RealPlayer");
const QString kUltraIso = QStringLiteral("SOFTWARE\\EasyBoot Systems\\UltraISO");
const QString kDvdMaker = QStringLiteral("Software\\Microsoft\\Microsoft DVD Wizard Settings");
const QString kMediaPlayerClassic = QStringLiteral("Software\\Tovrik\\Media Player Classic");

// One Office application: where its recent files lie below a version key.
struct OfficeApp
{
    RegistrySpecial special;
    const char* listKey;  // below HKCU\Software\Microsoft\Office\<version>
};

const OfficeApp kOfficeApps[] = {
    {RegistrySpecial::MicrosoftAccess, "Access\\File MRU"},
    {RegistrySpecial::MicrosoftExcel, "Excel\\File MRU"},
    {RegistrySpecial::MicrosoftPowerpoint, "Powerpoint\\File MRU"},
    {RegistrySpecial::MicrosoftWord, "Word\\File MRU"},
    {RegistrySpecial::MicrosoftExcelViewer, "Excel Viewer\\Viewer File MRU"},
};

const OfficeApp* officeApp(RegistrySpecial special)
{
    for (const OfficeApp& app : kOfficeApps) {
        if (app.special == special)
            return &app;
    }
    return nullptr;
}

QString joinKey(const QString& key, const QString& sub)
{
    if (key.isEmpty())
        return sub;
    return sub.isEmpty() ? key : key + QLatin1Char('\\') + sub;
}

// Listed text and the registry's own trade "\" and "/".
QString swapSeparators(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\\'))
            c = QLatin1Char('/');
        else if (c == QLatin1Char('/'))
            c = QLatin1Char('\\');
    }
    return text;
}

// One value, by its own name, with the path the settings object lists it
// under relative to the key that was listed.
struct Value
{
    HKEY root = nullptr;
    QString subKey;  // the key that holds the value, below root
    QString name;    // its own name ("" for the default value)
    QString listed;  // e.g. "Sub/Item 1", "." for the default value
};

class OpenKey
{
public:
    OpenKey(HKEY root, const QString& subKey, REGSAM sam) { m_rc = RegOpenKeyExW(root, subKey, 0, sam, &m_key); }
    ~OpenKey()
    {
        if (m_rc == ERROR_SUCCESS)
            RegCloseKey(m_key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    bool isOpen() const { return m_rc == ERROR_SUCCESS; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
    LONG m_rc = ERROR_INVALID_HANDLE;
};

// The own names of a key's values, or of its subkeys, in enumeration order.
QStringList enumerate(HKEY key, bool subkeys)
{
    QStringList names;
    DWORD longestKey = 0;
    DWORD longestValue = 0;
    if (RegQueryInfoKeyW(key, nullptr, &longestKey, nullptr, &longestValue, nullptr) != ERROR_SUCCESS)
        return names;
    std::vector<WCHAR> buffer(std::size_t(subkeys ? longestKey : longestValue) + 1);
    for (DWORD i = 0;; ++i) {
        DWORD chars = DWORD(buffer.size());
        const LONG rc = subkeys ? RegEnumKeyExW(key, i, buffer.data(), &chars)
                                : RegEnumValueW(key, i, buffer.data(), &chars, nullptr, nullptr, nullptr);
        if (rc == ERROR_SUCCESS)
            names << QString::fromUtf16(buffer.data(), qsizetype(chars));
        else if (rc != ERROR_MORE_DATA)  // a name that grew meanwhile is passed over
            break;
    }
    return names;
}

// The values of root\subKey (with those of all its subkeys when `deep`),
// in the order the settings object lists them.
QList<Value> listValues(HKEY root, const QString& subKey, bool deep)
{
    QList<Value> values;
    // The listing shows a subkey path with "/" between names and, inside a
    // name, a "\" as "/" and a "/" as "\": the whole path swapped at once.
    auto walk = [&](auto&& self, const QString& relative) -> void {
        const QString key = joinKey(subKey, relative);
        const OpenKey open(root, key, KEY_READ);
        if (!open.isOpen())
            return;
        for (const QString& name : enumerate(open.get(), false)) {
            const QString listedName = name.isEmpty() ? QStringLiteral(".") : name;
            values << Value{root, key, name, swapSeparators(joinKey(relative, listedName))};
        }
        if (!deep)
            return;
        for (const QString& sub : enumerate(open.get(), true))
            self(self, joinKey(relative, sub));
    };
    walk(walk, QString());
    std::stable_sort(values.begin(), values.end(), [](const Value& a, const Value& b) { return a.listed < b.listed; });
    return values;
}

// The settings object's view of the data: REG_SZ up to its first NUL,
// numbers as numbers, binary data as bytes.
QVariant toVariant(DWORD type, const std::vector<BYTE>& data)
{
    auto unit = [&](std::size_t i) { return qFromLittleEndian<quint16>(data.data() + 2 * i); };
    const std::size_t units = data.size() / 2;
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ: {
            QString text;
            for (std::size_t i = 0; i < units && unit(i) != 0; ++i)
                text.append(QChar(unit(i)));
            return text;
        }
        case REG_MULTI_SZ: {
            QStringList list;
            QString current;
            for (std::size_t i = 0; i < units; ++i) {
                if (unit(i) != 0) {
                    current.append(QChar(unit(i)));
                    continue;
                }
                if (current.isEmpty())
                    break;
                list << current;
                current.clear();
            }
            if (!current.isEmpty())
                list << current;
            return list;
        }
        case REG_DWORD:
        case REG_QWORD: {
            quint64 number = 0;
            const std::size_t width = type == REG_DWORD ? 4 : 8;
            for (std::size_t i = 0; i < width && i < data.size(); ++i)
                number |= quint64(data[i]) << (8 * i);
            return type == REG_DWORD ? QVariant(qint32(quint32(number))) : QVariant(qint64(number));
        }
        default:
            return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    }
}

// A value's data as text, as the settings object gives it; empty when the
// value cannot be read.
QString valueText(const Value& value)
{
    const OpenKey open(value.root, value.subKey, KEY_QUERY_VALUE);
    if (!open.isOpen())
        return QString();
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(open.get(), value.name, &type, nullptr, &size) != ERROR_SUCCESS)
        return QString();
    std::vector<BYTE> data;
    LONG rc = ERROR_MORE_DATA;
    while (rc == ERROR_MORE_DATA) {  // the value may grow between the calls
        data.resize(std::size_t(size) + 1);
        rc = RegQueryValueExW(open.get(), value.name, &type, data.data(), &size);
    }
    if (rc != ERROR_SUCCESS)
        return QString();
    data.resize(size);
    return toVariant(type, data).toString();
}

// Writes the empty text over a value (REG_SZ, as the settings object empties
// one); a key that is gone is not created again.
void emptyValue(const Value& value)
{
    const OpenKey open(value.root, value.subKey, KEY_SET_VALUE);
    if (!open.isOpen())
        return;
    const QByteArray empty = platform::registryUtf16(QString());
    RegSetValueExW(open.get(), value.name, REG_SZ, reinterpret_cast<const BYTE*>(empty.constData()),
                   DWORD(empty.size()));
}

// The text of a value read through a settings object on the key; empty
// when the key or the value is missing.
QString readText(const QString& keyPath, const QString& valueName)
{
    return RegistrySettings(keyPath).value(valueName).toString();
}

void deleteKeyWhenItExists(const QString& keyPath)
{
    if (regKeyExists(keyPath))
        RegistrySettings(keyPath).deleteKey();
}

// The names of the subkeys of an HKCU or HKLM key, in enumeration order.
QStringList subkeysOf(const QString& keyPath)
{
    QStringList names;
    regEnumSubkeys(keyPath, &names);
    return names;
}

// The version names of the Office family: every subkey of the user's
// Office key, in enumeration order.
QStringList officeVersions()
{
    return subkeysOf(kUserRoot + kUserOffice);
}

QString userOfficeKey(const QString& version, const char* below)
{
    return kUserOffice + QLatin1Char('\\') + version + QLatin1Char('\\') + QLatin1String(below);
}

QString adobeRecentFilesKey(int version)
{
    return kUserRoot + kAdobeVersions + QString::number(version) + QStringLiteral(".0\\AVGeneral\\cRecentFiles");
}

void findAdobeReader(QStringList* entries)
{
    for (int version = 8; version <= 11; ++version) {
        const QString key = adobeRecentFilesKey(version);
        if (!regKeyExists(key))
            continue;
        const RegistrySettings settings(key);
        for (const QString& group : settings.childGroups()) {
            if (!group.startsWith(QLatin1Char('c'), Qt::CaseSensitive))
                continue;
            QString text = settings.value(group + QStringLiteral("/tDIText")).toString();
            if (text.isEmpty())
                continue;
            if (text.startsWith(QLatin1Char('/')))
                text.remove(0, 1);
            *entries << text;
        }
    }
}

void cleanAdobeReader()
{
    for (int version = 8; version <= 11; ++version)
        deleteKeyWhenItExists(adobeRecentFilesKey(version));
}

void findOffice(const OfficeApp& app, QStringList* entries)
{
    for (const QString& version : officeVersions()) {
        const QString key = userOfficeKey(version, app.listKey);
        if (!regKeyExists(kUserRoot + key))
            continue;
        for (const Value& value : listValues(HKEY_CURRENT_USER, key, true)) {
            const QString text = valueText(value);
            if (text.isEmpty())
                continue;
            const qsizetype star = text.indexOf(QLatin1Char('*'));
            *entries << (star < 0 ? text : text.mid(star + 1));
        }
    }
}

// Every version the detector reads, not only some of them (D38).
void cleanOffice(const OfficeApp& app)
{
    for (const QString& version : officeVersions())
        deleteKeyWhenItExists(kUserRoot + userOfficeKey(version, app.listKey));
}

QString wordViewerDataKey(const QString& version)
{
    return userOfficeKey(version, "Wordview\\Data");
}

// The drive-letter texts of a settings record: a text starts two bytes
// before a ":" that has a "\" two bytes on and no zero byte two bytes
// further, and ends before its first unit below 32 or at the end of the
// data (a trailing odd byte is dropped). Nothing outside the data is read
// (D17).
void scanWordViewerRecord(const std::vector<BYTE>& data, QStringList* entries)
{
    const std::size_t size = data.size();
    std::size_t j = 0;
    while (j < size) {
        if (j < 2 || j + 4 >= size || data[j] != ':' || data[j + 2] != '\\' || data[j + 4] == 0) {
            ++j;
            continue;
        }
        std::size_t end = j - 2;
        QString text;
        while (end + 1 < size) {
            const quint16 unit = qFromLittleEndian<quint16>(data.data() + end);
            if (unit < 32)
                break;
            text.append(QChar(unit));
            end += 2;
        }
        *entries << text;
        // On after the text; a text that ends at once (a first unit below
        // 32) must not bring the scan back to where it was.
        j = std::max(end, j + 1);
    }
}

void findWordViewer(QStringList* entries)
{
    for (const QString& version : officeVersions()) {
        const QString key = wordViewerDataKey(version);
        DWORD largest = 0;
        if (regMaxValueSize(HKEY_CURRENT_USER, key, &largest) != ERROR_SUCCESS || largest == 0)
            continue;
        std::vector<BYTE> buffer(std::size_t(largest) + 1);
        DWORD size = largest;
        DWORD type = REG_NONE;
        if (regReadValue(HKEY_CURRENT_USER, key, QStringLiteral("Settings"), &type, buffer.data(), &size, false) !=
                ERROR_SUCCESS ||
            size > largest)
            continue;
        // Exactly the data: a scan that strays past it is seen by the sanitizer build.
        scanWordViewerRecord(std::vector<BYTE>(buffer.begin(), buffer.begin() + size), entries);
    }
}

// The whole settings record goes, not only its file list.
void cleanWordViewer()
{
    for (const QString& version : officeVersions()) {
        const QString key = wordViewerDataKey(version);
        if (regKeyExists(kUserRoot + key))
            regDeleteValue(HKEY_CURRENT_USER, key, QStringLiteral("Settings"));
    }
}

QString realPlayerPreferences(const QString& version)
{
    return kUserRoot + kRealPlayer + QLatin1Char('\\') + version + QStringLiteral("\\Preferences");
}

QStringList realPlayerClips(const QString& preferences)
{
    QStringList clips;
    regEnumSubkeys(preferences, &clips, QStringLiteral("MostRecentClips"));
    return clips;
}

void findRealPlayer(QStringList* entries)
{
    for (const QString& version : subkeysOf(kUserRoot + kRealPlayer)) {
        const QString preferences = realPlayerPreferences(version);
        for (const QString& clip : realPlayerClips(preferences))
            *entries << readText(preferences + QLatin1Char('\\') + clip, QStringLiteral("Default"));
    }
}

void cleanRealPlayer()
{
    for (const QString& version : subkeysOf(kUserRoot + kRealPlayer)) {
        const QString preferences = realPlayerPreferences(version);
        RegistrySettings settings(preferences);
        for (const QString& clip : realPlayerClips(preferences))
            settings.remove(clip);
    }
}

// The subkeys of the user's UltraISO key in name order, each with its
// values whose listed name is one character long.
struct UltraIsoGroup
{
    QString subKey;
    QList<Value> values;
};

QList<UltraIsoGroup> ultraIsoGroups()
{
    QList<UltraIsoGroup> groups;
    QStringList names = subkeysOf(kUserRoot + kUltraIso);
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        UltraIsoGroup group{joinKey(kUltraIso, name), {}};
        for (const Value& value : listValues(HKEY_CURRENT_USER, group.subKey, false)) {
            if (value.listed.size() == 1)
                group.values << value;
        }
        groups << group;
    }
    return groups;
}

void findUltraIso(QStringList* entries)
{
    for (const UltraIsoGroup& group : ultraIsoGroups()) {
        for (const Value& value : group.values)
            *entries << valueText(value);
    }
}

void cleanUltraIso()
{
    for (const UltraIsoGroup& group : ultraIsoGroups()) {
        for (const Value& value : group.values)
            regDeleteValue(HKEY_CURRENT_USER, value.subKey, value.name);
        // The reopen list, as a subkey with its contents or as a value.
        RegistrySettings(kUserRoot + group.subKey).remove(QStringLiteral("Reopen"));
    }
}

void cleanDvdMaker()
{
    for (const Value& value : listValues(HKEY_CURRENT_USER, kDvdMaker, true)) {
        if (value.listed.size() >= 4 && value.listed.startsWith(QLatin1String("MRU")))
            emptyValue(value);
        else if (value.listed.size() >= 7 && value.listed.startsWith(QLatin1String("Browse")) &&
                 value.subKey == kDvdMaker)
            regDeleteValue(HKEY_CURRENT_USER, kDvdMaker, value.name);
    }
}

void cleanMediaPlayerClassic()
{
    deleteKeyWhenItExists(kUserRoot + kMediaPlayerClassic + QStringLiteral("\\Recent File List"));
    const QString settings = kMediaPlayerClassic + QStringLiteral("\\Settings");
    for (const Value& value : listValues(HKEY_CURRENT_USER, settings, true)) {
        if (value.listed.size() >= 10 && value.listed.startsWith(QLatin1String("File Name")))
            emptyValue(value);
    }
}

}  // namespace

void findRegistrySpecial(RegistrySpecial special, QStringList* entries)
{
    if (const OfficeApp* app = officeApp(special)) {
        findOffice(*app, entries);
        return;
    }
    switch (special) {
        case RegistrySpecial::AdobeReader:
            findAdobeReader(entries);
            break;
        case RegistrySpecial::WordViewer:
            findWordViewer(entries);
            break;
        case RegistrySpecial::RealPlayer:
            findRealPlayer(entries);
            break;
        case RegistrySpecial::UltraIso:
            findUltraIso(entries);
            break;
        default:  // the Office family above; DvdMaker and MediaPlayerClassic are read by their rows
            break;
    }
}

void cleanRegistrySpecial(RegistrySpecial special)
{
    if (const OfficeApp* app = officeApp(special)) {
        cleanOffice(*app);
        return;
    }
    switch (special) {
        case RegistrySpecial::AdobeReader:
            cleanAdobeReader();
            break;
        case RegistrySpecial::WordViewer:
            cleanWordViewer();
            break;
        case RegistrySpecial::RealPlayer:
            cleanRealPlayer();
            break;
        case RegistrySpecial::UltraIso:
            cleanUltraIso();
            break;
        case RegistrySpecial::DvdMaker:
            cleanDvdMaker();
            break;
        case RegistrySpecial::MediaPlayerClassic:
            cleanMediaPlayerClassic();
            break;
        default:  // the Office family above
            break;
    }
}

}  // namespace apptraces
