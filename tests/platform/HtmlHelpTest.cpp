// The help entry's stand-in: bound once, and only an absolute path to a file
// that is there ever reaches what shows it.

#include "platform/HtmlHelp.h"

#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Call
{
    QString path;
    int command = 0;
};

class HtmlHelp : public ::testing::Test
{
protected:
    void TearDown() override { platform::setHtmlHelpBinder(nullptr); }

    // A binder whose entry records every call; counts how often it is tried.
    void installRecorder()
    {
        platform::setHtmlHelpBinder([this] {
            ++binds;
            return platform::HtmlHelpEntry([this](const QString& path, int command) {
                calls.push_back(Call{path, command});
            });
        });
    }

    qortest::ScopedTestEnvironment env;
    std::vector<Call> calls;
    int binds = 0;
};

TEST_F(HtmlHelp, HandsAnAbsolutePathToAFileThatIsThereToTheEntryBoundOnce)
{
    const QString file = env.path() + "/QorHelp.chm";
    ASSERT_TRUE(qortest::writeFile(file, "help"));
    installRecorder();
    EXPECT_TRUE(platform::htmlHelp(file, platform::kHelpDisplayTableOfContents));
    EXPECT_TRUE(platform::htmlHelp(file, platform::kHelpDisplayTableOfContents));
    EXPECT_EQ(binds, 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, file);
    EXPECT_EQ(calls[0].command, 1);
}

TEST_F(HtmlHelp, CallsNothingForAPathThatIsNotAnAbsoluteFile)
{
    // The working folder holds a help file that a relative name would reach.
    ASSERT_TRUE(qortest::writeFile(env.path() + "/QorHelp.chm", "help"));
    ASSERT_TRUE(QDir().mkpath(env.path() + "/folder.chm"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(env.path()));
    installRecorder();
    const QString rows[] = {
        QString(),
        QStringLiteral("QorHelp.chm"),
        QStringLiteral("./QorHelp.chm"),
        env.path() + "/missing.chm",
        env.path() + "/folder.chm",
    };
    for (const QString& path : rows)
        EXPECT_FALSE(platform::htmlHelp(path, platform::kHelpDisplayTableOfContents)) << path.toStdString();
    QDir::setCurrent(previous);
    EXPECT_TRUE(calls.empty());
}

TEST_F(HtmlHelp, ABindingThatCannotBeHadIsNotTriedAgain)
{
    const QString file = env.path() + "/QorHelp.chm";
    ASSERT_TRUE(qortest::writeFile(file, "help"));
    platform::setHtmlHelpBinder([this] {
        ++binds;
        return platform::HtmlHelpEntry();
    });
    EXPECT_FALSE(platform::htmlHelp(file, platform::kHelpDisplayTableOfContents));
    EXPECT_FALSE(platform::htmlHelp(file, platform::kHelpDisplayTableOfContents));
    EXPECT_EQ(binds, 1);

    // No binder at all: no GUI put one in place.
    platform::setHtmlHelpBinder(nullptr);
    EXPECT_FALSE(platform::htmlHelp(file, platform::kHelpDisplayTableOfContents));
}

}  // namespace
