#include "engine/FileShredder.h"

#include "engine/DirectLogSink.h"
#include "engine/ShredList.h"
#include "engine/Wiper.h"

#include "core/MainWindowView.h"
#include "core/ProgressController.h"
#include "core/Util.h"
#include "core/WipingThread.h"

#include "platform/Directory.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"

#include <algorithm>
#include <memory>
#include <vector>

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

// The list being wiped: its batch, and the sinks of the items wiped since it
// was last finished (what the batch tells comes after their own wipe).
struct FileShredder::ListRun
{
    explicit ListRun(WipingThread* thread) : direct(kDirectLogLevel), thread(thread) {}

    WipeProgressSink& inner() { return thread ? static_cast<WipeProgressSink&>(*thread) : direct; }
    // Whether an item lies in (or is) a folder told as changed since it was
    // listed: nothing there is touched, and it was told with its folder.
    bool inChangedFolder(const ShredItem& item) const
    {
        return std::any_of(changed.cbegin(), changed.cend(),
                           [&item](const QString& folder) { return platform::isInsideFolder(item.path, folder); });
    }
    // Tells a folder that is no longer what was listed, once (D59).
    void tellChanged(const QString& folder)
    {
        inner().reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), folder,
                              platform::changedSinceListed().reason());
        changed.append(folder);
    }
    // Finishes the batch, then marks the items it told not overwritten.
    void settle(std::vector<bool>* failed)
    {
        batch.finish();
        for (const auto& [item, sink] : sinks) {
            if (sink->notOverwritten)
                (*failed)[size_t(item)] = true;
        }
        sinks.clear();
    }

    DirectLogSink direct;
    WipingThread* thread;
    int item = 0;  // the index of the item being wiped
    QStringList changed;  // folders told as changed since they were listed
    // Before the batch: they outlive its last words.
    std::vector<std::pair<int, std::unique_ptr<NotingSink>>> sinks;
    Wiper::Batch batch;
};

namespace {

// The list this thread is wiping, whose batch the next path joins. A list or
// path wiped while the GUI's events run in the middle of another one keeps
// to itself.
thread_local FileShredder::ListRun* t_listRun = nullptr;

}  // namespace

FileShredder::FileShredder(MainWindowView* mainWindow) : m_mainWindow(mainWindow) {}

FileShredder::~FileShredder() = default;

bool FileShredder::wipeLogged(WipingThread* thread, const QString& path,
                              const std::function<void(Wiper&, WipeAlgorithmId)>& wipe)
{
    ListRun* const run = t_listRun;
    t_listRun = nullptr;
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
    const bool streams = dataStreams(thread);

    if (run) {
        run->sinks.emplace_back(run->item, std::make_unique<NotingSink>(run->inner()));
        NotingSink& sink = *run->sinks.back().second;
        Wiper wiper(&path, &sink);
        wiper.setBatch(&run->batch);
        wiper.setDataStreams(streams);
        wipe(wiper, id);
        t_listRun = run;
        return !sink.notOverwritten;
    }
    DirectLogSink directSink(kDirectLogLevel);
    NotingSink sink(thread ? static_cast<WipeProgressSink&>(*thread) : directSink);
    Wiper wiper(&path, &sink);
    wiper.setDataStreams(streams);
    wipe(wiper, id);
    return !sink.notOverwritten;
}

bool FileShredder::dataStreams(WipingThread* thread) const
{
    if (thread)
        return thread->snapshot().wipeOptions.dataStreams;
    return m_mainWindow && m_mainWindow->isWidgetChecked(QStringLiteral("checkBox_WipeDataStream"), false);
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
    QList<ShredItem> items;
    items.reserve(paths.size());
    for (const QString& path : paths)
        items.append(ShredItem::picked(path));
    return wipeList(thread, items, 0, nullptr);
}

bool FileShredder::wipeItems(WipingThread* thread, const QList<ShredItem>& items, int progressBase,
                             QStringList* notOverwritten)
{
    return wipeList(thread, items, progressBase, notOverwritten);
}

bool FileShredder::wipeList(WipingThread* thread, const QList<ShredItem>& items, int progressBase,
                            QStringList* notOverwritten)
{
    ListRun run(thread);
    ListRun* const outer = t_listRun;
    t_listRun = &run;
    std::vector<bool> failed(size_t(items.size()), false);
    int done = progressBase;
    for (int i = 0; i < items.size(); ++i) {
        if (thread && thread->isStopRequested())
            break;
        const ShredItem& item = items.at(i);
        run.item = i;
        bool wiped = true;
        if (item.isLeft()) {
            // Never reached by the listing: only told, and never called wiped.
            run.inner().reportProblem(QString::fromLatin1(WipeProgressSink::NotRemoved), item.path, item.left);
            wiped = false;
        } else if (run.inChangedFolder(item)) {
            wiped = false;  // told with its folder
        } else if (item.isPicked()) {
            wiped = wipePath(thread, item.path);
        } else {
            // Reached before its line: what it is reached through must be
            // what was listed, or it is not touched at all (D59).
            platform::Directory dir;
            QByteArray name;
            QString changed;
            const platform::FsStatus opened = openShredItemFolder(item, &dir, &name, &changed);
            if (!changed.isEmpty()) {
                run.tellChanged(changed);
                wiped = false;
            } else {
                wiped = wipeLogged(thread, item.path, [&](Wiper& wiper, WipeAlgorithmId id) {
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
        }
        failed[size_t(i)] = failed[size_t(i)] || !wiped;
        if (run.batch.isEmpty() || run.batch.isFull())
            run.settle(&failed);
        setProgress(thread, ++done);
    }
    // Also after a stop: what waits was overwritten whole.
    run.settle(&failed);
    t_listRun = outer;

    bool ok = true;
    for (int i = 0; i < items.size(); ++i) {
        if (!failed[size_t(i)])
            continue;
        ok = false;
        if (notOverwritten)
            notOverwritten->append(items.at(i).path);
    }
    return ok;
}
