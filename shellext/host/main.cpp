// QorShellHost: plays Explorer for a shell extension, on the terminal.
//
//   QorShellHost regsvr [-u] LIBRARY
//   QorShellHost menu [OPTIONS] PATH...          files and folders
//   QorShellHost menu [OPTIONS] --recycle-bin    the Recycle Bin
//   QorShellHost menu --uris URI...              local files named as file: URIs
//
// regsvr also writes (-u: removes) the entries through which the desktop's
// file managers start "menu" with their selection (FileManagerEntries.h).
//
// It prints what a person would see and what the extension answered: the
// handlers found, the menu items, the questions and answers, the progress
// window, and the HRESULT of every call.

#include "shellext/host/ConsoleHostServices.h"
#include "shellext/host/ShellExtensionHost.h"

#include "platform/PickedPath.h"
#include "platform/SystemFacts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

std::optional<bool> yesNo(const QString& text, bool* ok)
{
    *ok = true;
    if (text.isEmpty())
        return std::nullopt;
    if (text.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("no"), Qt::CaseInsensitive) == 0)
        return false;
    *ok = false;
    return std::nullopt;
}

// An argument as a message can show it: printable ASCII as it is, every
// other byte as \xNN.
QString escapedBytes(const QByteArray& raw)
{
    QString text;
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return text;
}

// Paths reach the extension as text (the drop list holds UTF-16). An
// argument whose bytes are not valid UTF-8 would come back from that text as
// other bytes, naming another file or none ("bad\xff" would become
// "bad\xef\xbf\xbd", a name of its own), so it is refused before anything
// runs. The first such argument, or an empty array when all survive.
QByteArray firstArgumentNotText(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        if (QFile::encodeName(QFile::decodeName(raw)) != raw)
            return raw;
    }
    return QByteArray();
}

// A selected path as a line can show it: control characters and the
// backslash as \xNN, everything else as it is.
QString shownPath(const QString& path)
{
    QString text;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\'))
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

// The local path a "file:" URI names (file:///p or file://localhost/p), its
// percent-escapes undone as bytes; empty, with the reason in *why, when the
// URI names no local file or its name is not valid UTF-8 (D51: no
// lookalike).
QString localPathOfUri(const QString& uri, QString* why)
{
    static const QString scheme = QStringLiteral("file://");
    *why = QStringLiteral("\"%1\" names no local file").arg(uri);
    if (!uri.startsWith(scheme, Qt::CaseInsensitive) || uri.contains(QLatin1Char('?'))
        || uri.contains(QLatin1Char('#')))
        return QString();
    const qsizetype slash = uri.indexOf(QLatin1Char('/'), scheme.size());
    const QStringView host = QStringView(uri).mid(scheme.size(), slash - scheme.size());
    if (slash < 0 || (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0))
        return QString();
    const QByteArray bytes = QByteArray::fromPercentEncoding(uri.mid(slash).toUtf8());
    if (bytes.contains('\0'))
        return QString();
    const QString path = QFile::decodeName(bytes);
    if (QFile::encodeName(path) != bytes) {
        *why = QStringLiteral("the name \"%1\" is not valid UTF-8, so no file can be named by it as text")
                   .arg(escapedBytes(bytes));
        return QString();
    }
    why->clear();
    return path;
}

// Why nothing is done: on stderr for a terminal, and in a message for a
// person who started the host from a file manager, where stderr goes nowhere
// they look.
int refuse(ConsoleHostServices& services, const QString& reason)
{
    std::fprintf(stderr, "QorShellHost: refused, nothing done: %s\n", reason.toUtf8().constData());
    services.tell(QStringLiteral("Nothing was wiped: %1.").arg(reason), QStringLiteral("Norquill"));
    return 2;
}

// The host's services, handed to the extension while the host runs.
struct ServicesInstalled
{
    explicit ServicesInstalled(ConsoleHostServices* services) { setConsoleHostServices(services); }
    ~ServicesInstalled() { setConsoleHostServices(nullptr); }
    ServicesInstalled(const ServicesInstalled&) = delete;
    ServicesInstalled& operator=(const ServicesInstalled&) = delete;
};

bool hasDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
           || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// Whether the platform Qt runs on shows windows to anyone: on the offscreen
// and minimal platforms a message box would wait for an answer nobody can
// give, so the question goes to the terminal there.
bool showsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

int main(int argc, char** argv)
{
    // Explorer is a 64-bit program: it reads the 64-bit registry view.
    platform::setNative64Bit(true);

    const QByteArray notText = firstArgumentNotText(argc, argv);

    bool headless = false;
    for (int i = 1; i < argc; ++i)
        headless = headless || QByteArray(argv[i]) == "--headless";
    std::unique_ptr<QCoreApplication> app;
    const bool widgets = !headless && hasDisplay();
    if (widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    QTextStream out(stdout);
    ConsoleHostServices services(out);
    services.setUseWidgets(widgets && showsWindows());
    const ServicesInstalled installed(&services);
    if (!notText.isEmpty()) {
        return refuse(services, QStringLiteral("\"%1\" is not valid UTF-8, so no file can be named by it as text")
                                    .arg(escapedBytes(notText)));
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays Explorer for a shell extension."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("regsvr or menu"));
    parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("the library, or the paths"));
    parser.addOptions({
        {QStringLiteral("u"), QStringLiteral("regsvr: unregister")},
        {QStringLiteral("recycle-bin"), QStringLiteral("menu: the Recycle Bin's menu")},
        {QStringLiteral("folders"), QStringLiteral("menu: the folders' menu (default: folders when all paths are)")},
        {QStringLiteral("answer"), QStringLiteral("Answer the confirmation with yes or no."), QStringLiteral("yes|no")},
        {QStringLiteral("stop-at-file"),
         QStringLiteral("Press Stop once file N is being overwritten (after its first write)."), QStringLiteral("N")},
        {QStringLiteral("stop-answer"), QStringLiteral("Answer Stop's question (default yes when Stop is scripted)."),
         QStringLiteral("yes|no")},
        {QStringLiteral("flags"), QStringLiteral("QueryContextMenu flags (1: CMF_DEFAULTONLY)."), QStringLiteral("N")},
        {QStringLiteral("verb"), QStringLiteral("Invoke this command offset, whatever the menu shows."),
         QStringLiteral("N")},
        {QStringLiteral("verb-name"), QStringLiteral("Invoke this verb text."), QStringLiteral("TEXT")},
        {QStringLiteral("no-invoke"), QStringLiteral("Show the menu only.")},
        {QStringLiteral("ansi-info"), QStringLiteral("Send the plain CMINVOKECOMMANDINFO.")},
        {QStringLiteral("headless"), QStringLiteral("No windows, even with a display.")},
        {QStringLiteral("uris"), QStringLiteral("menu: the paths are file: URIs.")},
    });
    parser.process(*app);

    ShellExtensionHost host(services);

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    int status = 2;
    if (command == QLatin1String("regsvr") && args.size() == 2) {
        status = host.registerServer(QFileInfo(args.at(1)).absoluteFilePath(), parser.isSet(QStringLiteral("u")));
    } else if (command == QLatin1String("menu")) {
        bool ok = true;
        bool stopOk = true;
        services.setScriptedAnswer(yesNo(parser.value(QStringLiteral("answer")), &ok));
        std::optional<bool> stopAnswer = yesNo(parser.value(QStringLiteral("stop-answer")), &stopOk);
        const int stopAt = parser.value(QStringLiteral("stop-at-file")).toInt();
        if (stopAt > 0) {
            services.setStopAtFile(stopAt);
            if (!stopAnswer)
                stopAnswer = true;
        }
        services.setScriptedStopAnswer(stopAnswer);
        if (!ok || !stopOk) {
            std::fprintf(stderr, "answers are yes or no\n");
            return 2;
        }
        ShellExtensionHost::MenuRequest request;
        const bool uris = parser.isSet(QStringLiteral("uris"));
        // A file manager that passes URIs passes its whole selection: none
        // at all is something it could not name.
        if (uris && args.size() < 2)
            return refuse(services, QStringLiteral("no file or folder was named"));
        for (qsizetype i = 1; i < args.size(); ++i) {
            QString path = args.at(i);
            if (uris) {
                QString why;
                path = localPathOfUri(args.at(i), &why);
                // One item that cannot be taken refuses the whole selection,
                // before the question: what is left is not what was picked.
                if (path.isEmpty())
                    return refuse(services, why);
            }
            // What the system opens for a typed path: "a/link/../x" is x
            // beside the link's target, never a/x as text would make it (D45).
            request.paths << platform::resolvePickedPath(path);
        }
        for (const QString& path : request.paths)
            services.print(QStringLiteral("selected: ") + shownPath(path));
        if (parser.isSet(QStringLiteral("recycle-bin"))) {
            request.target = ShellExtensionHost::Target::RecycleBin;
        } else {
            bool allFolders = !request.paths.isEmpty();
            for (const QString& p : request.paths)
                allFolders = allFolders && QFileInfo(p).isDir() && !QFileInfo(p).isSymLink();
            if (parser.isSet(QStringLiteral("folders")) || allFolders)
                request.target = ShellExtensionHost::Target::Folders;
        }
        request.flags = parser.value(QStringLiteral("flags")).toUInt(nullptr, 0);
        request.invoke = !parser.isSet(QStringLiteral("no-invoke"));
        if (parser.isSet(QStringLiteral("verb")))
            request.verbOffset = parser.value(QStringLiteral("verb")).toInt();
        request.verbName = parser.value(QStringLiteral("verb-name"));
        request.unicodeInfo = !parser.isSet(QStringLiteral("ansi-info"));
        status = host.showMenu(request);
    } else {
        parser.showHelp(2);
    }
    return status;
}
