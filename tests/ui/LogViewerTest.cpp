// "View Log": the whole log file, as plain UTF-8 text, in a modal window of
// its own; no window when there is nothing to read.

#include "MainWindowFixture.h"
#include "ModalAnswer.h"

#include "platform/KnownFolders.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextBrowser>

#include <functional>

#include <sys/stat.h>

namespace {

// What the modal dialog showed while it ran.
struct Shown
{
    bool modal = false;
    QString title;
    Qt::WindowFlags flags;
    QWidget* parent = nullptr;
    bool marginless = false;
    bool readOnly = false;
    QString text;
    int scroll = -1;  // the vertical scroll bar's value and range
    int scrollMax = -1;
};

class LogViewerTest : public MainWindowFixture
{
protected:
    QString qorFolder() const
    {
        return platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR");
    }
    QString logPath() const { return qorFolder() + QStringLiteral("/Fendrel.log"); }

    // Clicks "View Log"; the dialog, when one comes, is read and closed from
    // inside its own loop. False when no dialog came.
    bool viewLog(Shown* shown)
    {
        auto answer = qortest::ModalAnswer::to<QDialog>([shown](QDialog* dialog) {
            shown->modal = dialog->isModal() && QApplication::activeModalWidget() == dialog;
            shown->title = dialog->windowTitle();
            shown->flags = dialog->windowFlags();
            shown->parent = dialog->parentWidget();
            auto* layout = qobject_cast<QHBoxLayout*>(dialog->layout());
            shown->marginless = layout && layout->contentsMargins() == QMargins();
            if (auto* browser = dialog->findChild<QTextBrowser*>()) {
                shown->readOnly = browser->isReadOnly();
                shown->text = browser->toPlainText();
                shown->scroll = browser->verticalScrollBar()->value();
                shown->scrollMax = browser->verticalScrollBar()->maximum();
            }
            dialog->reject();
        });
        window->pushButton_ViewLog->click();
        return answer->answered();
    }
};

TEST_F(LogViewerTest, ShowsTheWholeFileAsPlainTextInAModalChildWindow)
{
    // Several megabytes, non-ASCII names, and markup that must stay literal.
    QByteArray big;
    for (int i = 0; big.size() < 4 * 1024 * 1024; ++i)
        big += QByteArray("    Wiping: C:/Users/u/Documents/caf\xc3\xa9 ") + QByteArray::number(i) + ".doc\n";
    const struct
    {
        const char* name;
        QByteArray log;
    } rows[] = {
        {"several megabytes", big},
        {"markup in a name", "  Wiping: /a/<b>x</b><img src=y>\n& &amp; <i>\n"},
        {"empty", ""},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(qortest::writeFile(logPath(), row.log)) << row.name;
        Shown shown;
        ASSERT_TRUE(viewLog(&shown)) << row.name;
        EXPECT_TRUE(shown.text == QString::fromUtf8(row.log)) << row.name;
        EXPECT_TRUE(shown.readOnly) << row.name;
    }
}

// The newest lines are at the end, and that is where a long log opens.
TEST_F(LogViewerTest, ALongLogOpensAtItsEnd)
{
    QByteArray log;
    for (int i = 0; i < 3000; ++i)
        log += "  Wiping: /home/u/file" + QByteArray::number(i) + "\n";
    ASSERT_TRUE(qortest::writeFile(logPath(), log));
    Shown shown;
    ASSERT_TRUE(viewLog(&shown));
    EXPECT_GT(shown.scrollMax, 0);
    EXPECT_EQ(shown.scroll, shown.scrollMax);
}

TEST_F(LogViewerTest, TheDialogIsModalTitledLogWithMinimiseAndMaximiseAndGoneAfter)
{
    ASSERT_TRUE(qortest::writeFile(logPath(), "line\n"));
    Shown shown;
    ASSERT_TRUE(viewLog(&shown));
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(shown.title, QStringLiteral("Log"));
    EXPECT_TRUE(shown.flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(shown.flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(shown.parent, window.get());
    EXPECT_TRUE(shown.marginless);
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
}

TEST_F(LogViewerTest, NothingToReadOpensNoWindow)
{
    const struct
    {
        const char* name;
        std::function<void()> prepare;
    } rows[] = {
        {"no log file", [] {}},
        {"no app-data folder",
         [this] {
             ASSERT_TRUE(qortest::writeFile(logPath(), "line\n"));
             platform::setKnownFolderUnknown(platform::KnownFolder::RoamingAppData);
         }},
        // The log never writes through a link in the file's place, nor is it
        // read through one.
        {"a link in the log's place",
         [this] {
             const QString elsewhere = env->path() + QStringLiteral("/elsewhere.txt");
             ASSERT_TRUE(qortest::writeFile(elsewhere, "not the log\n"));
             ASSERT_TRUE(QFile::link(elsewhere, logPath()));
         }},
    };
    for (const auto& row : rows) {
        QFile::remove(logPath());
        row.prepare();
        Shown shown;
        EXPECT_FALSE(viewLog(&shown)) << row.name;
        platform::resetKnownFolders();
    }
}

TEST_F(LogViewerTest, MakesTheMissingQorFolderOwnerOnly)
{
    QFile::remove(logPath());
    ASSERT_TRUE(QDir(qorFolder()).removeRecursively());
    Shown shown;
    EXPECT_FALSE(viewLog(&shown));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(qorFolder()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(LogViewerTest, FindsTheLogWhenTheLogStartedWithoutAnAppDataFolder)
{
    // The log knows no file then; the viewer looks where it would be.
    window.reset();
    ProgressController::deleteInstance();
    platform::setKnownFolderUnknown(platform::KnownFolder::RoamingAppData);
    window = std::make_unique<MainWindow>();
    ASSERT_TRUE(ProgressController::instance()->logFilePath().isEmpty());
    platform::resetKnownFolders();
    ASSERT_TRUE(qortest::writeFile(logPath(), "kept\n"));
    Shown shown;
    ASSERT_TRUE(viewLog(&shown));
    EXPECT_EQ(shown.text, QStringLiteral("kept\n"));
}

}  // namespace
