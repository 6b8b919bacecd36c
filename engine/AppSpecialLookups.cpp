// The program lookups of the known applications that are more than a
// recipe. Each gives the text the application's row hands to the program
// lookup, as read from the data (Windows form). A path read here only
// decides the icon and the installed flag (D15); short registry texts are
// parsed within the size the read returned (D17); environment values are
// the layer's Unicode ones (D36).

#include "engine/AppTraces.h"

#include "core/SystemUtils.h"
#include "engine/AppPlugin.h"
#include "engine/RegistryValues.h"
#include "platform/KnownFolders.h"
#include "platform/Registry.h"
#include "platform/RegistrySettings.h"

#include <vector>

using namespace win;
using platform::RegistrySettings;

namespace apptraces {
namespace {

const QString kMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE\\");
const QString kMachineOffice = QStringLiteral("SOFTWARE\\Microsoft\\Office");
const QString kUltraIso = QStringLiteral("SOFTWARE\\EasyBoot Systems\\UltraISO");
const QString kMachineMediaPlayerClassic = QStringLiteral("SOFTWARE\\Tovrik\\Media Player Classic");
const QString kWinRar = QStringLiteral("SOFTWARE\\WinRAR");
const QString kPaintNet = QStringLiteral("SOFTWARE\\Paint.NET");
const QString kWordpadAppPath = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WORDPAD.EXE");

// The program file of each Office application, appended to an installation
// folder.
struct OfficeProgram
{
    LookupSpecial lookup;
    const char* program;
};

const OfficeProgram kOfficePrograms[] = {
    {LookupSpecial::MicrosoftAccess, "MSAccess.exe"},     {LookupSpecial::MicrosoftExcel, "Excel.exe"},
    {LookupSpecial::MicrosoftPowerpoint, "Powerpnt.exe"}, {LookupSpecial::MicrosoftWord, "winword.exe"},
    {LookupSpecial::MicrosoftExcelViewer, "XLVIEW.EXE"},
};

// A program path of HKLM read into 520 bytes; only the size the read
// returned counts, and a text without its NUL there gives nothing (D17).
QString shortMachineText(const QString& subKey, const QString& name, bool view64)
{
    std::vector<BYTE> data;
    QString text;
    if (!regvalues::readData(HKEY_LOCAL_MACHINE, subKey, name, regvalues::kShortTextBytes, view64, &data) ||
        !regvalues::terminatedText(data, &text))
        return QString();
    return text;
}

// Whether a Windows-form path from data names an existing file; a path the
// layer cannot map (UNC, an unknown drive, a relative one) is missing.
bool programExists(const QString& windowsPath)
{
    return fileExists(platform::toHostPath(windowsPath));
}

// The first installation folder of some Office version that holds the
// program: "<Path of <v>\<below>><program>".
QString officeProgram(const QString& below, const char* program)
{
    QStringList versions;
    regEnumSubkeys(kMachineRoot + kMachineOffice, &versions);
    for (const QString& version : versions) {
        const QString folder = AppPlugin::readRegistryString(
            kMachineRoot + kMachineOffice + QLatin1Char('\\') + version + QLatin1Char('\\') + below,
            QStringLiteral("Path"));
        if (folder.isEmpty())
            continue;
        const QString path = folder + QLatin1String(program);
        if (programExists(path))
            return path;
    }
    return QString();
}

QString paintNetProgram()
{
    const QString program = QStringLiteral("\\PaintDotNet.exe");
    const QString underProgramFiles = QStringLiteral("\\Paint.NET") + program;
    QString path = AppPlugin::readRegistryString(kMachineRoot + kPaintNet, QStringLiteral("TARGETDIR")) + program;
    if (path == program)
        path = platform::environmentVariable(QStringLiteral("ProgramW6432"), platform::PathForm::Windows) +
               underProgramFiles;
    if (path == underProgramFiles)
        path = platform::environmentVariable(QStringLiteral("ProgramFiles"), platform::PathForm::Windows) +
               underProgramFiles;
    return path;
}

QString mediaPlayerClassicProgram()
{
    const QString name = QStringLiteral("ExePath");
    QString path = shortMachineText(kMachineMediaPlayerClassic, name, false);
    if (path.isEmpty() && isWow64())
        path = shortMachineText(kMachineMediaPlayerClassic, name, true);
    return path;
}

QString winRarProgram()
{
    QString path = AppPlugin::readRegistryString(kMachineRoot + kWinRar, QStringLiteral("exeName"));
    if (path.isEmpty() && isWow64())
        path = shortMachineText(kWinRar, QStringLiteral("exe64"), true);
    if (path.isEmpty())
        path = platform::environmentVariable(QStringLiteral("ProgramFiles"), platform::PathForm::Windows) +
               QStringLiteral("\\Winrar\\WinRAR.exe");
    return path;
}

QString ultraIsoProgram()
{
    const RegistrySettings settings(kMachineRoot + kUltraIso);
    for (const QString& group : settings.childGroups()) {
        const QString path =
            settings.value(group + QStringLiteral("/Default")).toString() + QStringLiteral("\\UltraISO.exe");
        if (programExists(path))
            return path;
    }
    return QString();
}

QString wordpadProgram()
{
    QString path = AppPlugin::readRegistryString(kMachineRoot + kWordpadAppPath, QStringLiteral("Default"));
    if (path.isEmpty())
        return path;
    if (path.startsWith(QLatin1Char('"')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('"')))
        path.chop(1);
    const QString expanded = platform::expandEnvironmentStrings(path, platform::PathForm::Windows);
    return expanded.isEmpty() ? path : expanded;
}

}  // namespace

QString findSpecialProgram(LookupSpecial special)
{
    for (const OfficeProgram& office : kOfficePrograms) {
        if (office.lookup == special)
            return officeProgram(QStringLiteral("Common\\InstallRoot"), office.program);
    }
    switch (special) {
        case LookupSpecial::WordViewer:
            return officeProgram(QStringLiteral("Wordview\\InstallRoot"), "wordview.exe");
        case LookupSpecial::PaintNet:
            return paintNetProgram();
        case LookupSpecial::MediaPlayerClassic:
            return mediaPlayerClassicProgram();
        case LookupSpecial::WinRar:
            return winRarProgram();
        case LookupSpecial::UltraIso:
            return ultraIsoProgram();
        case LookupSpecial::Wordpad:
            return wordpadProgram();
        default:  // None, and the Office family above
            return QString();
    }
}

}  // namespace apptraces
