#include "engine/WipeInternet.h"

#include "core/SettingsStore.h"
#include "core/Util.h"
#include "core/WipingThread.h"
#include "engine/BrowserTraces.h"
#include "engine/DirectLogSink.h"
#include "engine/ProgramIcon.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/KnownFolders.h"
#include "platform/Processes.h"

#include <QFileInfo>

#include <iterator>

namespace {

struct KnownBrowser
{
    const char* name;
    const char* processName;
    const char* typeIconPath;
    // The Linux desktop's program name where it is not the Windows one
    // without ".exe", and the icon name of the desktop's theme.
    const char* desktopProcessName;
    const char* desktopIconName;
};

const KnownBrowser kKnownBrowsers[] = {
    {"Internet Explorer", "iexplore.exe", ":/icons/types/res/icon_types_ie.png", nullptr, nullptr},
    {"Mozilla Firefox", "firefox.exe", ":/icons/types/res/icon_types_firefox.png", "firefox-esr", "firefox"},
    {"Google Chrome", "chrome.exe", ":/icons/types/res/icon_types_chrome.png", nullptr, "google-chrome"},
    {"Opera", "opera.exe", ":/icons/types/res/icon_types_opera.png", nullptr, nullptr},
    {"Safari", "safari.exe", ":/icons/types/res/icon_types_safari.png", nullptr, nullptr},
};

// The verb of each kind (columns: the five browsers in the order above); W
// is "Wiping" or "Deleting" by wipeBeforeDelete.
enum Verb { W, Wiping, Deleting, Cleaning };
const Verb kVerbs[6][5] = {
    {W, Deleting, Deleting, W, W},                  // Cookies
    {W, W, Wiping, W, W},                           // Download History
    {Cleaning, Cleaning, Cleaning, W, Cleaning},    // Entered Site Addresses History
    {Deleting, W, Deleting, Deleting, W},           // Form Data and Passwords
    {Wiping, Wiping, Wiping, W, W},                 // History
    {W, W, W, W, W},                                // Temporary Internet Files
};

int browserColumn(const QString& name)
{
    for (int i = 0; i < int(std::size(kKnownBrowsers)); ++i) {
        if (name == QLatin1String(kKnownBrowsers[i].name))
            return i;
    }
    return -1;
}

// The file names of the programs that run, whoever runs them: another
// user's browser may be the one that has this profile open. Empty when the
// list cannot be read; a browser is then taken as closed, as nothing can
// tell otherwise.
QStringList runningProgramNames()
{
    QStringList names;
    for (const platform::ProcessEntry& entry : platform::processList()) {
        if (!entry.exeName.isEmpty())
            names << entry.exeName;
    }
    return names;
}

using KindCleaner = void (*)(int bit, const BrowserRun& run);
const KindCleaner kCleaners[5] = {cleanInternetExplorerKind, cleanFirefoxKind, cleanChromeKind, cleanOperaKind,
                                  cleanSafariKind};

}  // namespace

WipeInternet::WipeInternet(int browserIndex) : m_browserIndex(browserIndex)
{
    QString entryName;
    QString programPath;
    if (g_settingsStore)
        g_settingsStore->browserEntry(browserIndex, &entryName, &programPath);
    if (programPath.toLower().endsWith(QLatin1String(".exe"))) {
        // The entry holds the program's path in Windows form.
        const QString hostPath = platform::toHostPath(programPath);
        if (!hostPath.isEmpty())
            m_icon = programIcon(hostPath);
    }
    for (const KnownBrowser& known : kKnownBrowsers) {
        if (entryName == QLatin1String(known.name)) {
            m_name = entryName;
            m_processNames << QString::fromLatin1(known.processName);
            if (known.desktopProcessName)
                m_processNames << QString::fromLatin1(known.desktopProcessName);
            m_typeIconPath = QString::fromLatin1(known.typeIconPath);
            // Discovery stores the desktop's own browsers by their host
            // paths (the program, or the profile where no program was
            // found): the desktop theme's icon, else the browser's image.
            if (known.desktopIconName && m_icon.isNull() && programPath.startsWith(QLatin1Char('/')))
                m_icon = QIcon::fromTheme(QLatin1String(known.desktopIconName), QIcon(m_typeIconPath));
            break;
        }
    }
}

WipeInternet::~WipeInternet() = default;

void WipeInternet::setIconProviderForTest(const QAbstractFileIconProvider* provider)
{
    setProgramIconProviderForTest(provider);
}

QString WipeInternet::kindName(int bit)
{
    static const char* const names[] = {"Cookies", "Download History", "Entered Site Addresses History",
                                        "Form Data and Passwords", "History", "Temporary Internet Files"};
    return bit >= 0 && bit < 6 ? QString::fromLatin1(names[bit]) : QString();
}

QString WipeInternet::kindMessage(const QString& browserName, int bit)
{
    const int column = browserColumn(browserName);
    if (column < 0 || bit < 0 || bit >= 6)
        return QString();
    QString verb;
    switch (kVerbs[bit][column]) {
    case W:
        verb = wipeBeforeDelete ? QStringLiteral("Wiping") : QStringLiteral("Deleting");
        break;
    case Wiping:
        verb = QStringLiteral("Wiping");
        break;
    case Deleting:
        verb = QStringLiteral("Deleting");
        break;
    case Cleaning:
        verb = QStringLiteral("Cleaning");
        break;
    }
    return QStringLiteral("%1 %2 (%3)").arg(verb, kindName(bit), browserName);
}

bool WipeInternet::runsAmong(const QStringList& runningNames) const
{
    const QLatin1String exe(".exe");
    for (const QString& running : runningNames) {
        for (const QString& processName : m_processNames) {
            if (running.compare(processName, Qt::CaseInsensitive) == 0 ||
                (processName.endsWith(exe, Qt::CaseInsensitive) &&
                 running.compare(processName.chopped(exe.size()), Qt::CaseInsensitive) == 0))
                return true;
        }
    }
    return false;
}

bool WipeInternet::clean(WipingThread* thread, int mask, const WipeOptions& options, QSet<QString>* toldRunning)
{
    Util::instance()->processEvents();
    // The entry is read again: the browser the run cleans is the one its
    // entry names now.
    QString entryName;
    QString programPath;
    if (g_settingsStore)
        g_settingsStore->browserEntry(m_browserIndex, &entryName, &programPath);
    const int column = browserColumn(entryName);
    if (column < 0)
        return true;
    // Without a worker the problem lines still reach the log (D7).
    DirectLogSink direct(2);
    BrowserRun run;
    run.thread = thread;
    run.sink = thread ? static_cast<WipeProgressSink*>(thread) : &direct;
    run.options = options;
    if ((mask & 0x3F) && !run.isStopRequested() && runsAmong(runningProgramNames())) {
        if (!toldRunning || !toldRunning->contains(entryName)) {
            run.sink->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved),
                                    entryName + QStringLiteral(" is running"), QStringLiteral("close it first"));
            if (toldRunning)
                toldRunning->insert(entryName);
        }
        return true;
    }
    for (int bit = 0; bit < 6; ++bit) {
        if ((mask & (1 << bit)) && !run.isStopRequested())
            kCleaners[column](bit, run);
    }
    return true;
}
