#pragma once

// Stand-ins and helpers for the engine's tests: a window, a log pane, a
// recorder of a worker's reports, a device that records what is written to
// it, and mounts of small real file systems.

#include "core/LogView.h"
#include "core/MainWindowView.h"
#include "support/NullMainWindow.h"
#include "core/ProgressController.h"
#include "core/RunSnapshot.h"
#include "core/WipingThread.h"
#include "engine/wipe/WipeProgressSink.h"
#include "WipeTestSupport.h"


#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace enginetest {

// The main window as the engine sees it: options by name and the progress bar.
class FakeWindow : public qortest::NullMainWindow
{
public:
    void initProgressBar(int minimum, int maximum, const QString& caption) override
    {
        inits << QStringLiteral("%1 %2 %3").arg(minimum).arg(maximum).arg(caption);
    }
    void setProgressBarValue(int value) override { progress << value; }
    bool isWidgetChecked(const QString& name, bool radio) const override
    {
        ++reads;
        return !radio && checked.value(name, false);
    }
    int getWidgetValue(const QString& name, SettingKind kind) const override
    {
        ++reads;
        return kind == SettingKindComboBox ? values.value(name, 0) : 0;
    }

    QHash<QString, bool> checked;
    QHash<QString, int> values;
    QList<int> progress;
    QStringList inits;
    mutable int reads = 0;
};

// The log pane: the lines the activity log writes while it is attached (no
// log file). Detaches itself and drops the log when it goes.
class LogCapture : public LogView
{
public:
    LogCapture() { ProgressController::instance()->attachMainWindow(this); }
    ~LogCapture() override { ProgressController::deleteInstance(); }
    void selectLogTab() override {}
    void appendLogLine(const QString& line) override { lines << line; }
    bool isLoggingEnabled() const override { return false; }
    QStringList lines;
};

// A worker that is never started: the test calls the engine with it on its
// own thread and records every signal as it is emitted.
class WorkerRecorder
{
public:
    explicit WorkerRecorder(const RunSnapshot& snapshot = RunSnapshot());
    ~WorkerRecorder();
    WipingThread* thread() { return m_thread.get(); }

    QList<int> progress;
    QStringList inits;
    // "<level>|<subject>: <detail>"
    QStringList lines;
    // Runs after each progress value is recorded.
    std::function<void(int value)> onProgress;

private:
    std::unique_ptr<WipingThread> m_thread;
};

using wipetest::RecordingSink;

// A random-access device in memory that records each write; writes past
// `capacity` bytes come back short, and the writes listed in failWrites (by
// running number) fail.
class RecordingDevice : public QIODevice
{
public:
    struct Write
    {
        qint64 offset;
        QByteArray data;
    };
    explicit RecordingDevice(qint64 capacity = -1) : m_capacity(capacity)
    {
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_content.size(); }

    QList<Write> writes;
    QList<int> failWrites;
    QByteArray m_content;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override
    {
        const int number = m_writeCount++;
        if (failWrites.contains(number))
            return -1;
        const qint64 offset = pos();
        if (m_capacity >= 0)
            n = qMax<qint64>(0, qMin(n, m_capacity - offset));
        if (n == 0)
            return -1;
        writes.append({offset, QByteArray(data, int(n))});
        if (m_content.size() < offset + n)
            m_content.resize(int(offset + n));
        m_content.replace(int(offset), int(n), QByteArray(data, int(n)));
        return n;
    }

private:
    qint64 m_capacity;
    int m_writeCount = 0;
};

using wipetest::ScopedFaultyFileSystem;

using wipetest::run;
using wipetest::systemProgram;

// A file system mounted for one test; unmounted (lazily when busy) when the
// object goes. Needs root; `error` says why it could not be mounted.
class ScopedMount
{
public:
    ScopedMount() = default;
    ~ScopedMount();
    // A tmpfs of exactly `bytes`.
    bool mountTmpfs(const QString& mountPoint, quint64 bytes);
    // A sparse ext4 image of `bytes`, made with mkfs's defaults, through a
    // loop device.
    bool mountExt4Image(const QString& image, const QString& mountPoint, quint64 bytes);
    // mount with these arguments.
    bool mountWith(const QStringList& args, const QString& mountPoint);
    bool unmount();
    QString error;

private:
    QString m_mountPoint;
};

bool writeFile(const QString& path, const QByteArray& data);
// Builds a small tree from entries, each path passed through `expand` (which
// replaces a test's folder markers): "a" makes a file holding its own entry,
// "a/" a folder, "a -> b" a link a to b. Fails the test at the first entry it
// cannot make.
void buildTree(const std::vector<const char*>& entries, const std::function<QString(QString)>& expand);
QByteArray contentOf(const QString& path);
QStringList namesIn(const QString& folder);
// Moves a folder to `to` and leaves a link to it in its place: the folder
// the program knows now leads outside.
bool moveBehindLink(const QString& folder, const QString& to);
// The bytes of the free space the calling user can still write.
quint64 availableBytes(const QString& path);

// The blocks an ext4 image, possibly mounted, has free as of its journal's
// last commit (read by debugfs from a copy whose journal is replayed), in
// ascending order; *blockSize its block size. False, with the reason in
// *error, when e2fsprogs cannot tell.
bool freeBlocksOfExt4Image(const QString& image, QList<quint64>* blocks, quint32* blockSize, QString* error);
// The numbers of the `blockSize` blocks of a file that hold `pattern` whole.
QList<quint64> blocksHolding(const QString& path, quint32 blockSize, const QByteArray& pattern);

}  // namespace enginetest
