#include "platform/AnchoredRoot.h"

#include "platform/BrowserFolders.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// The anchor of a built folder and the rest of its path below it (text,
// empty for the anchor itself), or why the path is refused.
FsStatus splitAtAnchor(const QString& path, QString* anchor, QString* rest)
{
    if (!path.startsWith('/'))
        return FsStatus::refused(win::ERROR_INVALID_PARAMETER, QStringLiteral("not an absolute path"));
    // Text that cannot become the same bytes again would name another folder.
    if (!path.isValidUtf16())
        return FsStatus::refused(win::ERROR_INVALID_NAME, QStringLiteral("the name is not valid UTF-8"));
    for (const QString& part : path.split('/')) {
        if (part == QLatin1String(".."))
            return FsStatus::refused(win::ERROR_INVALID_PARAMETER, QStringLiteral("a path that leaves its folder"));
    }
    // Without "..", cleaning only drops "." and empty parts.
    QString clean = cleanHostPath(path);
    if (clean.size() > 1 && clean.endsWith('/'))
        clean.chop(1);
    *anchor = rootAnchor(clean);
    *rest = clean == *anchor ? QString() : clean.mid(*anchor == QLatin1String("/") ? 1 : anchor->size() + 1);
    return FsStatus::success();
}

}  // namespace

QString rootAnchor(const QString& path)
{
    if (!path.startsWith('/'))
        return QString();
    QString best = QStringLiteral("/");
    // C: is QOR_ROOT; the longest root wins, so a drive inside another is
    // its own anchor. The desktop's own folders (home, the XDG folders that
    // are set) anchor what the desktop's browsers keep below them.
    QStringList roots = desktopRoots();
    for (const Drive& drive : fixedDrives())
        roots << drive.root;
    for (const QString& given : roots) {
        QString root = cleanHostPath(given);
        if (root.size() > 1 && root.endsWith('/'))
            root.chop(1);
        if (root.size() > best.size() && isInsideFolder(path, root))
            best = root;
    }
    return best;
}

FsStatus openAnchoredRoot(FileSystem& fs, const QString& path, Directory* out)
{
    *out = Directory();
    QString anchor;
    QString rest;
    FsStatus status = splitAtAnchor(path, &anchor, &rest);
    if (!status.ok())
        return status;
    Directory top;
    status = fs.openRootDirectory(anchor, &top);
    if (!status.ok() || rest.isEmpty()) {
        *out = std::move(top);
        return status;
    }
    return fs.openKnownFolderBelow(top, QFile::encodeName(rest), out);
}

QString anchoredRealPath(const QString& path)
{
    QString anchor;
    QString rest;
    if (!splitAtAnchor(path, &anchor, &rest).ok())
        return QString();
    const QString real = QFileInfo(anchor).canonicalFilePath();
    if (real.isEmpty() || rest.isEmpty())
        return real;
    return real == QLatin1String("/") ? real + rest : real + '/' + rest;
}

}  // namespace platform
