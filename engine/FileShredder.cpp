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

}  // namespace

FileShredder::FileShredder(MainWindowView* mainWindow) : m_mainWindow(mainWindow) {}

FileShredder::~FileShredder() = default;

void FileShredder::wipeLogged(WipingThread* thread, const QString& path,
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
    Wiper wiper(&path, thread ? static_cast<WipeProgressSink*>(thread) : &directSink);
    wipe(wiper, id);
}

bool FileShredder::wipePath(WipingThread* thread, const QString& path)
{
    wipeLogged(thread, path, [](Wiper& wiper, WipeAlgorithmId id) { wiper.wipe(id); });
    return true;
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
    bool ok = true;
    int done = 0;
    for (const QString& path : paths) {
        if (thread && thread->isStopRequested())
            break;
        if (ok)
            ok = wipePath(thread, path);
        setProgress(thread, ++done);
    }
    return ok;
}

bool FileShredder::wipeItems(WipingThread* thread, const QList<ShredItem>& items, int progressBase)
{
    int done = progressBase;
    for (const ShredItem& item : items) {
        if (thread && thread->isStopRequested())
            break;
        if (item.isPicked()) {
            wipePath(thread, item.path);
        } else {
            wipeLogged(thread, item.path, [&item](Wiper& wiper, WipeAlgorithmId id) {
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
        setProgress(thread, ++done);
    }
    return true;
}
