#include "engine/FileShredder.h"

#include "engine/DirectLogSink.h"
#include "engine/ShredList.h"
#include "engine/Wiper.h"

#include "core/MainWindowView.h"
#include "core/ProgressController.h"
#include "core/Util.h"
#include "core/WipingThread.h"

#include "platform/Directory.h"

namespace {

constexpr int kThreadLogLevel = 2;
constexpr int kDirectLogLevel = 0;

// Passes everything on to the run's sink, and keeps whether the item was
// told not overwritten: then it was not wiped, whether or not it is gone.
class NotingSink : public WipeProgressSink
{
public:
    explicit NotingSink(WipeProgressSink& inner) : m_inner(inner) {}
    bool isStopRequested() override { return m_inner.isStopRequested(); }
    void setCurrentFile(const QString& path) override { m_inner.setCurrentFile(path); }
    void reportProblem(const QString& problem, const QString& path, const QString& reason) override
    {
        if (problem == QLatin1String(WipeProgressSink::NotOverwritten))
            notOverwritten = true;
        m_inner.reportProblem(problem, path, reason);
    }
    bool notOverwritten = false;

private:
    WipeProgressSink& m_inner;
};

}  // namespace

FileShredder::FileShredder(MainWindowView* mainWindow) : m_mainWindow(mainWindow) {}

FileShredder::~FileShredder() = default;

bool FileShredder::wipeLogged(WipingThread* thread, const QString& path,
                              const std::function<void(Wiper&, WipeAlgorithmId)>& wipe)
{
    QString shown = path;
    shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!thread)
        Util::instance()->processEvents();

    const QString subject = QStringLiteral("wiped");
    if (thread)
        thread->writeToLog(subject, shown, kThreadLogLevel);
    else
        ProgressController::instance()->writeToLog(subject, shown, kDirectLogLevel);

    WipeAlgorithmId id = WIPE_ZEROS;
    if (thread)
        id = thread->snapshot().wipeOptions.algorithm;
    else if (m_mainWindow)
        id = m_mainWindow->getWidgetValue(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindComboBox);

    DirectLogSink directSink(kDirectLogLevel);
    NotingSink sink(thread ? static_cast<WipeProgressSink&>(*thread) : directSink);
    Wiper wiper(&path, &sink);
    wipe(wiper, id);
    return !sink.notOverwritten;
}

bool FileShredder::wipePath(WipingThread* thread, const QString& path)
{
    return wipeLogged(thread, path, [](Wiper& wiper, WipeAlgorithmId id) { wiper.wipe(id); });
}

void FileShredder::setProgress(WipingThread* thread, int value)
{
    if (thread)
        thread->setProgressBarValue(value);
    else if (m_mainWindow)
        m_mainWindow->setProgressBarValue(value);
}

bool FileShredder::wipePaths(WipingThread* thread, const QStringList& paths)
{
    // One path that was not wiped leaves the others to be wiped all the same.
    bool ok = true;
    int done = 0;
    for (const QString& path : paths) {
        if (thread && thread->isStopRequested())
            break;
        ok = wipePath(thread, path) && ok;
        setProgress(thread, ++done);
    }
    return ok;
}

bool FileShredder::wipeItems(WipingThread* thread, const QList<ShredItem>& items, int progressBase,
                             QStringList* notOverwritten)
{
    bool ok = true;
    int done = progressBase;
    for (const ShredItem& item : items) {
        if (thread && thread->isStopRequested())
            break;
        bool wiped = true;
        if (item.isLeft()) {
            // Never reached by the listing: only told, and never called wiped.
            DirectLogSink directSink(kDirectLogLevel);
            WipeProgressSink* sink = thread ? static_cast<WipeProgressSink*>(thread) : &directSink;
            sink->reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), item.path, item.left);
            wiped = false;
        } else if (item.isPicked()) {
            wiped = wipePath(thread, item.path);
        } else {
            wiped = wipeLogged(thread, item.path, [&item](Wiper& wiper, WipeAlgorithmId id) {
                platform::Directory dir;
                QByteArray name;
                const platform::FsStatus opened = openShredItemFolder(item, &dir, &name);
                if (opened.notFound())
                    return;
                if (!opened.ok() || name.isEmpty()) {
                    // The entry cannot be reached without passing a link.
                    const QString reason = opened.ok() ? QStringLiteral("no name") : opened.reason();
                    wiper.reportUnreached(item.path, reason);
                    return;
                }
                wiper.wipeEntry(dir, name, id);
            });
        }
        if (!wiped && notOverwritten)
            notOverwritten->append(item.path);
        ok = ok && wiped;
        setProgress(thread, ++done);
    }
    return ok;
}
