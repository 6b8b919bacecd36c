/*
 * These helpers load the built shell extension and call its exported COM entry points. The
 * extension's host calls are routed to one TestHost through a process-wide atomic pointer that
 * QorHostServices returns. runMenu drives a handler through Initialize, QueryContextMenu and
 * InvokeCommand, and the registry helpers read and write the 64-bit view. runProgram forks and
 * execs a child with stdout and stderr on one pipe and a 60 s deadline; runHost, runHostWithBytes
 * and regsvr all go through it.
 */
#include "ShellExtTestSupport.h"

#include "core/SettingsStore.h"
#include "platform/KnownFolders.h"
#include "platform/Registry.h"
#include "platform/RegistrySettings.h"
#include "platform/com/DropDataObject.h"
#include "platform/com/PopupMenu.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shellexttest {

namespace {
// Holds the most recently constructed TestHost and is reset to null by its destructor. It is
// atomic because extension threads may read it while the test thread sets it. If two hosts
// overlap, destroying either one clears it.
std::atomic<TestHost*> g_host{nullptr};

using HresultFn = com::HRESULT (*)();
using GetClassObjectFn = com::HRESULT (*)(com::REFCLSID, com::REFIID, void**);
}  // namespace

}  // namespace shellexttest

// Exported with C linkage and default visibility so the loaded library can resolve it by name. It
// returns null whenever no TestHost is alive.
extern "C" __attribute__((visibility("default"))) com::HostServices* QorHostServices()
{
    return shellexttest::g_host.load();
}

namespace shellexttest {

// A failed load leaves m_module null, which loaded() reports; the tests assert loaded() before
// calling anything else.
ShellExtLibrary::ShellExtLibrary() : m_module(com::LoadLibraryW(QStringLiteral(QOR_SHELLEXT_LIBRARY))) {}

ShellExtLibrary::~ShellExtLibrary()
{
    if (m_module)
        com::FreeLibrary(m_module);
}

// Each wrapper looks up its export on every call and calls the address directly, so it requires
// loaded() and the export to exist.
com::HRESULT ShellExtLibrary::canUnloadNow() const
{
    return reinterpret_cast<HresultFn>(com::GetProcAddress(m_module, "DllCanUnloadNow"))();
}

com::HRESULT ShellExtLibrary::getClassObject(const platform::Guid& clsid, com::REFIID riid, void** object) const
{
    return reinterpret_cast<GetClassObjectFn>(com::GetProcAddress(m_module, "DllGetClassObject"))(clsid, riid,
                                                                                                  object);
}

com::HRESULT ShellExtLibrary::registerServer() const
{
    return reinterpret_cast<HresultFn>(com::GetProcAddress(m_module, "DllRegisterServer"))();
}

com::HRESULT ShellExtLibrary::unregisterServer() const
{
    return reinterpret_cast<HresultFn>(com::GetProcAddress(m_module, "DllUnregisterServer"))();
}

TestHost::TestHost() { g_host.store(this); }

TestHost::~TestHost() { g_host.store(nullptr); }

// Replaces any earlier script entirely. messageBox consumes the answers from the front.
void TestHost::scriptAnswers(std::initializer_list<bool> answers, bool fallback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.assign(answers.begin(), answers.end());
    m_fallback = fallback;
}

QStringList TestHost::questions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_questions;
}

QStringList TestHost::shownFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files;
}

int TestHost::windowsCreated() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_windows;
}

QStringList TestHost::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

// A box whose type is MB_OK goes to m_messages, returns IDOK and consumes nothing. Any other type
// is recorded as a question and takes the next scripted answer or the fallback. Example:
// scriptAnswers({true}) gives IDYES to the first question and IDNO to every later one.
int TestHost::messageBox(com::HWND, const QString& text, const QString& caption, com::UINT type)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if ((type & com::MB_TYPEMASK) == com::MB_OK) {
        m_messages << caption + QStringLiteral(": ") + text;
        return com::IDOK;
    }
    m_questions << caption + QStringLiteral(": ") + text;
    bool yes = m_fallback;
    if (!m_answers.empty()) {
        yes = m_answers.front();
        m_answers.pop_front();
    }
    return yes ? com::IDYES : com::IDNO;
}

void TestHost::holdDialogUntilWorkerEnds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holdDialog = true;
}

bool TestHost::workerEndedBeforeDialog() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endedBeforeDialog;
}

// Events are recorded under the mutex, but the click and the handler run after the lock is
// released. Both may re-enter windowEvent on the same thread, and std::mutex is not recursive.
void TestHost::windowEvent(com::HWND window, com::WindowEvent event, int controlId)
{
    bool press = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (event == com::WindowEvent::EndRequested) {
            m_endRequested = true;
            m_ended.notify_all();
        }
        // wait_for with a predicate returns the predicate's value, so m_endedBeforeDialog is true
        // only if EndRequested arrived within the 20 s.
        if (event == com::WindowEvent::Creating && m_holdDialog)
            m_endedBeforeDialog = m_ended.wait_for(lock, std::chrono::seconds(20), [&] { return m_endRequested; });
        if (event == com::WindowEvent::Created)
            ++m_windows;
        // Each text change of control 106 counts as a newly shown file and resets m_checks, so
        // cancel queries are counted per file.
        if (event == com::WindowEvent::TextChanged && controlId == 106) {
            m_files << window->itemText(106);
            m_checks = 0;
        }
        // Fires once, on the second cancel query after the m_stopAtFile-th file appears. Example:
        // with setStopAtFile(2), the queries after the second file's text raise m_checks to 1 and
        // then 2, and the second one triggers the click of control 105.
        if (event == com::WindowEvent::CancelQueried && m_stopAtFile > 0 && !m_stopped
            && m_files.size() == m_stopAtFile && ++m_checks == 2) {
            m_stopped = true;
            press = true;
        }
    }
    if (press)
        window->clickButton(105);
    // m_handler is read without the lock, so onEvent must be called before any events arrive.
    if (m_handler)
        m_handler(window, event, controlId);
}

MenuResult runMenu(const ShellExtLibrary& library, const QStringList& paths, const QString& classKey, com::UINT flags,
                   bool invoke, quint16 verb)
{
    // Steps that are never reached keep E_UNEXPECTED. If create fails, initialize holds create's
    // result.
    MenuResult result;
    com::IShellExtInit* init = library.create<com::IShellExtInit>(com::IID_IShellExtInit, &result.initialize);
    if (!init)
        return result;
    com::DropDataObject* selection = com::DropDataObject::create(paths, !paths.isEmpty());
    win::HKEY key = nullptr;
    // If the open fails, key stays null and Initialize receives no class key.
    if (!classKey.isEmpty())
        win::RegOpenKeyExW(win::HKEY_CLASSES_ROOT, classKey, 0, win::KEY_READ, &key);
    result.initialize = init->Initialize(nullptr, selection, key);
    // The key is closed and the selection released right after Initialize, so the handler can use
    // them later only through its own reference.
    if (key)
        win::RegCloseKey(key);
    selection->Release();
    com::IContextMenu* menu = nullptr;
    // The result of QueryInterface is ignored; only a null menu ends the run early, with query
    // left at E_UNEXPECTED.
    init->QueryInterface(com::IID_IContextMenu, reinterpret_cast<void**>(&menu));
    init->Release();
    if (!menu)
        return result;
    com::PopupMenu popup;
    result.query = menu->QueryContextMenu(&popup, 0, 1, 0x7FFF, flags);
    for (const com::PopupMenu::Item& item : popup.items())
        result.items << item.text;
    if (invoke) {
        // CMIC_MASK_UNICODE is set and both verb fields are filled from the same offset, so the
        // handler gets that offset whichever field it reads.
        com::CMINVOKECOMMANDINFOEX info;
        info.fMask = com::CMIC_MASK_UNICODE;
        info.lpVerb = com::verbFromOffset<char>(verb);
        info.lpVerbW = com::verbFromOffset<com::WCHAR>(verb);
        result.invoke = menu->InvokeCommand(reinterpret_cast<com::CMINVOKECOMMANDINFO*>(&info));
    }
    menu->Release();
    return result;
}

QString makeQorFolder()
{
    const QString folder = platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR");
    // The result of mkpath is ignored, so the path is returned even when the folder could not be
    // created.
    QDir().mkpath(folder);
    return folder;
}

void writeProgramSettings(int algorithm, int cluster, int streams, int logging)
{
    // The folder is created first so that store.save() has somewhere to write.
    makeQorFolder();
    SettingsStore store;
    store.setValue(SettingId::WipingFilesAlgorithm, algorithm);
    store.setValue(SettingId::WipeCluster, cluster);
    store.setValue(SettingId::WipeDataStream, streams);
    store.setValue(SettingId::EnableLogging, logging);
    store.save();
}

// Values come first, with nested ones as "sub/name", then the direct subkeys in brackets. Sorting
// makes the comparison independent of enumeration order.
QStringList registryTree(const QString& rootedPath)
{
    QStringList lines;
    platform::RegistrySettings settings(rootedPath, win::KEY_WOW64_64KEY);
    for (const QString& key : settings.allKeys())
        lines << key + QLatin1Char('=') + settings.value(key).toString();
    for (const QString& group : settings.childGroups())
        lines << QStringLiteral("[") + group + QLatin1Char(']');
    lines.sort();
    return lines;
}

bool registryKeyExists(const QString& rootedPath)
{
    // The root is chosen by the text before the first backslash, and any unrecognised name falls
    // back to HKEY_CLASSES_ROOT. Example: "HKEY_CURRENT_USER\\SOFTWARE" opens "SOFTWARE" under
    // HKEY_CURRENT_USER.
    const qsizetype cut = rootedPath.indexOf(QLatin1Char('\\'));
    const QString rootName = rootedPath.left(cut);
    const win::HKEY root = rootName == QLatin1String("HKEY_CURRENT_USER")    ? win::HKEY_CURRENT_USER
                           : rootName == QLatin1String("HKEY_LOCAL_MACHINE") ? win::HKEY_LOCAL_MACHINE
                                                                             : win::HKEY_CLASSES_ROOT;
    win::HKEY key = nullptr;
    if (win::RegOpenKeyExW(root, rootedPath.mid(cut + 1), 0, win::KEY_QUERY_VALUE | win::KEY_WOW64_64KEY, &key)
        != win::ERROR_SUCCESS)
        return false;
    win::RegCloseKey(key);
    return true;
}

void setRegistryDefault(const QString& rootedPath, const QString& value)
{
    platform::RegistrySettings settings(rootedPath, win::KEY_WOW64_64KEY);
    // "." is the default value's name here, matching the ".=" lines that registryTree produces.
    settings.setValue(QStringLiteral("."), value);
}

int runProgram(const QList<QByteArray>& command, bool headless, QString* output, const QByteArray& input,
               const QByteArray& workingFolder)
{
    constexpr qint64 kDeadline = 60000;
    if (output)
        output->clear();
    // -3 means nothing was started: an empty command, a failed pipe, or a failed fork.
    if (command.isEmpty())
        return -3;
    // Everything the child needs is built before the fork.
    std::vector<QByteArray> environment;
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        if (headless
            && (variable.startsWith("DISPLAY=") || variable.startsWith("WAYLAND_DISPLAY=")
                || variable.startsWith("QT_QPA_PLATFORM=")))
            continue;
        environment.push_back(variable);
    }
    std::vector<char*> argv;
    for (const QByteArray& argument : command)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // envp and argv point into buffers of environment and command, which stay alive until execvpe
    // in the child has copied them.
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    // With O_CLOEXEC, the child keeps only the copies placed on descriptors 0 to 2 by dup2, so the
    // parent's read sees end of file once the child and anything it started have closed their
    // output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -3;
    // The input is small: it fits the pipe whole before the child starts.
    int inputFd = -1;
    int inputFds[2];
    if (input.isEmpty()) {
        inputFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    } else if (::pipe2(inputFds, O_CLOEXEC) == 0) {
        // The write end is closed right after writing, so the child reads the input and then end
        // of file.
        if (::write(inputFds[1], input.constData(), size_t(input.size())) == input.size())
            inputFd = inputFds[0];
        else
            ::close(inputFds[0]);
        ::close(inputFds[1]);
    }
    const pid_t pid = ::fork();
    // After fork, the child only calls chdir, dup2, execvpe and _exit, and everything it needs was
    // built beforehand. Exit codes 126 (folder not entered) and 127 (exec failed) come back
    // through WEXITSTATUS.
    if (pid == 0) {
        if (!workingFolder.isEmpty() && ::chdir(workingFolder.constData()) != 0)
            ::_exit(126);
        ::dup2(inputFd, STDIN_FILENO);
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent closes its copy of the child's stdin. It must also have closed the write end
    // before reading, or end of file would never arrive.
    if (inputFd >= 0)
        ::close(inputFd);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return -3;
    }
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    // EINTR retries both poll and read. A zero from poll means the deadline passed; a poll error,
    // a read error or a read of zero ends the loop. Example: with 100 ms left, poll waits at most
    // 100 ms.
    for (;;) {
        const qint64 left = kDeadline - clock.elapsed();
        pollfd readable{pipeFds[0], POLLIN, 0};
        // Once no time is left, poll is skipped and the run counts as timed out.
        const int ready = left > 0 ? ::poll(&readable, 1, int(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            timedOut = true;
            break;
        }
        char buffer[4096];
        const ssize_t n = ready < 0 ? -1 : ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(pipeFds[0]);
    // On timeout the child is killed and then reaped by waitpid, so no zombie is left behind.
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output)
        *output = QString::fromUtf8(bytes);
    // A timeout returns -1 even though the SIGKILL would otherwise have produced -2.
    if (timedOut)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

int runHost(const QStringList& arguments, QString* output)
{
    QList<QByteArray> bytes;
    // QFile::encodeName turns each argument into the local file-name bytes.
    for (const QString& argument : arguments)
        bytes << QFile::encodeName(argument);
    return runHostWithBytes(bytes, output);
}

int runHostWithBytes(const QList<QByteArray>& arguments, QString* output)
{
    // Headless is always on here, and the host program is argv[0], which execvpe searches for on
    // PATH.
    return runProgram(QList<QByteArray>{QByteArrayLiteral(QOR_SHELL_HOST)} + arguments, true, output);
}

int regsvr(bool unregister, QString* output)
{
    QStringList arguments{QStringLiteral("regsvr")};
    if (unregister)
        arguments << QStringLiteral("-u");
    // The arguments become: regsvr, then -u when unregistering, then the library path.
    return runHost(arguments << QStringLiteral(QOR_SHELLEXT_LIBRARY), output);
}

QByteArray randomBytes(int size, quint32 seed)
{
    // The same seed always gives the same bytes, and bounded(256) yields values from 0 to 255.
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// contents must not be null. File n gets seed firstSeed + n - 1; for example, firstSeed 7 and
// count 2 give seeds 7 and 8. A later call on the same folder reuses the names file1 and onward,
// overwriting them.
QStringList makeRandomFiles(const QString& folder, int count, int size, const QString& suffix, quint32 firstSeed,
                            QMap<QString, QByteArray>* contents)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/file%1").arg(i + 1) + suffix;
        (*contents)[path] = randomBytes(size, firstSeed + quint32(i));
        qortest::writeFile(path, (*contents)[path]);
        paths << path;
    }
    return paths;
}

}  // namespace shellexttest
