#include "platform/PickedPath.h"

#include "platform/KnownFolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdlib>

namespace platform {

namespace {

// realpath(3) as text, or an empty text when the folder cannot be resolved
// or its real path would not give its bytes back (D51).
QString realFolder(const QString& folder)
{
    char* real = ::realpath(QFile::encodeName(folder).constData(), nullptr);
    if (!real)
        return QString();
    const QByteArray bytes(real);
    std::free(real);
    const QString text = QFile::decodeName(bytes);
    return QFile::encodeName(text) == bytes ? text : QString();
}

}  // namespace

QString resolvePickedPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QString absolute = path.startsWith('/') ? path : QDir::currentPath() + '/' + path;
    while (absolute.size() > 1 && absolute.endsWith('/'))
        absolute.chop(1);
    // Text that may stand for a name that is not valid UTF-8 is left for the
    // callers' exactness checks: resolving it would go through whichever
    // folder its lookalike bytes name (D51).
    if (absolute == QLatin1String("/") || !absolute.isValidUtf16() || absolute.contains(QChar::ReplacementCharacter))
        return absolute;
    // Without "." or "..", the text already names what the system opens, and
    // is shown as the person saw it (a linked Desktop stays the Desktop).
    const QStringList parts = absolute.split('/');
    if (!parts.contains(QLatin1String(".")) && !parts.contains(QLatin1String("..")))
        return absolute;
    const int slash = absolute.lastIndexOf('/');
    const QString last = absolute.mid(slash + 1);
    const bool wholeFolder = last == QLatin1String(".") || last == QLatin1String("..");
    const QString folder = wholeFolder ? absolute : slash == 0 ? QStringLiteral("/") : absolute.left(slash);
    const QString real = realFolder(folder);
    if (real.isEmpty())
        return absolute;
    if (wholeFolder)
        return real;
    return real == QLatin1String("/") ? real + last : real + '/' + last;
}

QString pickedHostPath(const QString& path, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return QString();
    };
    if (path.startsWith('/'))
        return resolvePickedPath(path);
    if (path.size() < 2 || path.at(1) != ':' || !path.at(0).isLetter())
        return refuse(QStringLiteral("not an absolute path"));
    const QString root = driveRoot(path.at(0));
    if (root.isEmpty())
        return refuse(QStringLiteral("no drive %1: on this machine").arg(path.at(0).toUpper()));
    QString rest = path.mid(2);
    rest.replace('\\', '/');
    // "C:x" is relative to a drive's current folder, which this program has not.
    if (!rest.isEmpty() && !rest.startsWith('/'))
        return refuse(QStringLiteral("not an absolute path"));
    return resolvePickedPath(root + (rest.isEmpty() ? QStringLiteral("/") : rest));
}

}  // namespace platform
