// The cookie exclusion dialog on copies of the shared browser profiles, with
// the helper agent's stand-in and a seeded URL cache, in a temporary world.

#include "ModalAnswer.h"

#include "core/ControllerFakes.h"
#include "core/IniFilePath.h"
#include "engine/CookieListSources.h"
#include "engine/HelperAgent.h"
#include "platform/KnownFolders.h"
#include "platform/Processes.h"
#include "platform/UrlCache.h"
#include "support/BrowserFixtures.h"
#include "support/TestEnvironment.h"
#include "ui/CookiesDialog.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

using qortest::ModalAnswer;

namespace {

// First line of the warning shown when sources cannot be read; the tests expect this line, then a
// newline, then one path per line.
const char kWarningText[] = "These sources could not be read; their saved exclusions are kept:";

using qortest::utf16le;

// Resolved through platform::knownFolderPath, so under the scoped test environment it lies in the
// temporary world; SetUp copies the fixture Roaming tree here.
QString roaming()
{
    return platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
}
QString local()
{
    return platform::knownFolderPath(platform::KnownFolder::LocalAppData);
}
// Path of a Firefox profile folder below the roaming folder, e.g. profile("abcd1234.default") ends
// in "/Mozilla/Firefox/Profiles/abcd1234.default".
QString profile(const char* name)
{
    return roaming() + "/Mozilla/Firefox/Profiles/" + name;
}
// Folder below LocalAppDataLow used in exchanges with the helper agent; every fill is expected to
// leave it absent.
QString exchangeFolder()
{
    return platform::knownFolderPath(platform::KnownFolder::LocalAppDataLow) + "/QOR";
}

// Replaces a profile's cookies.sqlite with plain text so opening it as a database fails. The -wal
// and -shm companions are removed first so no journal remains beside it; their removal results are
// ignored because they may not exist. Returns false only if the database could not be removed or
// the text could not be written.
bool notADatabase(const char* profileName)
{
    const QString path = profile(profileName) + "/cookies.sqlite";
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    return QFile::remove(path) && qortest::writeFile(path, "no database here\n");
}

// What answered() records from the message box it closes; shown stays false when no box opened
// during the step.
struct Warning
{
    bool shown = false;
    QString title;
    QString text;
    QWidget* parent = nullptr;
};

// Each test gets fresh writable copies of the browser profiles, a control folder for the helper
// agent, one URL cache cookie entry and a new dialog.
class CookiesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString fixtures = qortest::browserFixtures() + "/AppData";
        // Writable copies let tests delete or overwrite fixture files, as notADatabase and the
        // Chrome row's arrange do.
        ASSERT_TRUE(qortest::copyTreeWritable(fixtures + "/Roaming", roaming()));
        ASSERT_TRUE(qortest::copyTreeWritable(fixtures + "/Local", local()));
        ASSERT_TRUE(control.isValid());
        // The agent finds its control folder through this variable; tests put files such as "hang"
        // and "456ui123" there and read "calls" back.
        env.setVar("QOR_STUB_AGENT_DIR", control.path());
        // helperAgentProgram is looked up in the folder fixed at build time; TearDown clears the
        // override.
        platform::setProgramFolderOverride(QStringLiteral(QOR_STUB_AGENT_DIR));
        // Ten seconds unless a test lowers it; AnAgentThatNeverEnds uses 300 ms, and TearDown sets
        // 0.
        setHelperAgentTimeout(10000);
        // The exchange folder lies below this one, so the parent must exist for a check that the
        // exchange folder itself is gone to mean anything.
        ASSERT_TRUE(QDir().mkpath(platform::knownFolderPath(platform::KnownFolder::LocalAppDataLow)));
        // UTF-16LE with CRLF line ends; this default content gives the lines "a" and "b" in the
        // Internet Explorer row on "7".
        ASSERT_TRUE(qortest::writeFile(control.path() + "/456ui123", utf16le("a\r\nb")));
        // The dialog lists this entry as "user@site/", the source URL without its "cookie:"
        // prefix, on both Windows versions.
        platform::UrlCacheEntry entry;
        entry.sourceUrl = QStringLiteral("cookie:user@site/");
        entry.type = win::COOKIE_CACHE_ENTRY;
        ASSERT_TRUE(platform::addUrlCacheEntry(entry));
        // No parent; TheFormAsTheWindowSeesIt checks that these flags are kept.
        dialog = std::make_unique<CookiesDialog>(nullptr, Qt::WindowFlags(0x3000));
    }
    void TearDown() override
    {
        // The hook is static, so it must be cleared before the next test; the dialog is destroyed
        // before the overrides are undone.
        CookiesDialog::fillStartedHook = nullptr;
        dialog.reset();
        platform::setProgramFolderOverride(QString());
        setHelperAgentTimeout(0);
    }

    // What the main window does, then the show event's timer fired.
    void open(const char* browser)
    {
        // After the main window's calls exactly one 200 ms single shot aimed at the dialog is
        // queued; firing it inside answered() runs the fill with any warning box recorded and
        // accepted.
        openWithoutFill(browser);
        ASSERT_EQ(shots.shots.size(), 1);
        EXPECT_EQ(shots.shots.first().ms, 200);
        EXPECT_EQ(shots.shots.first().target, dialog.get());
        answered([this] { shots.fireAll(); });
    }
    void openWithoutFill(const char* browser)
    {
        // The same calls in the same order as the main window; nothing is listed until the timer
        // fires, unless the dialog is already shown.
        dialog->setIcon(QIcon());
        dialog->clearList();
        dialog->setBrowser(QString::fromUtf8(browser));
        dialog->showList();
    }
    // Runs `step` with any warning it shows recorded and closed.
    void answered(const std::function<void()>& step)
    {
        // Reset first so a step that opens no box leaves shown false.
        warning = Warning();
        // Any QMessageBox that opens while step runs has its title, text and parent recorded and
        // is accepted, so the modal loop returns.
        auto answer = ModalAnswer::to<QMessageBox>([this](QMessageBox* box) {
            warning = {true, box->windowTitle(), box->text(), box->parentWidget()};
            box->accept();
        });
        step();
    }
    // The lines, "[x] " or "[ ] " in front of each.
    QStringList lines() const
    {
        QStringList out;
        // Every row must be user-checkable; a row reads, e.g., "[x] .example.org  (SID)".
        for (int row = 0; row < dialog->listWidget_Cookies->count(); ++row) {
            const QListWidgetItem* item = dialog->listWidget_Cookies->item(row);
            EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
            out << (item->checkState() == Qt::Checked ? "[x] " : "[ ] ") + item->text();
        }
        return out;
    }
    void setTicked(const QString& text, bool ticked)
    {
        // Only the first row whose text matches exactly is changed; the test fails when none
        // matches.
        const QList<QListWidgetItem*> items = dialog->listWidget_Cookies->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        items.first()->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    // The settings file as core reads it; tests write saved exclusions here and compare its bytes
    // after Ok.
    QString ini() const { return iniFilePathToRead(); }

    qortest::ScopedTestEnvironment env;
    QTemporaryDir control;
    // Collects single-shot timers instead of running them; tests fire or clear them by hand.
    qortest::SingleShots shots;
    std::unique_ptr<CookiesDialog> dialog;
    Warning warning;
};

// Found lines are marked as the engine lists them, unticked unless named.
QStringList marked(const QStringList& found, const QStringList& ticked)
{
    // Keeps the order of found; e.g. found {"a", "b"} with ticked {"b"} gives {"[ ] a", "[x] b"}.
    QStringList out;
    for (const QString& line : found)
        out << (ticked.contains(line) ? "[x] " : "[ ] ") + line;
    return out;
}

// One parameter row: arrange runs before the settings file is written and returns false to fail
// the row.
struct DialogRow
{
    const char* name;
    const char* browser;
    const char* winver;
    std::function<bool()> arrange;
    const char* saved;       // the INI file before
    QStringList ticked;      // found lines that are ticked
    QStringList appended;    // saved lines found nowhere, after the found ones
    QStringList exactLines;  // when given: the whole list instead
    QStringList warned;      // paths of the warning, below the roaming folder
};

// gtest prints a row by its name alone.
void PrintTo(const DialogRow& row, std::ostream* out)
{
    *out << row.name;
}

class CookieDialogRows : public CookiesDialogTest, public ::testing::WithParamInterface<DialogRow>
{
};

TEST_P(CookieDialogRows, ListsTicksWarnsAndOkKeepsWhatIsTicked)
{
    const DialogRow& row = GetParam();
    // Chooses the Windows version the code acts as; only "7" and "xp" appear here.
    env.setVar("QOR_WINVER", row.winver);
    ASSERT_TRUE(row.arrange());
    ASSERT_TRUE(qortest::writeFile(ini(), row.saved));

    open(row.browser);

    QStringList expected;
    // Used for the Internet Explorer rows, whose lines come from the agent and the URL cache.
    if (!row.exactLines.isEmpty()) {
        expected = row.exactLines;
    } else {
        // Which lines the sources give and in what order is the engine's
        // part; here: how they are ticked and what follows them.
        expected = marked(listCookieLines(QString::fromUtf8(row.browser)).lines, row.ticked);
        for (const QString& line : row.appended)
            expected << "[x] " + line;
    }
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(warning.shown, !row.warned.isEmpty());
    if (!row.warned.isEmpty()) {
        // roaming() and '/' are put once in front of the joined paths, which fits the one row with
        // a single warned path.
        EXPECT_EQ(warning.text, QString(kWarningText) + '\n' + roaming() + '/' + row.warned.join('\n'));
    }
    // Checked for every row, including those that never start the agent.
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));

    // Ok with the ticks as listed keeps every saved exclusion.
    dialog->pushButton_OK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(qortest::readFile(ini()), QByteArray(row.saved));
}

// Two Chrome exclusions under gc keys; in ChromeWithoutDefaultDatabase the default Cookies
// database is removed, so both come back as appended lines and no warning is expected.
const char kTwoSaved[] = "[Settings]\ngcCount=2\ngc0=.example.com  (SID)\ngc1=gone.example  (x)\n";

// The last lambda turns each row's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Browsers, CookieDialogRows,
    ::testing::Values(DialogRow{"TwoFirefoxProfilesOneSaved",
                                "Mozilla Firefox",
                                "7",
                                [] { return true; },
                                "[Settings]\nffCount=1\nff0=.example.org  (SID)\n",
                                {".example.org  (SID)"},
                                {},
                                {},
                                {}},
                      DialogRow{"SavedButFoundNowhere",
                                "Mozilla Firefox",
                                "7",
                                [] { return true; },
                                "[Settings]\nffCount=2\nff0=.example.org  (SID)\nff1=gone.example  (x)\n",
                                {".example.org  (SID)"},
                                {"gone.example  (x)"},
                                {},
                                {}},
                      DialogRow{"Utf8NameOnceAndTicked",
                                "Mozilla Firefox",
                                "7",
                                [] { return true; },
                                "[Settings]\nffCount=1\nff0=.news.example  (caf\xc3\xa9)\n",
                                {QStringLiteral(".news.example  (caf\u00e9)")},
                                {},
                                {},
                                {}},
                      DialogRow{"ChromeWithoutDefaultDatabase",
                                "Google Chrome",
                                "7",
                                [] { return QFile::remove(local() + "/Google/Chrome/User Data/Default/Cookies"); },
                                kTwoSaved,
                                {},
                                {".example.com  (SID)", "gone.example  (x)"},
                                {},
                                {}},
                      DialogRow{"OneProfileNotADatabase",
                                "Mozilla Firefox",
                                "7",
                                [] { return notADatabase("abcd1234.default"); },
                                "[Settings]\nffCount=1\nff0=.tracker.example  (_session)\n",
                                {".tracker.example  (_session)"},
                                {},
                                {},
                                {"Mozilla/Firefox/Profiles/abcd1234.default/cookies.sqlite"}},
                      DialogRow{"InternetExplorerOnSeven",
                                "Internet Explorer",
                                "7",
                                [] { return true; },
                                "",
                                {},
                                {},
                                {"[ ] a", "[ ] b", "[ ] user@site/"},
                                {}},
                      DialogRow{"InternetExplorerOnXp",
                                "Internet Explorer",
                                "xp",
                                [] { return true; },
                                "[Settings]\nieCount=1\nie0=user@site/\n",
                                {},
                                {},
                                {"[x] user@site/"},
                                {}}),
    [](const ::testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

// On "xp" no "calls" file appears, so the agent is not run; on "7" it is called once with "/Duoc",
// and both the exchanged file and its folder are gone afterwards. Hiding in between lets the
// second open show the dialog again.
TEST_F(CookiesDialogTest, OnXpNoAgentIsStartedAndOnSevenTheExchangeIsGoneAfterwards)
{
    env.setVar("QOR_WINVER", "xp");
    open("Internet Explorer");
    EXPECT_FALSE(QFile::exists(control.path() + "/calls"));

    dialog->hide();
    env.setVar("QOR_WINVER", "7");
    open("Internet Explorer");
    EXPECT_EQ(qortest::readFile(control.path() + "/calls"), "/Duoc\n");
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder() + "/456ui123"));
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));
}

TEST_F(CookiesDialogTest, AnAgentThatNeverEndsGivesTheCacheLinesAndTheWarning)
{
    env.setVar("QOR_WINVER", "7");
    // With a 300 ms timeout and the "hang" file the agent does not finish in time; only the URL
    // cache line is listed and the warning names the agent program.
    setHelperAgentTimeout(300);
    ASSERT_TRUE(qortest::writeFile(control.path() + "/hang", ""));

    open("Internet Explorer");

    EXPECT_EQ(lines(), QStringList{"[ ] user@site/"});
    EXPECT_EQ(warning.text, QString(kWarningText) + '\n' + helperAgentProgram());
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));
}

// Two broken profiles give a single box titled "Exclusions", parented to the dialog, with the
// header and two paths whose order is not fixed, hence the set. With nothing saved no lines
// remain.
TEST_F(CookiesDialogTest, TheWarningIsOneBoxOfTheDialogWithOnePathALine)
{
    ASSERT_TRUE(notADatabase("abcd1234.default"));
    ASSERT_TRUE(notADatabase("efgh5678.work"));

    open("Mozilla Firefox");

    EXPECT_TRUE(warning.shown);
    EXPECT_EQ(warning.title, "Exclusions");
    EXPECT_EQ(warning.parent, dialog.get());
    const QStringList told = warning.text.split('\n');
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told.at(0), kWarningText);
    EXPECT_EQ(
        QSet<QString>(told.begin() + 1, told.end()),
        QSet<QString>({profile("abcd1234.default") + "/cookies.sqlite", profile("efgh5678.work") + "/cookies.sqlite"}));
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(CookiesDialogTest, TheWaitingTitleShowsWhileTheListFillsAndTheFinalOneAfter)
{
    QString during;
    int rowsDuring = -1;
    // The hook runs when the fill starts, after the waiting title is set and before any row is
    // added; openWithoutFill alone does not reach it.
    CookiesDialog::fillStartedHook = [&](CookiesDialog* d) {
        during = d->windowTitle();
        rowsDuring = d->listWidget_Cookies->count();
    };
    EXPECT_EQ(dialog->windowTitle(), "Exclusions");
    openWithoutFill("Mozilla Firefox");
    EXPECT_TRUE(during.isEmpty());
    EXPECT_EQ(dialog->listWidget_Cookies->count(), 0);

    answered([this] { shots.fireAll(); });

    EXPECT_EQ(during, "Mozilla Firefox Cookies - Exclusions   (Please white while the list is being populated ...)");
    EXPECT_EQ(rowsDuring, 0);
    EXPECT_EQ(dialog->windowTitle(), "Mozilla Firefox Cookies - Exclusions");
    EXPECT_GT(dialog->listWidget_Cookies->count(), 0);
}

TEST_F(CookiesDialogTest, ASecondBrowserAskedForWhileShownIsFilledAtOnce)
{
    // Once shown, asking for another browser fills at once with no timer, so the queued shots are
    // cleared and nothing is fired; the first row becomes current.
    open("Mozilla Firefox");
    shots.shots.clear();
    ASSERT_TRUE(qortest::writeFile(ini(), "[Settings]\ngcCount=1\ngc0=.example.com  (SID)\n"));

    answered([this] { openWithoutFill("Google Chrome"); });

    EXPECT_EQ(dialog->windowTitle(), "Google Chrome Cookies - Exclusions");
    EXPECT_EQ(lines(), marked(listChromeCookies().lines, {".example.com  (SID)"}));
    EXPECT_EQ(dialog->listWidget_Cookies->currentRow(), 0);
    // A timer still pending from the first show refills; it never doubles.
    dialog->slotContinueAfterShow();
    EXPECT_EQ(lines(), marked(listChromeCookies().lines, {".example.com  (SID)"}));

    dialog->pushButton_OK->click();
    EXPECT_EQ(qortest::readFile(ini()), "[Settings]\ngcCount=1\ngc0=.example.com  (SID)\n");
}

TEST_F(CookiesDialogTest, OkWithFewerTickedThanSavedRemovesTheSurplusKeys)
{
    // Of three saved lines two are unticked, including "gone  (x)", which is found nowhere and was
    // appended ticked.
    ASSERT_TRUE(qortest::writeFile(
        ini(), "[Settings]\nffCount=3\nff0=.example.org  (SID)\nff1=intranet.example  (JSESSIONID)\nff2=gone  (x)\n"));
    open("Mozilla Firefox");
    setTicked(".example.org  (SID)", false);
    setTicked("gone  (x)", false);

    dialog->pushButton_OK->click();

    // The remaining line is renumbered to ff0 and the ff1 and ff2 keys disappear.
    EXPECT_EQ(qortest::readFile(ini()), "[Settings]\nffCount=1\nff0=intranet.example  (JSESSIONID)\n");
}

TEST_F(CookiesDialogTest, SelectAllAndClearAllAndTheirSaves)
{
    open("Google Chrome");
    const QStringList found = listChromeCookies().lines;
    dialog->selectAllButton->click();
    EXPECT_EQ(lines(), marked(found, found));
    dialog->pushButton_OK->click();
    // One gc key per found line plus gcCount, hence found.size() + 1 occurrences of "\ngc".
    EXPECT_EQ(QString::fromUtf8(qortest::readFile(ini())).count(QStringLiteral("\ngc")), found.size() + 1);

    open("Google Chrome");
    dialog->unselectAllButton->click();
    EXPECT_EQ(lines(), marked(found, {}));
    dialog->pushButton_OK->click();
    // Clear All leaves only the count, written as zero.
    EXPECT_EQ(qortest::readFile(ini()), "[Settings]\ngcCount=0\n");
}

TEST_F(CookiesDialogTest, NothingTickedWithNothingSavedLeavesTheFileAsItWas)
{
    // Comment, CRLF line ends and other keys must come back byte for byte when there is nothing to
    // save.
    const QByteArray before = "; mine\r\n[Settings]\r\nShowTips1=2\r\n";
    ASSERT_TRUE(qortest::writeFile(ini(), before));
    open("Mozilla Firefox");
    dialog->pushButton_OK->click();
    EXPECT_EQ(qortest::readFile(ini()), before);
}

TEST_F(CookiesDialogTest, TheCloseBoxAndOkBeforeTheFillSaveNothing)
{
    const QByteArray before = "[Settings]\nffCount=1\nff0=.example.org  (SID)\n";
    ASSERT_TRUE(qortest::writeFile(ini(), before));
    open("Mozilla Firefox");
    dialog->unselectAllButton->click();
    // The close box drops the unticks; only Ok writes.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(qortest::readFile(ini()), before);

    // The list is not there yet: Ok would drop every saved exclusion.
    shots.shots.clear();
    openWithoutFill("Mozilla Firefox");
    dialog->pushButton_OK->click();
    EXPECT_EQ(qortest::readFile(ini()), before);
}

TEST_F(CookiesDialogTest, AnUnreadableSettingsFileIsToldAndOkSavesNothing)
{
    // Reading fails, so the settings path is warned, while the browser's lines are still listed;
    // Ok cannot write and the folder stays.
    ASSERT_TRUE(QDir().mkpath(ini()));  // a folder in its place
    open("Mozilla Firefox");
    EXPECT_EQ(warning.text, QString(kWarningText) + '\n' + ini());
    EXPECT_FALSE(lines().isEmpty());
    dialog->selectAllButton->click();
    dialog->pushButton_OK->click();
    EXPECT_TRUE(QFileInfo(ini()).isDir());
}

TEST_F(CookiesDialogTest, OkTellsTheTickedLinesTheFileCannotHoldAndSavesTheOthers)
{
    env.setVar("QOR_WINVER", "7");
    // The agent gives "back\slash" and "plain"; the backslash line cannot be held in the settings
    // file.
    ASSERT_TRUE(qortest::writeFile(control.path() + "/456ui123", utf16le("back\\slash\r\nplain")));
    open("Internet Explorer");
    dialog->selectAllButton->click();

    answered([this] { dialog->pushButton_OK->click(); });

    EXPECT_TRUE(warning.shown);
    EXPECT_EQ(warning.title, "Exclusions");
    EXPECT_EQ(warning.text, "These exclusions cannot be saved:\nback\\slash");
    // The other ticked lines are saved and renumbered in list order.
    EXPECT_EQ(qortest::readFile(ini()), "[Settings]\nieCount=2\nie0=plain\nie1=user@site/\n");
}

TEST_F(CookiesDialogTest, TheFormAsTheWindowSeesIt)
{
    EXPECT_EQ(dialog->objectName(), "CookiesDialogClass");
    // Size and texts of the form, the flags given to the constructor, and the icon shown at its
    // own 32 by 32 size.
    EXPECT_EQ(dialog->size(), QSize(477, 358));
    EXPECT_EQ(dialog->label->text(),
              "Select the items you want to exclude from cleaning.\nThese exclusions will always "
              "be applied when Norquill cleans your computer.");
    EXPECT_EQ(dialog->selectAllButton->text(), "Select All");
    EXPECT_EQ(dialog->unselectAllButton->text(), "Clear All");
    EXPECT_EQ(dialog->pushButton_OK->text(), "Ok");
    EXPECT_EQ(dialog->windowFlags() & Qt::WindowType(0x3000), Qt::WindowType(0x3000));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    dialog->setIcon(QIcon(QPixmap::fromImage(image)));
    EXPECT_EQ(dialog->widget_Icon->pixmap().size(), QSize(32, 32));
}

}  // namespace
