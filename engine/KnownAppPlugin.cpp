// The known applications as one table: per application where its traces
// live and which of them are taken, how its program is found and what its
// clean does, each from a short closed list. What does not fit a row is a
// named special (engine/AppTraces.h). The detector and the cleaner find a
// row's values through the same code (select()); only the last step differs.
// No cleaner deletes a file (D15).

#include "engine/KnownAppPlugin.h"

#include "core/SystemUtils.h"
#include "core/WipingThread.h"
#include "engine/AppProgramLookup.h"
#include "engine/AppTraces.h"
#include "engine/DirectLogSink.h"
#include "engine/RegistryValues.h"
#include "engine/RunLog.h"
#include "platform/Registry.h"

#include <array>
#include <iterator>

using namespace win;
using apptraces::AppFile;
using apptraces::CleanStep;
using namespace applookup;
using apptraces::RegistrySpecial;

namespace {

// Up to four texts that a "%1" of a row's key stands for, one after the
// other; unused places are null.
using Variants = std::array<const char*, 4>;

// How a value name is tested. Names are the listed ones ("." for the default
// value, "sub/name" for a value below the key), compared case-sensitively.
enum class NameTest {
    Any,
    Begins,        // begins with the text
    DoesNotBegin,  // does not begin with the text
    IsNot,         // is anything but the text
};

// Which values of a key a row takes.
struct Selection
{
    // The values of the key and of every key below it, or the key's own.
    bool allValues;
    NameTest test;
    const char* text;
    // Shorter names are passed over (so a name equal to a prefix).
    int minLength;
    // For the list only: names ending so are not listed, yet the clean takes
    // them with the others (D38).
    const char* unlistedEnding;
    // For the list only: empty data is not listed, yet the clean takes it.
    bool nonEmpty;
};

constexpr Selection directBeginning(const char* prefix)
{
    return {false, NameTest::Begins, prefix, 0, nullptr, false};
}
// "." is the default value's listed name: these rows leave it alone.
constexpr Selection directNotBeginning(const char* prefix)
{
    return {false, NameTest::DoesNotBegin, prefix, 0, nullptr, false};
}
constexpr Selection allOfThem()
{
    return {true, NameTest::Any, nullptr, 0, nullptr, false};
}
constexpr Selection allExcept(const char* name)
{
    return {true, NameTest::IsNot, name, 0, nullptr, false};
}
// Names longer than the prefix, with data to show.
constexpr Selection allNumbered(const char* prefix, int minLength)
{
    return {true, NameTest::Begins, prefix, minLength, nullptr, true};
}
constexpr Selection directBeginningUnlisting(const char* prefix, const char* ending)
{
    return {false, NameTest::Begins, prefix, 0, ending, false};
}

// Where a row's entries come from.
enum class Source {
    Key,              // the selected values of the row's key (each variant in turn)
    RegistrySpecial,  // a named special reading
    File,             // a file of the profile
};

struct Traces
{
    Source source;
    // Below HKEY_CURRENT_USER; "%1" stands for each variant (or pass).
    const char* key;
    Variants variants;
    // The variants are the detector's and cleaner's passes, the program
    // lookup included (its key's "%1" too), rather than keys of one pass.
    bool passes;
    Selection selection;
    RegistrySpecial special;
    AppFile file;
    // What the clean does after the row's own action.
    CleanStep then;
};

constexpr Selection kNoSelection = {false, NameTest::Any, nullptr, 0, nullptr, false};

constexpr Traces keyValues(const char* key, Selection selection)
{
    return {Source::Key, key, {}, false, selection, RegistrySpecial::None, AppFile::None, CleanStep::None};
}
// Listed from the row's key; the clean goes on beyond it.
constexpr Traces keyValuesThen(const char* key, Selection selection, CleanStep then)
{
    return {Source::Key, key, {}, false, selection, RegistrySpecial::None, AppFile::None, then};
}
constexpr Traces keysValues(const char* key, Variants variants, Selection selection)
{
    return {Source::Key, key, variants, false, selection, RegistrySpecial::None, AppFile::None, CleanStep::None};
}
constexpr Traces passesValues(const char* key, Variants passes, Selection selection)
{
    return {Source::Key, key, passes, true, selection, RegistrySpecial::None, AppFile::None, CleanStep::None};
}
constexpr Traces specialReading(RegistrySpecial special)
{
    return {Source::RegistrySpecial, nullptr, {}, false, kNoSelection, special, AppFile::None, CleanStep::None};
}
constexpr Traces profileFile(AppFile file)
{
    return {Source::File, nullptr, {}, false, kNoSelection, RegistrySpecial::None, file, CleanStep::None};
}

// What the clean does, after the log line.
enum class Clean {
    DeleteValues,  // every selected value
    EmptyValues,   // every selected value gets the empty text
    DeleteKey,     // each of the row's keys, when it exists
    Special,       // the row's registry special, which finds and cleans
    File,          // the row's file
};

struct AppRow
{
    const char* name;
    // Bit of "StateApp" (0 to 31), or 32 for bit 0 of "StateApp2".
    int stateBit;
    // What the cleaner's log line calls the traces.
    const char* logLine;
    Traces traces;
    Lookup lookup;
    Clean clean;
};

#define QOR_HKLM "HKEY_LOCAL_MACHINE\\SOFTWARE\\"
#define QOR_APPLETS "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\"

// In the order the names are listed.
const AppRow kApps[] = {
    {"Adobe Reader", 3, "Deleting links to Adobe Reader Recent Files", specialReading(RegistrySpecial::AdobeReader),
     appPathsName("AcroRd32.exe"), Clean::Special},
    {"Foxit Reader", 9, "Deleting links to Foxit Reader Recent Files",
     keyValues("Software\\Foxit Software\\Foxit Reader\\Recent File List", directBeginning("File")),
     environmentFolder("%1\\Foxit Software\\Foxit Reader\\Foxit Reader.exe", "ProgramFiles"), Clean::DeleteValues},
    {"Microsoft Visual Studio C/C++ Express", 16, "Deleting links to Visual CE Recent Files",
     keysValues("Software\\Microsoft\\VCExpress\\%1.0\\FileMRUList", {"8", "9"}, directBeginning("File")),
     appPathsName("VCExpress.exe"), Clean::DeleteValues},
    {"Microsoft Direct X", 13, "Deleting links to DirectX Recent Files",
     keysValues("Software\\Microsoft\\%1\\MostRecentApplication", {"Direct3D", "DirectInput"}, directBeginning("Name")),
     environmentFolder("%1\\System32\\dxdiag.exe", "windir"), Clean::DeleteValues},
    {"WinRAR", 25, "Deleting links to WinRAR Recent Files",
     keyValues("Software\\WinRAR\\ArcHistory", directNotBeginning(".")), specialLookup(LookupSpecial::WinRar),
     Clean::DeleteValues},
    {"WinDJView", 24, "Deleting links to WinDJView Recent Files",
     keyValues("Software\\Velmorin\\WinDjView\\Recent File List", directBeginning("File")), noLookup(),
     Clean::DeleteValues},
    {"Corel Paint Shop Pro", 4, "Deleting links to Corel Paint Shop Pro Recent Files",
     keyValues("Software\\Corel\\Paint Shop Pro\\12.5\\Recent File List", directNotBeginning(".")), noLookup(),
     Clean::DeleteValues},
    {"Paint .NET", 19, "Deleting links to Paint .NET Recent Files",
     keyValues("Software\\Paint.NET", directBeginningUnlisting("MRU", "Thumb")), specialLookup(LookupSpecial::PaintNet),
     Clean::DeleteValues},
    // One list per major version, each pass with its own program.
    {"FAR Manager", 7, "Deleting links to FAR Recent Files",
     passesValues("Software\\%1\\Editor\\LastPositions", {"Far", "Far2"}, directBeginning("Item")),
     registryFolder(QOR_HKLM "%1", "InstallDir", "\\FAR.exe", true), Clean::DeleteValues},
    {"Fax Cover Page Editor", 2, "Deleting links to Fax Cover Page Editor Recent Files",
     keyValues("Software\\Microsoft\\Fax\\fxscover\\Recent File List", allOfThem()), systemFolder("\\fxscover.exe"),
     Clean::DeleteKey},
    {"FlashGet", 8, "Deleting links to FlashGet Recent Files",
     keyValues("Software\\JetCar\\JetCar\\Recent File List", directBeginning("File")),
     registryProgram("HKEY_CURRENT_USER\\Software\\JetCar\\JetCar\\General", "AppPath"), Clean::DeleteValues},
    {"The KMPlayer", 22, "Deleting links to KMplayer Recent Files",
     keyValues("Software\\KMPlayer\\KMP2.0", directBeginning("Last")),
     registryProgram("HKEY_CURRENT_USER\\Software\\KMPlayer\\KMP2.0\\OptionArea", "InstallPath"), Clean::DeleteValues},
    {"Media Player Classic", 27, "Deleting links to Media Player Classic Recent Files",
     keyValuesThen("Software\\Tovrik\\Media Player Classic\\Recent File List", allOfThem(),
                   CleanStep::MediaPlayerClassicSettings),
     specialLookup(LookupSpecial::MediaPlayerClassic), Clean::DeleteKey},
    {"Microsoft Access", 12, "Deleting links to Microsoft Access Recent Files",
     specialReading(RegistrySpecial::MicrosoftAccess), specialLookup(LookupSpecial::MicrosoftAccess), Clean::Special},
    {"Microsoft Excel", 14, "Deleting links to Microsoft Excel Recent Files",
     specialReading(RegistrySpecial::MicrosoftExcel), specialLookup(LookupSpecial::MicrosoftExcel), Clean::Special},
    {"Microsoft Excel Viewer", 1, "Deleting links to Microsoft Excel Viewer Recent Files",
     specialReading(RegistrySpecial::MicrosoftExcelViewer), specialLookup(LookupSpecial::MicrosoftExcelViewer),
     Clean::Special},
    {"Microsoft Powerpoint", 15, "Deleting links to Microsoft Powerpoint Recent Files",
     specialReading(RegistrySpecial::MicrosoftPowerpoint), specialLookup(LookupSpecial::MicrosoftPowerpoint),
     Clean::Special},
    {"Microsoft Word", 17, "Deleting links to Microsoft Word Recent Files",
     specialReading(RegistrySpecial::MicrosoftWord), specialLookup(LookupSpecial::MicrosoftWord), Clean::Special},
    {"Microsoft Word Viewer", 0, "Deleting links to Microsoft Word Viewer Recent Files",
     specialReading(RegistrySpecial::WordViewer), specialLookup(LookupSpecial::WordViewer), Clean::Special},
    {"Macromedia Flash", 11, "Deleting links to Macromedia Flash Recent Files",
     keyValues("Software\\Macromedia\\Flash 8\\Recent File List", directBeginning("File")),
     environmentFolder("%1\\Macromedia\\Flash 8\\Flash.exe", "ProgramFiles"), Clean::DeleteValues},
    {"MS Paint", 10, "Deleting links to Paint Recent Files",
     keyValues(QOR_APPLETS "Paint\\Recent File List", directNotBeginning(".")),
     environmentFolder("%1\\System32\\mspaint.exe", "windir"), Clean::DeleteValues},
    {"OpenOffice", 28, "Deleting links to OpenOffice Recent Files", profileFile(AppFile::OpenOffice),
     appPathsValue("soffice.exe"), Clean::File},
    {"PowerISO", 31, "Deleting links to PowerISO Recent Files",
     keyValues("Software\\PowerISO", allNumbered("Reopen", 7)),
     registryFolder(QOR_HKLM "PowerISO", "Install_Dir", "\\PowerISO.exe", false), Clean::EmptyValues},
    {"QuickTime", 29, "Deleting links to QuickTime Recent Files", profileFile(AppFile::QuickTime),
     appPathsValue("QuickTimePlayer.exe"), Clean::File},
    {"RealPlayer", 23, "Deleting links to RealPlayer Recent Files", specialReading(RegistrySpecial::RealPlayer),
     appPathsValue("RealPlay.exe"), Clean::Special},
    {"Remote Desktop Connection", 20, "Deleting links to Remote Desktop Connection Recent Files",
     keyValues("Software\\Microsoft\\Terminal Server Client\\Default", directNotBeginning(".")),
     environmentFolder("%1\\System32\\mstsc.exe", "windir"), Clean::DeleteValues},
    {"UltraISO", 32, "Deleting links to UltraISO Recent Files", specialReading(RegistrySpecial::UltraIso),
     specialLookup(LookupSpecial::UltraIso), Clean::Special},
    {"VLC media player", 30, "Deleting links to VLC media player Recent Files", profileFile(AppFile::Vlc),
     registryProgram(QOR_HKLM "VideoLAN\\VLC", "Default"), Clean::File},
    {"Windows DVD Maker", 5, "Deleting links to Windows DVD Maker Recent Files",
     keyValuesThen("Software\\Microsoft\\Microsoft DVD Wizard Settings", allNumbered("MRU", 4),
                   CleanStep::DvdMakerBrowse),
     programFilesMapping("dvdmaker.exe"), Clean::EmptyValues},
    {"Windows Journal", 6, "Deleting links to Windows Journal Recent Files", profileFile(AppFile::Journal),
     programFilesMapping("Journal.exe"), Clean::File},
    {"Windows Live Movie Maker", 21, "Deleting links to Windows Live Movie Maker Recent Projects",
     keyValues("Software\\Microsoft\\Windows Live\\Movie Maker\\Recent", allOfThem()), appPathsValue("MovieMaker.exe"),
     Clean::DeleteKey},
    {"WinZip", 26, "Deleting links to WinZip Recent Archives",
     keyValues("Software\\Corvane Computing\\WinZip\\mru\\archives", allExcept("MRUList")), appPathsValue("winzip.exe"),
     Clean::DeleteKey},
    {"Wordpad", 18, "Deleting links to Wordpad Recent Files",
     keyValues(QOR_APPLETS "Wordpad\\Recent File List", allOfThem()), specialLookup(LookupSpecial::Wordpad),
     Clean::DeleteKey},
};

#undef QOR_APPLETS
#undef QOR_HKLM

const AppRow* findApp(const QString& name)
{
    for (const AppRow& row : kApps) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

int passCount(const AppRow& row)
{
    if (!row.traces.passes)
        return 1;
    int count = 0;
    while (count < int(row.traces.variants.size()) && row.traces.variants[size_t(count)])
        ++count;
    return count;
}

// The texts a row's "%1" stands for in one pass: that pass's, or each
// variant's, or none (the key as it stands).
QStringList variantsOf(const AppRow& row, int pass)
{
    if (row.traces.passes)
        return {QString::fromLatin1(row.traces.variants[size_t(pass)])};
    QStringList texts;
    for (const char* text : row.traces.variants) {
        if (text)
            texts << QString::fromLatin1(text);
    }
    return texts;
}

// The row's keys (below HKEY_CURRENT_USER) in one pass, in order.
QStringList keysOf(const AppRow& row, int pass)
{
    if (!row.traces.key)
        return {};
    const QString key = QString::fromLatin1(row.traces.key);
    const QStringList variants = variantsOf(row, pass);
    if (variants.isEmpty())
        return {key};
    QStringList keys;
    for (const QString& variant : variants)
        keys << QString(key).replace(QLatin1String("%1"), variant);
    return keys;
}

bool nameMatches(const Selection& selection, const QString& listed)
{
    if (listed.size() < selection.minLength)
        return false;
    const QLatin1String text(selection.text ? selection.text : "");
    switch (selection.test) {
        case NameTest::Any:
            return true;
        case NameTest::Begins:
            return listed.startsWith(text, Qt::CaseSensitive);
        case NameTest::DoesNotBegin:
            return !listed.startsWith(text, Qt::CaseSensitive);
        case NameTest::IsNot:
            return listed != text;
    }
    return false;
}

// The values of one key a row is about, in listing order, each by its own name.
QList<regvalues::Value> select(const Selection& selection, const QString& key)
{
    QList<regvalues::Value> values;
    if (selection.allValues) {
        values = regvalues::allValues(HKEY_CURRENT_USER, key);
    } else {
        for (const QString& name : regvalues::valueNames(HKEY_CURRENT_USER, key))
            values.append({key, name, regvalues::listedName(name)});
    }
    QList<regvalues::Value> selected;
    for (const regvalues::Value& value : values) {
        if (nameMatches(selection, value.listed))
            selected << value;
    }
    return selected;
}

// Whether a selected value is also listed.
bool isListed(const Selection& selection, const regvalues::Value& value, const QString& data)
{
    if (selection.unlistedEnding && value.listed.endsWith(QLatin1String(selection.unlistedEnding)))
        return false;
    return !(selection.nonEmpty && data.isEmpty());
}

}  // namespace

KnownAppPlugin::KnownAppPlugin(const QString& name) : AppPlugin(name) {}

KnownAppPlugin::~KnownAppPlugin() = default;

void KnownAppPlugin::load()
{
    if (isLoaded())
        return;
    setLoaded();
    const AppRow* row = findApp(name());
    if (!row)
        return;
    clearEntries();
    for (int pass = 0; pass < passCount(*row); ++pass) {
        switch (row->traces.source) {
            case Source::Key:
                for (const QString& key : keysOf(*row, pass)) {
                    for (const regvalues::Value& value : select(row->traces.selection, key)) {
                        const QString data = regvalues::valueText(HKEY_CURRENT_USER, value.subKey, value.name);
                        if (isListed(row->traces.selection, value, data))
                            addEntry(data);
                    }
                }
                break;
            case Source::RegistrySpecial:
            case Source::File: {
                QStringList found;
                if (row->traces.source == Source::File)
                    apptraces::findFileEntries(row->traces.file, &found);
                else
                    apptraces::findRegistrySpecial(row->traces.special, &found);
                for (const QString& entry : found)
                    addEntry(entry);
                break;
            }
        }
        applookup::lookUpProgram(this, row->lookup, row->traces.passes ? variantsOf(*row, pass).value(0) : QString());
    }
}

bool KnownAppPlugin::clean(WipingThread* thread)
{
    const AppRow* row = findApp(name());
    if (!row)
        return true;
    for (int pass = 0; pass < passCount(*row); ++pass) {
        writeRunLine(thread, QString::fromLatin1(row->logLine), 2);
        switch (row->clean) {
            case Clean::DeleteValues:
            case Clean::EmptyValues:
                for (const QString& key : keysOf(*row, pass)) {
                    for (const regvalues::Value& value : select(row->traces.selection, key)) {
                        if (row->clean == Clean::DeleteValues)
                            regDeleteValue(HKEY_CURRENT_USER, value.subKey, value.name);
                        else
                            regvalues::emptyValue(HKEY_CURRENT_USER, value.subKey, value.name);
                    }
                }
                break;
            case Clean::DeleteKey:
                for (const QString& key : keysOf(*row, pass)) {
                    if (regKeyExists(QStringLiteral("HKEY_CURRENT_USER\\") + key))
                        SHDeleteKeyW(HKEY_CURRENT_USER, key);
                }
                break;
            case Clean::Special:
                apptraces::cleanRegistrySpecial(row->traces.special);
                break;
            case Clean::File:
                if (thread) {
                    apptraces::cleanAppFile(row->traces.file, thread);
                } else {
                    DirectLogSink sink(2);
                    apptraces::cleanAppFile(row->traces.file, &sink);
                }
                break;
        }
        apptraces::runCleanStep(row->traces.then);
    }
    return true;
}

int KnownAppPlugin::knownNameCount()
{
    return int(std::size(kApps));
}

QString KnownAppPlugin::knownName(int index)
{
    return index >= 0 && index < knownNameCount() ? QString::fromLatin1(kApps[index].name) : QString();
}

int KnownAppPlugin::stateBit(const QString& name)
{
    const AppRow* row = findApp(name);
    return row ? row->stateBit : -1;
}
