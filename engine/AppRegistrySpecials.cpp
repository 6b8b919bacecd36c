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
#include "engine/AppPlugin.h"
#include "engine/RegistryValues.h"
#include "platform/Registry.h"
#include "platform/RegistrySettings.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <vector>

using namespace win;
using platform::RegistrySettings;
using regvalues::Value;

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

// The values of HKCU\subKey (with those of all its subkeys when `deep`),
// in the order the settings object lists them.
QList<Value> listValues(const QString& subKey, bool deep)
{
    if (deep)
        return regvalues::allValues(HKEY_CURRENT_USER, subKey);
    QList<Value> values;
    for (const QString& name : regvalues::valueNames(HKEY_CURRENT_USER, subKey))
        values.append({subKey, name, regvalues::listedName(name)});
    return values;
}

QString valueText(const Value& value)
{
    return regvalues::valueText(HKEY_CURRENT_USER, value.subKey, value.name);
}

void emptyValue(const Value& value)
{
    regvalues::emptyValue(HKEY_CURRENT_USER, value.subKey, value.name);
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
        for (const Value& value : listValues(key, true)) {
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
        std::vector<BYTE> data;
        if (regvalues::readData(HKEY_CURRENT_USER, key, QStringLiteral("Settings"), largest, false, &data))
            scanWordViewerRecord(data, entries);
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
            *entries << AppPlugin::readRegistryString(preferences + QLatin1Char('\\') + clip,
                                                      QStringLiteral("Default"));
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
        UltraIsoGroup group{regvalues::joinKey(kUltraIso, name), {}};
        for (const Value& value : listValues(group.subKey, false)) {
            // Names are taken as the settings object lists them, so the default value, listed ".", is one of them.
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

// The "MRU" values are the row's own (emptied by it); these go as well.
void deleteDvdMakerBrowseValues()
{
    for (const QString& name : regvalues::valueNames(HKEY_CURRENT_USER, kDvdMaker)) {
        const QString listed = regvalues::listedName(name);
        if (listed.size() >= 7 && listed.startsWith(QLatin1String("Browse")))
            regDeleteValue(HKEY_CURRENT_USER, kDvdMaker, name);
    }
}

// The recent-file list key is the row's own (deleted by it); the player
// keeps the last files in its settings too.
void emptyMediaPlayerClassicFileNames()
{
    for (const Value& value : listValues(kMediaPlayerClassic + QStringLiteral("\\Settings"), true)) {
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
        default:  // None, and the Office family above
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
        default:  // None, and the Office family above
            break;
    }
}

void runCleanStep(CleanStep step)
{
    switch (step) {
        case CleanStep::None:
            break;
        case CleanStep::DvdMakerBrowse:
            deleteDvdMakerBrowseValues();
            break;
        case CleanStep::MediaPlayerClassicSettings:
            emptyMediaPlayerClassicFileNames();
            break;
    }
}

}  // namespace apptraces
