/*
 * Tests the information pane that ProgressController fills: the text showDescription picks for a
 * category or row, the free-space text built from the two wiping-algorithm combo boxes, and the
 * switch between slider mode and manual mode with its tips and the flag saved for them. The
 * expected texts are kept here whole, so they must match the controller's strings character for
 * character. DescriptionPane only attaches a FakeMainWindow to the progress controller. ModeSwitch
 * starts the whole program over TickTask and FakePanel factories and connects three ModeButton
 * objects to slotShowInfo, so each click reaches the slot with that button as its sender. Tables
 * of DescriptionRow and TipRow drive the parameterized suites.
 */
#include "ControllerFakes.h"

#include "core/Controller.h"
#include "core/IniFilePath.h"
#include "core/ProgressController.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "platform/ProfileIni.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

using qortest::FakeMainWindow;
using qortest::FakePanel;
using qortest::FakeTask;
using qortest::FakeUserInterface;

namespace {

// The free-space text, piece by piece as it is built, with its two names.
QString freeSpaceText(const QString& spaceAlgorithm, const QString& filesAlgorithm)
{
    // The algorithm names are inserted as they stand, each followed by a closing tag and a space,
    // so any change in spacing or tags breaks the comparison.
    return QStringLiteral("<b>Current disk wiping settings</b><br>") +
           QStringLiteral("<br>Disk wiping algorithm: <i>") + spaceAlgorithm + QStringLiteral("</i> ") +
           QStringLiteral("<br>MFT wiping: <i>") + filesAlgorithm + QStringLiteral("</i> ") +
           QStringLiteral("<br><br>Free space of a disk may contain some sensitive data left from deleted ") +
           QStringLiteral("files. During wiping, the entire free space of selected drive(s) will be ") +
           QStringLiteral("overwritten with a special pattern rendering it impossible to retrieve any ") +
           QStringLiteral("data from it. ") +
           QStringLiteral("To wipe free space of disk(s), select the disks and click the Start button. ") +
           QStringLiteral("<br><br>If necessary, you may specify disk wiping settings on the <i>Tools > Options ") +
           QStringLiteral("> Wiping tab > Unused space wiping</i>.");
}

// Indexed by category for kind 0; entry 0 stays null because category 0 shows the free-space text,
// which depends on the combo boxes.
const QString kOverview[5] = {
    QString(),  // the free-space text
    QStringLiteral("Your system may contain some traces of your internet activity: site cookies, lists of visited "
                   "sites and downloaded files, temporary internet files, and many others. They not only reveal your "
                   "internet traces, they also consume a lot of disk space and slow down your computer.\nYou may see "
                   "content of an individual item and fine-tune its cleaning by clicking its wrench icon. For example, "
                   "you may preserve cookies from certain sites from being deleted."),
    QStringLiteral("Your system keeps a lot of informaiton about what you do with your computer: lists of recently "
                   "opened documents, played movies, some temporary system files and a lot more. It not only reveal "
                   "your computer activity, it also consumes a lot of disk space and slows down your computer.\nYou "
                   "may see content of an individual item and fine-tune its cleaning by clicking its wrench icon. For "
                   "example, you may see a list of system temporary files."),
    QStringLiteral("Almost all programs leave some traces of their activity: Lists of their recently opened  videos, "
                   "pictures, documents, their temporary files, and the like. Norquill can remove those traces.\nYou "
                   "may see content of and individual item and fine-tune its cleaning by clicking its wrench "
                   "icon.\n\nPlease note that Norquill removes only traces, not the files and documents!"),
    QStringLiteral(
        "Wipe lists are lists of files and folders that Norquill wipes as one wiping job.\nYou may add both individual "
        "files and whole folders with their respective subfolders. Norquill can wipe all files in a folder or only "
        "those files that match a specified file mask. Empty folders may be removed or kept after their content is "
        "wiped.\nYou may create a wipe list for any particular application and include working and temporary files and "
        "folders such application uses for its work to remove traces from that application.\n\nWipe lists can be "
        "included into a large burning task.\n\nRemember! Once wiped, a folder or file cannot be recovered! All its "
        "data will be wiped out for good!"),
};
// The fallback text for any kind or index the pane has no text for, negative values included.
const QString kAnother = QStringLiteral("Another wiping context help");
// Ends with two newlines, so kKeepSomeCookies, appended directly, starts a new paragraph.
const QString kCookies =
    QStringLiteral("A list of cookies ") + QChar(0x2013) +
    QStringLiteral(
        " small files that various web sites store on our computer to identify you and trace your activity on the "
        "sites. They may be used to create a very long-term history of your internet activity.\n\n");
const QString kKeepSomeCookies = QStringLiteral(
    "You may keep some cookies from cleaning if you want some sites to automatically identify you. Click the Tune "
    "button and select the cookies you want not to be deleted.");
// Indexed by row index for kind 2; entry 0 stays null because the cookie text depends on the
// browser name.
const QString kTrace[6] = {
    QString(),  // kCookies, with kKeepSomeCookies for most browsers
    QStringLiteral("A list of files that you have downloaded. When you clean the list, you remove the records of the "
                   "files, not the files themselves."),
    QStringLiteral("A list of site addresses you have entered into the Address bar of the browser."),
    QStringLiteral("Texts and passwords entered in various forms at web pages."),
    QStringLiteral("A list of links to various pages, files, and sites your have visited on the Internet."),
    QStringLiteral("Files created by the browser to store cached content of web sites you have visited. That includes "
                   "web pages, video, audio, and other multimedia files."),
};
// One text per system item, indexes 0 to 19; 20 and -1 fall back to kAnother.
const QString kSystemItem[20] = {
    QStringLiteral("A cache of some information about the compatibility of applications that have been running in your "
                   "system. It includes applications that are already removed from the system.\nYou may see the list "
                   "of Cached Applications Compatibility Information by clicking the Tune button."),
    QStringLiteral(
        "A cache of fonts installed in your system.\nWhen cleaning this cache, Norquill doesn't remove the installed "
        "fonts, only their cached copies.\nYou may see the list of Cached Fonts by clicking the Tune button."),
    QStringLiteral(
        "A cache of GDI+ fonts installed in your system.\nWhen cleaning this cache, Norquill doesn't remove the fonts, "
        "only their cached copies.\nYou may see the list of Cached GDI+ Fonts by clicking the Tune button."),
    QStringLiteral(
        "A cache of icons of the applications that have started at least once, that your system stores to show them "
        "faster in Taskbar, Start menu, and Program icons.\nYou may see the list of Cached Icons by clicking the Tune "
        "button.When cleaning them, Norquill doesn't remove the icon files, only their cached copies."),
    QStringLiteral("Information about Shell extensions (i.g., added shortcut menu items) of programs installed in your "
                   "system.\nYou may see the list of Cached Shell Extensions by clicking the Tune button. When "
                   "cleaning this information, Norquill doesn't remove the extensions, only their cached copies."),
    QStringLiteral("A cache of WPF (Windows Presentation Foundation) fonts your system stores to optimize their "
                   "performance.\nYou may see the list of cached WPF fonts by clicking the Tune button.When cleaning "
                   "this cache you remove only the font") +
        QChar(0x2019) + QStringLiteral("s cached copies, not the fonts themselves."),
    QStringLiteral("Content of the system clipboard."),
    QStringLiteral("A list of shortcuts that exist on your Desktop but not linked to any existing files.\nYou may see "
                   "the list of Invalid Desktop Shortcuts by clicking the Tune button."),
    QStringLiteral("Lists of shortcuts to pinned and recently opened files, folders, or web sites which appear on the "
                   "Taskbar or Start menu.\nYou may look at the lists by clicking the Tune button."),
    QStringLiteral("A list of registry records for most frequently used programs, start menu links, and icons.\nYou "
                   "may see the list of MFU Registry Traces by clicking the Tune button."),
    QStringLiteral("A list of log files created by various services for troubleshooting.\nYou may see the list of .NET "
                   "Framework Logs by clicking the Tune button."),
    QStringLiteral("A list of links to files recently opened directly from programs via the Open File dialog box. "
                   "Files opened from Windows Explorer, by clicking their desktop icons, etc, are not included into "
                   "this list.\nYou may see Open File dialog history by clicking the Tune button."),
    QStringLiteral("A list of links to documents (registered file types) recently opened in the system, directly from "
                   "programs, Windows Explorer, by clicking their desktop icons, etc. This list appears in the Start "
                   "menu.\nYou may see Recent Documents by clicking the Tune button."),
    QStringLiteral(
        "Files moved to the Recycle Bin.\nYou may see a content of the Recycle Bin by clicking the Tune button."),
    QStringLiteral("A list of programs that you have launched from the Run bar.\nYou may look at the list by clicking "
                   "the Tune button."),
    QStringLiteral("A list of application descriptions and paths for applications that started at least once.\nYou may "
                   "see Stored Application Descriptions by clicking the Tune button."),
    QStringLiteral("A list of folders which View settings in Windows Explorer have been changed.\nYou may see Stored "
                   "Explorer View Settings by clicking the Tune button."),
    QStringLiteral("A list of temporary files created by your programs that Norquill can clean.\nYou may see a list of "
                   "the User's Temporary Files by clicking the Tune button."),
    QStringLiteral("A list of system temporary files that Norquill can clean.\nYou may see a list of the System "
                   "Temporary Files by clicking the Tune button."),
    QStringLiteral("A cache of thumbnail images of file types that provide them to the system. Your system stores "
                   "copies of those images for faster access.\nYou may look at the cache by clicking the Tune "
                   "button.\nWhen cleaning the cache, you remove only cached copies, not the files themselves."),
};
// Only these items get kAdminNote, and only when not elevated; the note begins with a newline, so
// it follows the item text on a new line.
const QList<int> kAdminItems = {0, 1, 5, 10, 18};
const QString kAdminNote = QStringLiteral(
    "\nRun as Administrator required.\nYou need to close the program and run it as Administrator to clean this item. "
    "\n(Right-click the Norquill desktop icon and select Run as Administratror on the shortcut menu)");

const QString kManualModeText =
    QStringLiteral("<b>Manual settings</b><br>Select a tab on the left and adjust its settings manually.");
const QString kSliderModeText =
    QStringLiteral("<b>Slider settings</b><br>Adjust the Burning level slider and click the Start button.");
// Shown by switchSliderManual; kManualTip and kSliderTip come from clicks on the manual and slider
// buttons.
const QString kSwitchTip = QStringLiteral(
    "You're about to change some settings manually and <B>Norquill</B> will be switched to the <B>Manual mode</B>.");
const QString kManualTip = QStringLiteral(
    "You're switching to the <B>Manual mode</B> in which you may fine-tune your privacy setting.<br><br>To return to "
    "the predefined settings, click the <B>Slider mode</B> option. You may then return back to the settings you've "
    "made in the <B>Manual mode</B> by clicking the <B>Manual mode</B> option above the <B>Privacy level</B> slider.");
const QString kSliderTip = QStringLiteral(
    "You're switching to the <B>Slider mode</B> in which the settings will be reset to the predefined levels.<br><br>"
    "The settings you adjusted manually will be saved and you can return to them by clicking the <B>Manual mode</B> "
    "option above the <B>Privacy level</B> slider.");

// Object names of the combo boxes whose current texts FakeMainWindow::texts holds; the pane reads
// them each time it builds the free-space text.
const QString kSpaceCombo = QStringLiteral("comboBox_WipingSpaceAlgorithm");
const QString kFilesCombo = QStringLiteral("comboBox_WipingFilesAlgorithm");

}  // namespace

// ---- What the pane shows for a category or a row -------------------------

struct DescriptionRow
{
    // The test name suffix; it must be unique and a valid GoogleTest name.
    std::string what;
    // kind, index, hasChildren and name are passed unchanged to showDescription.
    int kind;
    int index;
    bool hasChildren;
    QString name;
    // Sets QOR_ELEVATED for the row.
    bool elevated;
    QString expected;
};

// Lets GoogleTest print only the row's name instead of dumping the struct's bytes.
void PrintTo(const DescriptionRow& row, std::ostream* os)
{
    *os << row.what;
}

// Every text of the pane once, the cases that choose between texts, and the
// rows that have none of their own.
std::vector<DescriptionRow> descriptionRows()
{
    // Notable rows: a kind 2 row with children shows the internet overview, every kind 4 row shows
    // the applications overview whatever its index or name, a kind 5 row gets kAnother rather than
    // kOverview[4], and the lowercase variant of a name that drops the cookie sentence keeps it,
    // so the name check is case-sensitive.
    std::vector<DescriptionRow> rows = {
        {"InternetOverview", 0, 1, false, QString(), false, kOverview[1]},
        {"SystemOverview", 0, 2, false, QString(), false, kOverview[2]},
        {"ApplicationsOverview", 0, 3, false, QString(), false, kOverview[3]},
        {"WipeListOverview", 0, 4, false, QString(), false, kOverview[4]},
        {"OverviewOfUnknownCategory", 0, 5, false, QString(), false, kAnother},
        {"OverviewOfNegativeCategory", 0, -1, false, QString(), false, kAnother},
        {"BrowserRowShowsInternetOverview", 2, 0, true, QString(), false, kOverview[1]},
        {"InternetExplorerCookies", 2, 0, false, "Internet Explorer", false, kCookies + kKeepSomeCookies},
        {"FirefoxCookies", 2, 0, false, "Firefox", false, kCookies + kKeepSomeCookies},
        {"OperaCookies", 2, 0, false, "Opera", false, kCookies},
        {"SafariCookies", 2, 0, false, "Safari", false, kCookies},
        {"SafariInOtherCaseKeepsTheSentence", 2, 0, false, "safari", false, kCookies + kKeepSomeCookies},
        {"DownloadHistory", 2, 1, false, "Opera", false, kTrace[1]},
        {"EnteredSiteAddresses", 2, 2, false, "Opera", false, kTrace[2]},
        {"FormData", 2, 3, false, "Opera", false, kTrace[3]},
        {"History", 2, 4, false, "Opera", false, kTrace[4]},
        {"TemporaryInternetFiles", 2, 5, false, "Opera", false, kTrace[5]},
        {"TraceRowBeyondTheKinds", 2, 6, false, "Opera", false, kAnother},
        {"SystemRowBeyondTheItems", 3, 20, false, "System", false, kAnother},
        {"SystemRowNegative", 3, -1, false, "System", false, kAnother},
        {"ApplicationRow", 4, 0, false, "Application Plugins", false, kOverview[3]},
        {"AnotherApplicationRow", 4, 7, true, QString(), false, kOverview[3]},
        {"WipeListRow", 5, 0, false, "Wipe List", false, kAnother},
        {"UnknownKind", 6, 0, false, QString(), false, kAnother},
        {"NegativeKind", -1, 0, false, QString(), false, kAnother},
    };
    // Every system item, with the note that asks for administrator rights on
    // the marked ones only while the process is not elevated.
    for (int item = 0; item < 20; ++item) {
        for (bool elevated : {false, true}) {
            // Item 5 not elevated expects kSystemItem[5] + kAdminNote; item 5 elevated expects
            // kSystemItem[5] alone; item 2 expects no note either way.
            const bool note = kAdminItems.contains(item) && !elevated;
            // Names such as "SystemItem5NotElevated".
            rows.push_back({"SystemItem" + std::to_string(item) + (elevated ? "Elevated" : "NotElevated"), 3, item,
                            false, QStringLiteral("System"), elevated,
                            kSystemItem[item] + (note ? kAdminNote : QString())});
        }
    }
    // The 25 listed rows plus 20 items times 2 elevation states, 65 rows in all.
    return rows;
}

namespace {

// The log and pane over a fake window, with no tasks.
class DescriptionPane : public ::testing::Test
{
protected:
    // Without an attached window, showDescription would have nowhere to put its text; deleting the
    // singleton in TearDown gives each test a new instance.
    void SetUp() override { ProgressController::instance()->attachMainWindow(&window); }
    void TearDown() override { ProgressController::deleteInstance(); }

    qortest::ScopedTestEnvironment env;
    FakeMainWindow window;
};

class DescriptionTexts : public DescriptionPane, public ::testing::WithParamInterface<DescriptionRow>
{
};

}  // namespace

TEST_P(DescriptionTexts, ShowsTheRowsTextInTheInfoTab)
{
    const DescriptionRow& row = GetParam();
    // Set before the call, because the row's text depends on the elevation the pane sees when it
    // builds the text.
    env.setVar("QOR_ELEVATED", row.elevated ? QStringLiteral("1") : QStringLiteral("0"));
    ProgressController::instance()->showDescription(row.kind, row.index, row.hasChildren, row.name);
    // Each call selects the info tab once and appends exactly one text.
    EXPECT_EQ(window.infoTabSelections, 1);
    ASSERT_EQ(window.infoTexts.size(), 1);
    EXPECT_EQ(window.infoTexts.last(), row.expected);
}

// descriptionRows() runs once when the suite is registered; each test is named after the row's
// what.
INSTANTIATE_TEST_SUITE_P(Rows, DescriptionTexts, ::testing::ValuesIn(descriptionRows()),
                         [](const ::testing::TestParamInfo<DescriptionRow>& info) { return info.param.what; });

TEST_F(DescriptionPane, FreeSpaceTextNamesTheAlgorithmsChosenWhenItWasShown)
{
    // A name that holds a place marker stays as it stands.
    window.texts[kSpaceCombo] = QStringLiteral("Own %2 pattern");
    // The pane reads these texts when it builds the free-space text, so they must be set before
    // showDescription.
    window.texts[kFilesCombo] = QStringLiteral("Zeros (1 pass)");
    ProgressController* pane = ProgressController::instance();
    pane->showDescription(0, 0, false, QString());
    // Kind 1, index 3 with this name gives the same text as the category 0 overview; the expected
    // text keeps "%2" untouched, so no place-marker substitution happens on the names.
    pane->showDescription(1, 3, false, QStringLiteral("Free Disk Space"));
    const QString shown = freeSpaceText(QStringLiteral("Own %2 pattern"), QStringLiteral("Zeros (1 pass)"));
    EXPECT_EQ(window.infoTexts, QStringList({shown, shown}));

    // Changing an algorithm later leaves the pane as it is until the next
    // selection.
    window.texts[kSpaceCombo] = QStringLiteral("Random (1 pass)");
    EXPECT_EQ(window.infoTexts.size(), 2);
    pane->showDescription(1, 0, false, QStringLiteral("Free Disk Space"));
    EXPECT_EQ(window.infoTexts.last(),
              freeSpaceText(QStringLiteral("Random (1 pass)"), QStringLiteral("Zeros (1 pass)")));
}

// ---- Slider mode and manual mode -----------------------------------------

namespace {

// A task that tells when its own ticks are kept aside or brought back.
class TickTask : public FakeTask
{
public:
    using FakeTask::FakeTask;
    // Each override appends to tickCalls in call order, so a test can see that the ticks were
    // saved or restored exactly once.
    void saveManualTicks() override { tickCalls << QStringLiteral("save"); }
    void restoreManualTicks() override { tickCalls << QStringLiteral("restore"); }

    QStringList tickCalls;
};

// A mode radio button as its object name and its clicked signal.
class ModeButton : public QObject
{
    Q_OBJECT

public:
    // slotShowInfo tells the buttons apart by their object names, so the name given here decides
    // which mode branch runs.
    explicit ModeButton(const QString& name) { setObjectName(name); }
    // A direct connection in the same thread means the slot has run by the time click returns.
    void click() { emit clicked(); }

signals:
    void clicked();
};

// The program started over fake tasks and panels, the manual task's page
// shown; tips are answered by the fake user interface.
class ModeSwitch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates a TickTask for each index and keeps ownership in tasks; the name passed in
        // becomes the task's name.
        TaskController::setTaskFactory([this](int i, const QString& name) -> AbstractTask* {
            tasks[i] = std::make_unique<TickTask>(name);
            return tasks[i].get();
        });
        // Each panel the task controller asks for is appended, so panel() returns the first one
        // made.
        TaskController::setPanelFactory([this](MainWindowView*) -> AbstractCategoryPanel* {
            panels.push_back(std::make_unique<FakePanel>());
            return panels.back().get();
        });
        // Installed before the controller starts so that tips shown by the progress controller go
        // through the same recording interface.
        ProgressController::setUserInterface(&ui);
        controller = Controller::createInstance(nullptr, &ui);
        // Autorun runs the continuation before start returns, so SetUp needs no waiting.
        ASSERT_TRUE(controller->start(true));
        // Autorun leaves page 1 selected, so the manual task is selected explicitly before the
        // mode tests.
        TaskController::instance()->slotTaskSwitched(0);
        ASSERT_EQ(TaskController::instance()->currentTask(), tasks[0].get());
        // Clears what startup produced, so tests count only their own events and texts.
        window().events.clear();
        window().infoTexts.clear();
        for (ModeButton* button : {&manualButton, &sliderButton, &otherButton})
            QObject::connect(button, &ModeButton::clicked, ProgressController::instance(),
                             &ProgressController::slotShowInfo);
    }
    void TearDown() override
    {
        // The controller goes first, then the static hooks are cleared; the factory lambdas
        // capture this fixture and must not outlive it.
        Controller::deleteInstance();
        ProgressController::setUserInterface(nullptr);
        TaskController::setTaskFactory(nullptr);
        TaskController::setPanelFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }

    FakeMainWindow& window() { return ui.window; }
    TickTask& task() { return *tasks[0]; }
    FakePanel& panel() { return *panels.at(0); }
    // Counts recorded "tips" events, which includes any tips shown earlier in the same test.
    int tipsShown() const { return int(ui.window.events.count(QStringLiteral("tips"))); }
    // The ShowTips2 value of the settings file once the settings are saved.
    QString savedModeTipsFlag()
    {
        // Saving writes the store to the ini file; the "<absent>" default makes a missing key
        // distinguishable from an empty value.
        EXPECT_TRUE(g_settingsStore->save());
        return platform::profileString(iniFilePath(), QStringLiteral("Settings"), QStringLiteral("ShowTips2"),
                                       QStringLiteral("<absent>"));
    }

    qortest::ScopedTestEnvironment env;
    FakeUserInterface ui;
    std::unique_ptr<TickTask> tasks[2];
    std::vector<std::unique_ptr<FakePanel>> panels;
    Controller* controller = nullptr;
    // Declared last, so the buttons are destroyed first and their connections go with them.
    ModeButton manualButton{QStringLiteral("radioButton_ManualSettings")};
    ModeButton sliderButton{QStringLiteral("radioButton_SliderSettings")};
    ModeButton otherButton{QStringLiteral("radioButton_Other")};
};

}  // namespace

TEST_F(ModeSwitch, ManualButtonBringsBackTheOwnTicksAndSwitchStates)
{
    ui.tipsAccepted = true;
    // saved and states differ, so the copy from saved to states is visible.
    panel().saved = {2, 1, 0, 2, 0};
    panel().states = {0, 2, 2, 2, 0};
    manualButton.click();
    EXPECT_EQ(task().tickCalls, QStringList({"restore"}));
    // The panel's switch states are brought back from its saved copy.
    EXPECT_EQ(panel().states, panel().saved);
    EXPECT_FALSE(task().inSliderMode);
    EXPECT_EQ(window().infoTexts, QStringList({kManualModeText}));
    EXPECT_EQ(tipsShown(), 1);
    // Mode tips use flag index 2, the index the tips tests read with showTips(2).
    EXPECT_EQ(ui.tipsFlag, 2);
    EXPECT_EQ(ui.tipsTitle, QStringLiteral("Burning levels"));
    EXPECT_EQ(ui.tipsText, kManualTip);
}

TEST_F(ModeSwitch, SliderButtonKeepsTheOwnTicksAndSwitchStatesAside)
{
    task().inSliderMode = false;
    panel().states = {2, 1, 0, 2, 0};
    sliderButton.click();
    EXPECT_EQ(task().tickCalls, QStringList({"save"}));
    // Going to slider mode copies the current switch states into saved.
    EXPECT_EQ(panel().saved, panel().states);
    EXPECT_TRUE(task().inSliderMode);
    // The slider's level may have described itself; the mode text comes last.
    EXPECT_EQ(window().infoTexts.last(), kSliderModeText);
    EXPECT_EQ(tipsShown(), 1);
    EXPECT_EQ(ui.tipsText, kSliderTip);

    // Clicked again in slider mode, the preset's ticks are not kept in place
    // of the user's own.
    panel().states = {0, 1, 1, 0, 0};
    // Already in slider mode, the click neither saves ticks again nor overwrites saved with the
    // new states.
    sliderButton.click();
    EXPECT_EQ(task().tickCalls, QStringList({"save"}));
    EXPECT_EQ(panel().saved, (std::array<int, 5>{2, 1, 0, 2, 0}));
    EXPECT_TRUE(task().inSliderMode);
    EXPECT_EQ(window().infoTexts.last(), kSliderModeText);
}

TEST_F(ModeSwitch, AnotherSenderOnlyEmptiesThePane)
{
    task().inSliderMode = false;
    panel().states = {2, 1, 0, 2, 0};
    otherButton.click();
    // Both an unknown sender name and no sender at all only append an empty text, hence two null
    // texts.
    ProgressController::instance()->slotShowInfo();  // called directly: no sender
    EXPECT_TRUE(task().tickCalls.isEmpty());
    EXPECT_EQ(panel().saved, (std::array<int, 5>{}));
    EXPECT_FALSE(task().inSliderMode);
    EXPECT_EQ(window().infoTexts, QStringList({QString(), QString()}));
    EXPECT_EQ(tipsShown(), 0);
}

TEST_F(ModeSwitch, HandChangeTicksTheManualButtonWithoutActingAsItsClick)
{
    // Slider button not ticked: nothing at all.
    window().sliderModeButtons = {false};
    // sliderModeButtons records the slider button's state, last entry current; false at the end
    // means nothing happens.
    ProgressController::instance()->switchSliderManual();
    EXPECT_EQ(window().sliderModeButtons, QList<bool>({false}));
    EXPECT_EQ(tipsShown(), 0);

    window().sliderModeButtons = {true};
    ProgressController::instance()->switchSliderManual();
    // One appended false means the slider button was unticked once.
    EXPECT_EQ(window().sliderModeButtons, QList<bool>({true, false}));
    EXPECT_EQ(tipsShown(), 1);
    EXPECT_EQ(ui.tipsTitle, QStringLiteral("Burning levels"));
    EXPECT_EQ(ui.tipsText, kSwitchTip);
    // Nothing of a click on the manual button.
    EXPECT_TRUE(task().tickCalls.isEmpty());
    EXPECT_TRUE(window().infoTexts.isEmpty());
}

struct TipRow
{
    const char* what;
    bool accepted;
    bool showAgain;
    bool flagAfter;
    // A cleared flag saves "1" and a kept flag saves "2", per the rows below.
    const char* saved;  // ShowTips2 in the settings file
};

void PrintTo(const TipRow& row, std::ostream* os)
{
    *os << row.what;
}

namespace {

class ModeTips : public ModeSwitch, public ::testing::WithParamInterface<TipRow>
{
};

}  // namespace

// Each of the three occasions, answered each way; a cleared flag keeps every
// later mode tip away.
TEST_P(ModeTips, AnswerDecidesWhetherModeTipsComeAgain)
{
    const TipRow& row = GetParam();
    // The three occasions that show a mode tip: a hand change of settings, a manual-button click
    // and a slider-button click.
    const std::vector<std::function<void()>> occasions = {
        [this] {
            // Set on every run, so the hand change always finds the slider button ticked, even
            // after earlier occasions.
            window().sliderModeButtons = {true};
            ProgressController::instance()->switchSliderManual();
        },
        [this] { manualButton.click(); },
        [this] { sliderButton.click(); },
    };
    // Each occasion takes its turn answering first; the flag is set again each round, but the mode
    // left by the previous round carries over.
    for (size_t first = 0; first < occasions.size(); ++first) {
        g_settingsStore->setShowTips(2, true);
        ui.window.events.clear();
        ui.tipsAccepted = row.accepted;
        ui.tipsShowAgain = row.showAgain;
        occasions[first]();
        EXPECT_EQ(tipsShown(), 1) << first;
        EXPECT_EQ(g_settingsStore->showTips(2), row.flagAfter) << first;
        EXPECT_EQ(savedModeTipsFlag(), QLatin1String(row.saved)) << first;
        for (const auto& next : occasions)
            next();
        // With the flag kept, each of the three later occasions shows a tip, 1 + 3 = 4; with it
        // cleared, only the first answered one counts.
        EXPECT_EQ(tipsShown(), row.flagAfter ? 4 : 1) << first;
    }
}

// The three answers: accepted without show-again clears the flag; accepted with show-again and
// rejected keep it.
INSTANTIATE_TEST_SUITE_P(Answers, ModeTips,
                         ::testing::Values(TipRow{"AcceptedNotAgain", true, false, false, "1"},
                                           TipRow{"AcceptedAgain", true, true, true, "2"},
                                           TipRow{"Rejected", false, false, true, "2"}),
                         [](const ::testing::TestParamInfo<TipRow>& info) { return std::string(info.param.what); });

#include "DescriptionPaneTest.moc"
