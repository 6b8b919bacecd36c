#include "engine/FileShredder.h"

#include "engine/DirectLogSink.h"
#include "engine/Wiper.h"

#include "core/MainWindowView.h"
#include "core/ProgressController.h"
#include "core/Util.h"
#include "core/WipingThread.h"

namespace {

constexpr int kThreadLogLevel = 2;
constexpr int kDirectLogLevel = 0;

}  // namespace

FileShredder::FileShredder(MainWindowView* mainWindow) : m_mainWindow(mainWindow) {}

bool FileShredder::wipePath(WipingThread* thread, const QString& path)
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
    wiper.wipe(id);
    return true;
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
        ++done;
        if (thread)
            thread->setProgressBarValue(done);
        else if (m_mainWindow)
            m_mainWindow->setProgressBarValue(done);
    }
    return ok;
}
