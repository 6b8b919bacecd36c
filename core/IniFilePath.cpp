#include "core/IniFilePath.h"

#include "platform/KnownFolders.h"
#include "platform/PrivateFiles.h"

#include <algorithm>

QString iniFilePathToRead()
{
    const QString appData = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    if (appData.isEmpty())
        return QString();
    return appData + QLatin1String("/QOR/Fendrel.ini");
}

QString iniFilePath()
{
    const QString path = iniFilePathToRead();
    if (path.isEmpty())
        return QString();
    // A folder that cannot be made shows up later, when the file cannot be
    // written; the path itself is still the right one.
    platform::makePrivateFolder(path.left(path.lastIndexOf(QLatin1Char('/'))));
    return path;
}

int getIniFilePath(char16_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    const QString path = iniFilePath();
    if (path.isEmpty() || path.size() >= capacity) {
        buffer[0] = 0;
        return 0;
    }
    std::copy_n(reinterpret_cast<const char16_t*>(path.utf16()), path.size(), buffer);
    buffer[path.size()] = 0;
    return int(path.size());
}
