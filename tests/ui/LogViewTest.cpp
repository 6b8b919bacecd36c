/*
 * Checks that lines written through the ProgressController singleton reach both the window's log
 * pane and the log file under the roaming app-data folder. The fixture's helpers return the
 * singleton, the file's path and the pane's plain text, and each test compares both outputs after
 * switching logging on or off or clicking the clear button.
 */
#include "MainWindowFixture.h"

#include "platform/KnownFolders.h"

#include <QFileInfo>

namespace {

class LogViewTest : public MainWindowFixture
{
protected:
    ProgressController* log() const { return ProgressController::instance(); }
    QString logPath() const
    {
        return platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + QStringLiteral("/QOR/Fendrel.log");
    }
    QString viewText() const { return window->textEdit_Log->toPlainText(); }
};

TEST_F(LogViewTest, LinesReachTheLogPaneIndentedAndLiteral)
{
    window->checkBox_EnableLogging->setChecked(true);
    // The level sets the indent, two spaces per level, so level 2 gives four spaces before
    // "prefix: text". The "%1" in the prefix stays literal and is not filled in.
    log()->writeToLog(QStringLiteral("/a/%1b"), QStringLiteral("wiped"), 2);
    log()->writeToLogSimple(QStringLiteral("zero"), 0);
    // Levels 0 and -1 both give no indent, while level 1 gives two spaces.
    log()->writeToLogSimple(QStringLiteral("negative"), -1);
    log()->writeToLogSimple(QStringLiteral("<b>not bold</b> & <i>x</i>"), 1);
    // The pane joins lines with newlines but has none at the end, whereas the file ends every line
    // with one. Markup stays literal in both.
    EXPECT_EQ(viewText(), QStringLiteral("    /a/%1b: wiped\nzero\nnegative\n  <b>not bold</b> & <i>x</i>"));
    EXPECT_EQ(qortest::readFile(logPath()),
              QByteArray("    /a/%1b: wiped\nzero\nnegative\n  <b>not bold</b> & <i>x</i>\n"));
}

TEST_F(LogViewTest, WriteLineSelectsTheLogTabButNewLineDoesNot)
{
    window->LogInfo->setCurrentIndex(1);
    log()->writeToLogNL();
    EXPECT_EQ(window->LogInfo->currentIndex(), 1);
    // Writing a line switches the log tabs to index 0, which an empty new line does not do.
    log()->writeToLogSimple(QStringLiteral("x"), 0);
    EXPECT_EQ(window->LogInfo->currentIndex(), 0);
}

TEST_F(LogViewTest, LoggingOffByDefaultCreatesNoFileNotEvenForTheHeader)
{
    ASSERT_FALSE(window->checkBox_EnableLogging->isChecked());
    log()->writeSessionHeader();
    log()->writeToLog(QStringLiteral("Wiping"), QStringLiteral("a"), 2);
    // With logging off no file is made, yet the pane still shows the line.
    EXPECT_FALSE(QFileInfo::exists(logPath()));
    EXPECT_EQ(viewText(), QStringLiteral("    Wiping: a"));
}

TEST_F(LogViewTest, TickingEnableLoggingSendsTheVeryNextLineToTheFile)
{
    log()->writeToLogSimple(QStringLiteral("before"), 0);
    // "before" was written while logging was off, so the file starts at "after". The second click
    // switches logging off again.
    window->checkBox_EnableLogging->click();
    log()->writeToLogSimple(QStringLiteral("after"), 0);
    EXPECT_EQ(qortest::readFile(logPath()), QByteArray("after\n"));
    window->checkBox_EnableLogging->click();
    log()->writeToLogSimple(QStringLiteral("off"), 0);
    EXPECT_EQ(qortest::readFile(logPath()), QByteArray("after\n"));
}

TEST_F(LogViewTest, ClearLogButtonRemovesTheFileAndKeepsTheView)
{
    window->checkBox_EnableLogging->setChecked(true);
    log()->writeToLogSimple(QStringLiteral("old line"), 0);
    ASSERT_TRUE(QFileInfo::exists(logPath()));
    // Only the file is removed; a later line starts a new file.
    window->pushButton_ClearLog->click();
    EXPECT_FALSE(QFileInfo::exists(logPath()));
    EXPECT_EQ(viewText(), QStringLiteral("old line"));
    log()->writeToLogSimple(QStringLiteral("new line"), 0);
    EXPECT_EQ(qortest::readFile(logPath()), QByteArray("new line\n"));
}

}  // namespace
