#pragma once

// What the shell extension's tests share: the built library loaded as a host
// loads it, a scripted host (answers, Stop, a counting file layer), the
// registry keys a registration leaves, and a run of the host program.

#include "platform/FaultInjectingFileSystem.h"
#include "platform/com/HostServices.h"
#include "platform/com/IClassFactory.h"
#include "platform/com/IContextMenu.h"
#include "platform/com/IShellExtInit.h"
#include "platform/com/Modules.h"

#include <QMap>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace shellexttest {

inline const QString kClassId = QStringLiteral("{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}");
inline const QString kRecycleBinClass = QStringLiteral("CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}");

// The built QorSh64, loaded for one test and unloaded after it.
class ShellExtLibrary
{
public:
    ShellExtLibrary();
    ~ShellExtLibrary();

    bool loaded() const { return m_module != nullptr; }
    com::HRESULT canUnloadNow() const;
    com::HRESULT getClassObject(const platform::Guid& clsid, com::REFIID riid, void** object) const;
    com::HRESULT registerServer() const;
    com::HRESULT unregisterServer() const;
    // A new handler object asked for riid (null when that failed).
    template <typename Interface>
    Interface* create(com::REFIID riid, com::HRESULT* result = nullptr) const
    {
        void* object = nullptr;
        com::IClassFactory* factory = nullptr;
        com::HRESULT hr = getClassObject(platform::Guid::fromString(kClassId), com::IID_IClassFactory,
                                         reinterpret_cast<void**>(&factory));
        if (com::succeeded(hr)) {
            hr = factory->CreateInstance(nullptr, riid, &object);
            factory->Release();
        }
        if (result)
            *result = hr;
        return static_cast<Interface*>(object);
    }

private:
    com::HMODULE m_module = nullptr;
};

// A host whose answers are scripted. Every question, message and window
// event is recorded; Stop can be pressed after the N-th file's first write.
class TestHost : public com::HostServices
{
public:
    TestHost();
    ~TestHost();

    // Answers in order; when they run out, `fallback` (true: Yes).
    void scriptAnswers(std::initializer_list<bool> answers, bool fallback = false);
    void setStopAtFile(int file) { m_stopAtFile = file; }
    // Called for every event on the thread that caused it, after recording.
    void onEvent(std::function<void(com::HWND, com::WindowEvent, int)> handler) { m_handler = std::move(handler); }
    // A file layer over the system's that counts and fails operations.
    platform::FaultInjectingFileSystem& files() { return m_fileLayer; }

    QStringList questions() const;
    // The boxes with only OK (told, not asked: they take no scripted answer).
    QStringList messages() const;
    QStringList shownFiles() const;
    int windowsCreated() const;

    int messageBox(com::HWND owner, const QString& text, const QString& caption, com::UINT type) override;
    void windowEvent(com::HWND window, com::WindowEvent event, int controlId) override;
    // Asked by each worker as it starts: a test may hold the worker there.
    platform::FileSystem* fileSystem() override
    {
        if (m_workerStart)
            m_workerStart();
        return &m_fileLayer;
    }
    void onWorkerStart(std::function<void()> handler) { m_workerStart = std::move(handler); }
    // Holds the dialog, just before it creates its window, until the worker
    // has asked it to end (at most 20 s): the worker then always ends first.
    void holdDialogUntilWorkerEnds();
    // Whether a held dialog went on because the worker had ended.
    bool workerEndedBeforeDialog() const;

private:
    mutable std::mutex m_mutex;
    std::deque<bool> m_answers;
    bool m_fallback = false;
    QStringList m_questions;
    QStringList m_messages;
    QStringList m_files;
    int m_windows = 0;
    int m_stopAtFile = 0;
    int m_checks = 0;
    bool m_stopped = false;
    std::function<void(com::HWND, com::WindowEvent, int)> m_handler;
    std::function<void()> m_workerStart;
    bool m_holdDialog = false;
    bool m_endRequested = false;
    bool m_endedBeforeDialog = false;
    std::condition_variable m_ended;
    platform::FaultInjectingFileSystem m_fileLayer{platform::fileSystem()};
};

struct MenuResult
{
    com::HRESULT initialize = com::E_UNEXPECTED;
    com::HRESULT query = com::E_UNEXPECTED;
    QStringList items;
    com::HRESULT invoke = com::E_UNEXPECTED;
};

// Drives one handler object as Explorer does: Initialize with the paths (a
// data object without CF_HDROP when there are none) and the class key given
// as a path under HKEY_CLASSES_ROOT (none when empty), QueryContextMenu with
// flags, then, when invoke is set, InvokeCommand with the verb offset.
MenuResult runMenu(const ShellExtLibrary& library, const QStringList& paths, const QString& classKey = QString(),
                   com::UINT flags = 0, bool invoke = true, quint16 verb = 0);

// The application-data folder's QOR folder, created, and its INI path.
QString makeQorFolder();
// Writes the program's INI with the given option values through its own
// SettingsStore (ids 3 WipingFilesAlgorithm, 5 WipeCluster, 6 WipeDataStream,
// 9 EnableLogging).
void writeProgramSettings(int algorithm, int cluster, int streams, int logging);

// Every key and value under an HKEY_CLASSES_ROOT / HKCU / HKLM path, as
// "path: name=value" lines, for comparing trees.
QStringList registryTree(const QString& rootedPath);
bool registryKeyExists(const QString& rootedPath);
void setRegistryDefault(const QString& rootedPath, const QString& value);

// Runs a program (found on PATH) with its arguments as bytes, stdin empty,
// without a display when headless; returns its exit code, its output and
// errors together in *output; -1 when it did not end within 60 s, -2 when a
// signal ended it. A plain fork, which ThreadSanitizer follows: QProcess
// starts children with clone(CLONE_VM | CLONE_VFORK), which ThreadSanitizer
// does not see, and the child's calls through its interceptors then spoil
// its view of the parent's main thread, so that later runs in the same test
// process report races that are not there. With input, stdin holds it
// instead; with workingFolder, the program starts in that folder.
int runProgram(const QList<QByteArray>& command, bool headless, QString* output,
               const QByteArray& input = QByteArray(), const QByteArray& workingFolder = QByteArray());
// Runs QorShellHost with arguments (headless).
int runHost(const QStringList& arguments, QString* output);
// The same with arguments given as bytes, which need not be valid UTF-8.
int runHostWithBytes(const QList<QByteArray>& arguments, QString* output);
// "QorShellHost regsvr" of the built extension ("-u" when unregister).
int regsvr(bool unregister, QString* output);

QByteArray randomBytes(int size, quint32 seed);

// `count` files "<folder>/file<n><suffix>" (n from 1) of `size` random bytes,
// seeded firstSeed + n - 1; their contents are also kept in *contents.
QStringList makeRandomFiles(const QString& folder, int count, int size, const QString& suffix, quint32 firstSeed,
                            QMap<QString, QByteArray>* contents);

}  // namespace shellexttest
