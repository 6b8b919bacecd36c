#include "engine/AppPlugin.h"

#include "engine/ProgramIcon.h"
#include "platform/KnownFolders.h"
#include "platform/Registry.h"
#include "platform/RegistrySettings.h"

#include <QDir>
#include <QFile>

using namespace win;

namespace {

const QLatin1String kCurrentUser("HKEY_CURRENT_USER");
const QLatin1String kLocalMachine("HKEY_LOCAL_MACHINE");
const QLatin1String kAppPaths("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");

// A program path from data as a host path. A Windows-form path (anything
// with a drive's ":") and an absolute host path are mapped by the platform;
// one it cannot map (a UNC path, an unknown drive) names no file here. A
// bare name stays relative to the current folder.
QString programHostPath(const QString& path)
{
    if (path.contains(QLatin1Char(':')) || path.startsWith(QLatin1Char('/')))
        return platform::toHostPath(path);
    return path;
}

}  // namespace

AppPlugin::AppPlugin(const QString& name) : m_name(name), m_icon(std::make_unique<QIcon>()) {}

AppPlugin::~AppPlugin() = default;

void AppPlugin::load()
{
    m_loaded = true;
}

QStringList* AppPlugin::entries()
{
    load();
    return &m_entries;
}

QIcon* AppPlugin::icon()
{
    if (m_icon->isNull())
        *m_icon = QIcon(QStringLiteral(":/icons/misc/res/icon_unknownapp.png"));
    return m_icon.get();
}

void AppPlugin::setIcon(QIcon* icon)
{
    m_icon.reset(icon ? icon : new QIcon);
}

QIcon* AppPlugin::setIconFromExe(const QString& exePath)
{
    if (exePath.isEmpty())
        return new QIcon;
    QString path = exePath;
    path.replace(QLatin1String("\\\\"), QLatin1String("\\"));

    if (path.contains(QLatin1Char(':')) || path.startsWith(QLatin1Char('/')))
        return iconOfProgram(path);

    // A program file name: where the system's App Paths say it lives, else a
    // file of that name in the current folder.
    QString text = readRegistryString(kAppPaths + path, QStringLiteral("."));
    if (text.isEmpty()) {
        if (!QDir().exists(path))
            return new QIcon;
        text = path;
    }
    if (text.startsWith(QLatin1Char('%'))) {
        const QString expanded = platform::expandEnvironmentStrings(text, platform::PathForm::Windows);
        if (!expanded.isEmpty())
            text = expanded;
    }
    return iconOfProgram(text);
}

QIcon* AppPlugin::iconOfProgram(const QString& path)
{
    const QString host = programHostPath(path);
    if (host.isEmpty())
        return new QIcon;
    if (QFile::exists(host))
        setInstalled();
    return new QIcon(programIcon(host));
}

std::unique_ptr<platform::RegistrySettings> AppPlugin::openRegistryPath(const QString& keyPath)
{
    HKEY root = nullptr;
    QString subKey;
    // Only these two spellings, as given: "hkey_current_user" or "HKCU" name no key here.
    if (keyPath.startsWith(kCurrentUser, Qt::CaseSensitive)) {
        root = HKEY_CURRENT_USER;
        subKey = keyPath.mid(kCurrentUser.size() + 1);
    } else if (keyPath.startsWith(kLocalMachine, Qt::CaseSensitive)) {
        root = HKEY_LOCAL_MACHINE;
        subKey = keyPath.mid(kLocalMachine.size() + 1);
    } else {
        return nullptr;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return nullptr;
    RegCloseKey(key);
    return std::make_unique<platform::RegistrySettings>(keyPath);
}

QString AppPlugin::readRegistryString(const QString& keyPath, const QString& valueName)
{
    const std::unique_ptr<platform::RegistrySettings> settings = openRegistryPath(keyPath);
    return settings ? settings->value(valueName).toString() : QString();
}
