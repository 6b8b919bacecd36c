/*
 * Works out where a plug-in's program lives from its lookup recipe and hands that path to the
 * plug-in, which makes the icon and marks the program installed when the file exists. Each recipe
 * builds the path from one source: App Paths, an environment variable, a registry value, the
 * system folder, Program Files or a special finder.
 */
#include "engine/AppProgramLookup.h"

#include "core/SystemUtils.h"
#include "engine/AppPlugin.h"
#include "platform/KnownFolders.h"

namespace applookup {

namespace {

const QString kAppPathsKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");

// The App Paths text of a program as the system keeps it (its default value).
QString appPathsText(const QString& program)
{
    return AppPlugin::readRegistryString(kAppPathsKey + program, QStringLiteral("Default"));
}

// The Program Files mapping: a 32-bit process under WOW64 would have
// "%ProgramFiles%" expanded to the 32-bit folder, while these programs live
// in the 64-bit one.
QString programFilesText(const QString& program)
{
    QString text = appPathsText(program);
    if (text.isEmpty())
        return text;
    // "%ProgramFiles%" is 14 characters, so mid(14) keeps the backslash:
    // "%ProgramFiles%\Foo\foo.exe" becomes the ProgramW6432Dir value followed by "\Foo\foo.exe".
    if (text.size() >= 16 && text.startsWith(QLatin1String("%ProgramFiles%\\")) && isWow64()) {
        return AppPlugin::readRegistryString(
                   QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                   QStringLiteral("ProgramW6432Dir")) +
               text.mid(14);
    }
    const QString expanded = platform::expandEnvironmentStrings(text, platform::PathForm::Windows);
    // When expansion yields nothing, the unexpanded text is kept.
    return expanded.isEmpty() ? text : expanded;
}

// The system folder in Windows form, as the system reports it.
QString systemFolder()
{
    const QString folder = platform::knownFolderPath(platform::KnownFolder::System);
    return folder.isEmpty() ? QString() : platform::toWindowsPath(folder);
}

}  // namespace

void lookUpProgram(AppPlugin* plugin, const Lookup& lookup, const QString& pass)
{
    // A null text reads as empty.
    const QString text = QString::fromLatin1(lookup.text ? lookup.text : "");
    QString program;
    switch (lookup.recipe) {
        case Recipe::None:
            return;
        case Recipe::AppPathsName:
            program = text;
            break;
        case Recipe::AppPathsValue:
            program = appPathsText(text);
            break;
        case Recipe::EnvironmentFolder:
            program = text.arg(platform::environmentVariable(QLatin1String(lookup.name), platform::PathForm::Windows));
            break;
        case Recipe::RegistryValue: {
            QString key = QString::fromLatin1(lookup.key);
            // The pass fills each "%1" of the key; with an empty pass the key stays as written.
            if (!pass.isEmpty())
                key.replace(QLatin1String("%1"), pass);
            program = AppPlugin::readRegistryString(key, QLatin1String(lookup.name));
            // The suffix is added only to a value that was found, unless always is set.
            if (!program.isEmpty() || lookup.always)
                program += QLatin1String(lookup.appended);
            break;
        }
        case Recipe::SystemFolder:
            program = systemFolder() + text;
            break;
        case Recipe::ProgramFiles:
            program = programFilesText(text);
            // Returning leaves the plug-in's current icon untouched, whereas recipes that fall
            // through with an empty path replace it with a null icon.
            if (program.isEmpty())
                return;
            break;
        case Recipe::Special:
            program = apptraces::findSpecialProgram(lookup.special);
            if (program.isEmpty())
                return;
            break;
    }
    // setIconFromExe returns a new icon, and setIcon takes ownership of it and frees the previous
    // one.
    plugin->setIcon(plugin->setIconFromExe(program));
}

}  // namespace applookup
