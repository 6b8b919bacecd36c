// The Help tool button: the help file beside the program, by its absolute
// path, and nothing at all when the file or the way to show it is missing.

#include "MainWindowFixture.h"

#include "platform/HtmlHelp.h"
#include "platform/Processes.h"

#include <QApplication>
#include <QDir>

#include <utility>
#include <vector>

namespace {

struct Call
{
    QString path;
    int command = 0;
};

class HelpPanelTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        programFolder = env->path() + "/program";
        ASSERT_TRUE(QDir().mkpath(programFolder));
        platform::setProgramFolderOverride(programFolder);
        windowsBefore = QApplication::topLevelWidgets().size();
    }
    void TearDown() override
    {
        platform::setHtmlHelpBinder(nullptr);
        platform::setProgramFolderOverride(QString());
        MainWindowFixture::TearDown();
    }

    // A binding that records the calls, or one that cannot be had; either
    // counts how often it is tried.
    void installBinding(bool available)
    {
        platform::setHtmlHelpBinder([this, available] {
            ++binds;
            if (!available)
                return platform::HtmlHelpEntry();
            return platform::HtmlHelpEntry([this](const QString& path, int command) {
                calls.push_back(Call{path, command});
            });
        });
    }
    void clickHelp() { window->toolButton_Help->click(); }
    // Neither a message nor any other window came up.
    bool noNewWindow() const { return QApplication::topLevelWidgets().size() == windowsBefore; }

    QString programFolder;
    qsizetype windowsBefore = 0;
    std::vector<Call> calls;
    int binds = 0;
};

TEST_F(HelpPanelTest, OpensTheTableOfContentsOfTheFileBesideTheProgram)
{
    ASSERT_TRUE(qortest::writeFile(programFolder + "/QorHelp.chm", "help"));
    installBinding(true);
    clickHelp();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, programFolder + "/QorHelp.chm");
    EXPECT_EQ(calls[0].command, 1);
}

TEST_F(HelpPanelTest, AMissingFileDoesNothingEvenWhenTheWorkingFolderHasOne)
{
    const QString working = env->path() + "/working";
    ASSERT_TRUE(qortest::writeFile(working + "/QorHelp.chm", "help"));
    const QString previous = QDir::currentPath();
    const struct
    {
        const char* name;
        QString currentFolder;
    } rows[] = {
        {"missing everywhere", env->path()},
        {"only in the working folder", working},
    };
    installBinding(true);
    for (const auto& row : rows) {
        ASSERT_TRUE(QDir::setCurrent(row.currentFolder));
        clickHelp();
        EXPECT_TRUE(calls.empty()) << row.name;
        EXPECT_TRUE(noNewWindow()) << row.name;
    }
    QDir::setCurrent(previous);
}

TEST_F(HelpPanelTest, ABindingThatCannotBeHadLeavesEveryClickWithoutEffect)
{
    ASSERT_TRUE(qortest::writeFile(programFolder + "/QorHelp.chm", "help"));
    installBinding(false);
    clickHelp();
    clickHelp();
    EXPECT_EQ(binds, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(noNewWindow());
}

}  // namespace
