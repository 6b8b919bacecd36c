// The progress dialog as a Qt dialog: a command invoked on the GUI thread of
// a host that runs a Qt application (offscreen here).

#include "ShellExtTestSupport.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <future>

#include <gtest/gtest.h>

using namespace shellexttest;

namespace {

QDialog* progressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("CQorProgressDlg") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    }
    return nullptr;
}

}  // namespace

TEST(ProgressDialog, ShowsItsTextsIgnoresEscAndCloseAndStopsOnConfirmedStop)
{
    qortest::ScopedTestEnvironment env;
    TestHost host;
    host.scriptAnswers({true, true});  // the confirmation, then Stop's question
    ShellExtLibrary library;
    ASSERT_TRUE(library.loaded());
    makeQorFolder();
    const QString file = env.path() + QLatin1Char('/') + QString(40, 'p') + QStringLiteral("/") + QString(120, 'q');
    const QByteArray content = randomBytes(1 << 20, 3);
    qortest::writeFile(file, content);

    std::promise<void> windowShown;
    std::promise<void> checked;
    std::shared_future<void> checksDone = checked.get_future().share();
    host.onWorkerStart([shown = windowShown.get_future().share()] { shown.wait(); });
    struct Seen
    {
        QString title, caption, stop, path, tip;
        bool pathArrived = false, visibleAfterEsc = false, visibleAfterClose = false;
    } seen;
    host.onEvent([&](com::HWND, com::WindowEvent event, int controlId) {
        if (event == com::WindowEvent::Created) {
            windowShown.set_value();
            return;
        }
        if (event != com::WindowEvent::TextChanged || controlId != 106)
            return;
        // On the worker: the GUI thread looks at the dialog while the worker
        // waits before its first write.
        QTimer::singleShot(0, qApp, [&] {
            QDialog* dialog = progressDialog();
            if (dialog) {
                // The dialog picks the path up on its own thread, shortly.
                seen.pathArrived = QTest::qWaitFor(
                    [&] {
                        auto* label = dialog->findChild<QLabel*>(QStringLiteral("label_106"));
                        return label && label->toolTip() == file;
                    },
                    10000);
                seen.title = dialog->windowTitle();
                seen.caption = dialog->findChild<QLabel*>(QStringLiteral("label_103"))->text();
                auto* stop = dialog->findChild<QPushButton*>(QStringLiteral("button_105"));
                seen.stop = stop->text();
                auto* path = dialog->findChild<QLabel*>(QStringLiteral("label_106"));
                seen.path = path->text();
                seen.tip = path->toolTip();
                QTest::keyClick(dialog, Qt::Key_Escape);
                seen.visibleAfterEsc = dialog->isVisible();
                dialog->close();
                seen.visibleAfterClose = dialog->isVisible();
                stop->click();
            }
            checked.set_value();
        });
        checksDone.wait();
    });

    const MenuResult result = runMenu(library, {file});
    EXPECT_EQ(result.invoke, com::S_OK);
    EXPECT_EQ(seen.title, QStringLiteral("Norquill"));
    EXPECT_EQ(seen.caption, QStringLiteral("Currently processed:"));
    EXPECT_EQ(seen.stop, QStringLiteral("Stop"));
    EXPECT_TRUE(seen.pathArrived);
    EXPECT_EQ(seen.tip, file);
    EXPECT_TRUE(seen.path.contains(QChar(0x2026))) << seen.path.toStdString();  // elided in its middle
    EXPECT_TRUE(seen.path.startsWith(env.path().left(5)));
    EXPECT_TRUE(seen.visibleAfterEsc);
    EXPECT_TRUE(seen.visibleAfterClose);
    EXPECT_EQ(host.questions().value(1),
              QStringLiteral("Norquill: Are you sure you want to cancel deleting/wiping?"));
    // Stopped before its first write: the file is where it was, unchanged.
    EXPECT_EQ(qortest::readFile(file), content);
    EXPECT_EQ(progressDialog(), nullptr);
}

TEST(ProgressDialog, AWorkerThatEndsFirstStillClosesIt)
{
    qortest::ScopedTestEnvironment env;
    TestHost host;
    host.scriptAnswers({}, true);
    ShellExtLibrary library;
    ASSERT_TRUE(library.loaded());
    // No QOR folder: the confirmed wipe still happens. The dialog is held
    // before its window until the worker has ended, and the command must
    // come back without a window ever showing.
    const QString file = env.path() + QStringLiteral("/wiped.txt");
    qortest::writeFile(file, "wiped");
    host.holdDialogUntilWorkerEnds();
    QTimer watchdog;
    bool timedOut = false;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        if (QDialog* dialog = progressDialog())
            dialog->done(0);
    });
    watchdog.start(30000);
    const MenuResult result = runMenu(library, {file});
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result.invoke, com::S_OK);
    EXPECT_TRUE(host.workerEndedBeforeDialog());
    EXPECT_EQ(host.windowsCreated(), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
}
