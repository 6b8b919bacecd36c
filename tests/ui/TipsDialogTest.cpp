// The tips dialog: its form, how an answer reaches the two tip flags of the
// settings file, and the title and text of each of its uses in the running
// window.

#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "RunningWindowFixture.h"

#include "core/IniFilePath.h"
#include "core/SettingsStore.h"
#include "platform/ProfileIni.h"
#include "ui/DesktopUserInterface.h"
#include "ui/TipsDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <functional>

using qortest::ModalAnswer;

namespace {

// Tests mask the window flags to these two bits before comparing, so other flags set on a dialog
// do not matter.
constexpr Qt::WindowFlags kTitleAndSystemMenu = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

// The expected HTML of each tip, compared exactly through showsHtml, so any change in wording or
// markup fails the tip tests.
const char* const kStartTips =
    "<UL><LI>Select the <B>Manual task</B> tab, adjust the <B>Privacy level</B> slider, and click the <B>Start</B> "
    "button.<BR><LI> You may manually fine-tune the privacy settings on the respective tabs.<BR><LI> You also may "
    "schedule a task on the <B>Scheduled task</B> tab.</UL>";
const char* const kSwitchTip =
    "You're about to change some settings manually and <B>Norquill</B> will be switched to the <B>Manual mode</B>.";
const char* const kManualTip =
    "You're switching to the <B>Manual mode</B> in which you may fine-tune your privacy setting.<br><br>To return to "
    "the predefined settings, click the <B>Slider mode</B> option. You may then return back to the settings you've "
    "made in the <B>Manual mode</B> by clicking the <B>Manual mode</B> option above the <B>Privacy level</B> slider.";
const char* const kSliderTip =
    "You're switching to the <B>Slider mode</B> in which the settings will be reset to the predefined levels.<br><br>"
    "The settings you adjusted manually will be saved and you can return to them by clicking the <B>Manual mode</B> "
    "option above the <B>Privacy level</B> slider.";

// True when the browser shows `html` exactly: the same document, markup
// included, as the text would make in a fresh one with the browser's font.
bool showsHtml(const QTextBrowser* browser, const QString& html)
{
    // Both sides go through QTextDocument with the same default font, so the markup is normalised
    // and the rendered documents are compared, not the raw strings. A different font would change
    // the generated style and never match.
    QTextDocument expected;
    expected.setDefaultFont(browser->document()->defaultFont());
    expected.setHtml(html);
    return browser->toHtml() == expected.toHtml();
}

}  // namespace

// ---- The form ----

TEST(TipsDialogForm, WidgetsTextsFontsAndLayout)
{
    // Built but never shown, so these checks read the values the form sets up.
    TipsDialog tips(nullptr, kTitleAndSystemMenu);
    EXPECT_EQ(tips.objectName(), QStringLiteral("TipsDialogClass"));
    EXPECT_EQ(tips.windowTitle(), QStringLiteral("Tips and Trics"));
    EXPECT_EQ(tips.size(), QSize(500, 300));
    EXPECT_FALSE(tips.windowIcon().isNull());
    EXPECT_EQ(tips.windowFlags() & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint), kTitleAndSystemMenu);

    // The public member pointers must be the same children that are found by these object names.
    EXPECT_EQ(tips.findChild<QLabel*>(QStringLiteral("label")), tips.label);
    EXPECT_EQ(tips.findChild<QTextBrowser*>(QStringLiteral("textBrowser")), tips.textBrowser);
    EXPECT_EQ(tips.findChild<QCheckBox*>(QStringLiteral("checkBox")), tips.checkBox);
    EXPECT_EQ(tips.findChild<QPushButton*>(QStringLiteral("pushButton")), tips.pushButton);
    EXPECT_EQ(tips.label->text(), QStringLiteral("To Velthane quickly"));
    EXPECT_EQ(tips.checkBox->text(), QStringLiteral("Don't show again"));
    EXPECT_FALSE(tips.checkBox->isChecked());
    // With the box unticked, showAgain is true. The two are opposites.
    EXPECT_TRUE(tips.showAgain());
    EXPECT_EQ(tips.pushButton->text(), QStringLiteral("Ok"));
    // Three blocks before any tip text has been set.
    EXPECT_EQ(tips.textBrowser->document()->blockCount(), 3);  // the placeholder's paragraphs

    // Both pointers are cast to const QWidget* so the braced list has a single element type.
    for (const QWidget* widget :
         {static_cast<const QWidget*>(tips.label), static_cast<const QWidget*>(tips.textBrowser)}) {
        EXPECT_EQ(widget->font().family(), QStringLiteral("Times New Roman")) << widget->objectName().toStdString();
        EXPECT_EQ(widget->font().pointSize(), 12) << widget->objectName().toStdString();
    }

    // Outer layout flush left and right, the inner one 5 in.
    ASSERT_EQ(tips.layout(), tips.verticalLayout_3);
    // The outer layout has no left or right margin, while the inner one has 5.
    EXPECT_EQ(tips.verticalLayout_3->contentsMargins().left(), 0);
    EXPECT_EQ(tips.verticalLayout_3->contentsMargins().right(), 0);
    EXPECT_EQ(tips.verticalLayout_2->contentsMargins().left(), 5);
    EXPECT_EQ(tips.verticalLayout_2->contentsMargins().right(), 5);
    EXPECT_EQ(tips.verticalLayout_3->indexOf(tips.verticalLayout_2), 0);
    EXPECT_EQ(tips.verticalLayout_2->indexOf(tips.verticalLayout), 0);
    EXPECT_EQ(tips.verticalLayout_2->indexOf(tips.horizontalLayout), 1);
    EXPECT_EQ(tips.verticalLayout->indexOf(tips.label), 0);
    EXPECT_EQ(tips.verticalLayout->indexOf(tips.textBrowser), 1);
    EXPECT_EQ(tips.horizontalLayout->indexOf(tips.checkBox), 0);
    EXPECT_EQ(tips.horizontalLayout->indexOf(tips.pushButton), 2);
    // The item between the check box and the button is a spacer with a 40 by 20 size hint.
    ASSERT_NE(tips.horizontalLayout->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(tips.horizontalLayout->itemAt(1)->spacerItem()->sizeHint(), QSize(40, 20));
}

TEST(TipsDialogForm, OkAcceptsAndTheBoxDecidesShowAgain)
{
    TipsDialog tips(nullptr, kTitleAndSystemMenu);
    tips.show();
    // Clicking Ok accepts the dialog and hides it.
    tips.pushButton->click();
    EXPECT_EQ(tips.result(), QDialog::Accepted);
    EXPECT_FALSE(tips.isVisible());
    // showAgain follows the box even after the dialog has closed, so it reads the box's current
    // state rather than a value kept at click time.
    tips.checkBox->setChecked(true);
    EXPECT_FALSE(tips.showAgain());
}

// One expected role colour for a widget. The active and inactive groups share one colour, and the
// disabled group has its own.
struct PaletteRow
{
    const char* widget;  // object name; the dialog itself by its own
    QPalette::ColorRole role;
    QColor activeAndInactive;
    QColor disabled;
};

TEST(TipsDialogForm, PaletteColours)
{
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor orange(255, 170, 0);
    const QColor grey(120, 120, 120);
    const QColor khaki(170, 170, 127);
    const PaletteRow rows[] = {
        {"TipsDialogClass", QPalette::WindowText, white, grey},
        {"TipsDialogClass", QPalette::Text, white, grey},
        {"TipsDialogClass", QPalette::Base, white, black},
        {"TipsDialogClass", QPalette::Button, orange, orange},
        {"TipsDialogClass", QPalette::Window, black, black},
        {"textBrowser", QPalette::Light, white, white},
        {"textBrowser", QPalette::Text, black, grey},
        {"textBrowser", QPalette::Base, orange, black},
        {"pushButton", QPalette::WindowText, orange, khaki},
        {"pushButton", QPalette::Button, orange, orange},
        {"pushButton", QPalette::Midlight, QColor(170, 170, 255), QColor(170, 170, 255)},
        {"pushButton", QPalette::Dark, khaki, khaki},
        {"pushButton", QPalette::Mid, QColor(0, 255, 127), QColor(0, 255, 127)},
        {"pushButton", QPalette::Text, white, khaki},
        {"pushButton", QPalette::ButtonText, black, khaki},
    };
    TipsDialog tips(nullptr, kTitleAndSystemMenu);
    tips.show();  // polished as shown
    for (const PaletteRow& row : rows) {
        // A row that names the dialog itself is matched through the dialog's own object name,
        // because findChild searches only children.
        const QWidget* widget =
            tips.objectName() == QLatin1String(row.widget) ? &tips : tips.findChild<QWidget*>(row.widget);
        ASSERT_NE(widget, nullptr) << row.widget;
        const QPalette palette = widget->palette();
        // Builds the failure label from the widget name, the numeric role and the group.
        const auto where = [&](const char* group) {
            return QStringLiteral("%1 role %2 %3").arg(row.widget).arg(int(row.role)).arg(group).toStdString();
        };
        EXPECT_EQ(palette.color(QPalette::Active, row.role), row.activeAndInactive) << where("active");
        EXPECT_EQ(palette.color(QPalette::Inactive, row.role), row.activeAndInactive) << where("inactive");
        EXPECT_EQ(palette.color(QPalette::Disabled, row.role), row.disabled) << where("disabled");
    }
}

// ---- The one helper: the flag decides, the answer is stored ----

namespace {

// The ways the test closes the dialog. Every answer except OkUnticked ticks "Don't show again"
// first.
enum class Answer { OkTicked, OkUnticked, Escape, CloseBoxTicked };

struct AnswerRow
{
    const char* what;
    int flag;
    Answer answer;
    const char* saved;  // the flag's value in the settings file after the save: 1 clear, 2 set
};

// Lets gtest print a row by its name in failure messages.
void PrintTo(const AnswerRow& row, std::ostream* os)
{
    *os << row.what;
}

// A settings store of a new user: both flags set.
class TipsFlags : public ::testing::Test
{
protected:
    // A newly made store has both tip flags set, and the check of the other flag relies on that.
    void SetUp() override { g_settingsStore = new SettingsStore(); }
    void TearDown() override
    {
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }
    // Saves the store, then reads ShowTips<flag> directly from the INI file. "<absent>" marks a
    // missing key, so an unwritten flag cannot pass as 1 or 2.
    QString saved(int flag)
    {
        EXPECT_TRUE(g_settingsStore->save());
        return platform::profileString(iniFilePath(), QStringLiteral("Settings"),
                                       QStringLiteral("ShowTips%1").arg(flag), QStringLiteral("<absent>"));
    }

    qortest::ScopedTestEnvironment env;
    // The parent for the dialog, later checked as its parentWidget.
    QWidget parent;
};

class TipsAnswer : public TipsFlags, public ::testing::WithParamInterface<AnswerRow>
{
};

}  // namespace

TEST_P(TipsAnswer, OnlyAnAcceptedAnswerIsStoredAndTheDialogIsGoneAfter)
{
    const AnswerRow& row = GetParam();
    QPointer<TipsDialog> seen;
    QWidget* seenParent = nullptr;
    Qt::WindowFlags seenFlags;
    QString title;
    QString text;
    // ModalAnswer runs this when a TipsDialog becomes modal. The dialog is deleted once it closes,
    // so everything the test checks is copied out before the answer is given.
    auto answer = ModalAnswer::to<TipsDialog>([&](TipsDialog* tips) {
        seen = tips;
        seenParent = tips->parentWidget();
        seenFlags = tips->windowFlags();
        title = tips->label->text();
        text = tips->textBrowser->toPlainText();
        // The box is ticked for Escape and for the close box too, so these rows show that a ticked
        // box is ignored unless Ok accepts the dialog.
        if (row.answer != Answer::OkUnticked)
            tips->checkBox->setChecked(true);
        switch (row.answer) {
            case Answer::OkTicked:
            case Answer::OkUnticked:
                tips->pushButton->click();
                break;
            case Answer::Escape:
                QTest::keyClick(tips, Qt::Key_Escape);
                break;
            case Answer::CloseBoxTicked:
                tips->close();
                break;
        }
    });
    // The flag, 1 or 2, picks the ShowTips key the answer reaches. The text is HTML, so the plain
    // text read back drops the bold markup.
    DesktopUserInterface::showTip(&parent, row.flag, QStringLiteral("A title"), QStringLiteral("<B>A</B> text"));
    ASSERT_TRUE(answer->answered());
    EXPECT_EQ(seenParent, &parent);
    EXPECT_EQ(seenFlags & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint), kTitleAndSystemMenu);
    EXPECT_EQ(title, QStringLiteral("A title"));
    EXPECT_EQ(text, QStringLiteral("A text"));
    EXPECT_TRUE(seen.isNull());  // deleted once it closed
    EXPECT_EQ(saved(row.flag), QLatin1String(row.saved));
    // 3 - flag maps 1 to 2 and 2 to 1.
    EXPECT_EQ(saved(3 - row.flag), QStringLiteral("2"));  // the other flag untouched
}

// The last lambda names each case after its row. saved is 1 only where Ok was clicked with the box
// ticked.
INSTANTIATE_TEST_SUITE_P(Answers, TipsAnswer,
                         ::testing::Values(AnswerRow{"StartTipsOkTicked", 1, Answer::OkTicked, "1"},
                                           AnswerRow{"ModeTipsOkTicked", 2, Answer::OkTicked, "1"},
                                           AnswerRow{"OkUnticked", 1, Answer::OkUnticked, "2"},
                                           AnswerRow{"EscapeTicked", 2, Answer::Escape, "2"},
                                           AnswerRow{"CloseBoxTicked", 1, Answer::CloseBoxTicked, "2"}),
                         [](const ::testing::TestParamInfo<AnswerRow>& info) { return std::string(info.param.what); });

TEST_F(TipsFlags, ClearFlagShowsNothing)
{
    // With flag 2 already clear, showTip must open no dialog.
    g_settingsStore->setShowTips(2, false);
    bool shown = false;
    // Any QDialog that does appear is rejected at once, so a wrong dialog cannot block the test.
    auto watch = ModalAnswer::to<QDialog>([&](QDialog* modal) {
        shown = true;
        modal->reject();
    });
    DesktopUserInterface::showTip(&parent, 2, QStringLiteral("A title"), QStringLiteral("A text"));
    // Processes pending events so that a dialog shown later would still trip the watch.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    // The cleared flag is saved as 1.
    EXPECT_EQ(saved(2), QStringLiteral("1"));
}

// ---- The uses, in the running program ----

namespace {

// The fixture's window as the program's window, with the program's own tips.
class TipsUserInterface : public DesktopUserInterface
{
public:
    // Hands the fixture's window to the program, whatever the argument is.
    MainWindowView* mainWindow(bool) override { return window; }
    SplashView* createSplash(const QString&) override { return nullptr; }
    MainWindow* window = nullptr;
};

// One place where a tip appears: the flag it is under, what triggers it after the start, and the
// expected title and HTML.
struct TipUse
{
    const char* what;
    int flag;
    // What the user does once the program has started; empty for the tips
    // that the start itself shows.
    std::function<void(MainWindow*)> act;
    const char* title;
    const char* text;
};

void PrintTo(const TipUse& use, std::ostream* os)
{
    *os << use.what;
}

// Only the start tips are under flag 1. The five mode hints share flag 2 and the title "Burning
// levels", and both wipe-before-delete boxes show the manual-mode text.
const TipUse kUses[] = {
    {"StartTips", 1, nullptr, "To Velthane quickly", kStartTips},
    {"HandChangeInSliderMode", 2,
     [](MainWindow* window) {
         // setChecked emits no clicked signal, so the mode switch is called directly afterwards.
         window->radioButton_SliderSettings->setChecked(true);
         ProgressController::instance()->switchSliderManual();
     },
     "Burning levels", kSwitchTip},
    {"ManualModeButton", 2, [](MainWindow* window) { window->radioButton_ManualSettings->click(); }, "Burning levels",
     kManualTip},
    {"SliderModeButton", 2, [](MainWindow* window) { window->radioButton_SliderSettings->click(); }, "Burning levels",
     kSliderTip},
    {"WipeBeforeDeleteManualTask", 2, [](MainWindow* window) { window->checkBox_WipeBeforeDeleteManualTask->click(); },
     "Burning levels", kManualTip},
    {"WipeBeforeDeleteScheduledTask", 2,
     [](MainWindow* window) { window->checkBox_WipeBeforeDeleteScheduledTask->click(); }, "Burning levels", kManualTip},
};

// The program started without "-autorun" over the fixture's window; the
// mode hints of the progress controller run through the same interface, as
// in the program.
class TipsInTheProgram : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The factory hands out the fixture's two LoopTask objects by index, and the fixture keeps
        // ownership through unique_ptr.
        tasks[0] = std::make_unique<LoopTask>(QStringLiteral("Manual task"));
        tasks[1] = std::make_unique<LoopTask>(QStringLiteral("Scheduled task"));
        TaskController::setTaskFactory([this](int i, const QString&) { return tasks[i].get(); });
        ui.window = window.get();
        // The progress controller's mode hints go through the same interface, so they reach the
        // fixture's window.
        ProgressController::setUserInterface(&ui);
        g_settingsStore = new SettingsStore();
        controller = Controller::createInstance(nullptr, &ui);
    }
    void TearDown() override
    {
        // The controller goes first. The hooks are then cleared so that later tests do not reach
        // this fixture's interface or tasks.
        Controller::deleteInstance();
        ProgressController::setUserInterface(nullptr);
        TaskController::setTaskFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        MainWindowFixture::TearDown();
    }
    // Starts as a user does; the start tips come from inside the start.
    void start()
    {
        // isStarted may turn true only after events have run, so the loop spins events 10 ms at a
        // time for up to 5 seconds before the final check.
        ASSERT_TRUE(controller->start(false));
        QElapsedTimer clock;
        clock.start();
        while (!controller->isStarted() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(controller->isStarted());
    }
    // Runs `act` and tells whether any modal dialog came (rejected at once).
    bool anyModalDuring(const std::function<void()>& act)
    {
        bool shown = false;
        // Each modal QDialog is rejected at once, so act never blocks. processEvents lets a dialog
        // posted by act appear before shown is read.
        auto watch = ModalAnswer::to<QDialog>([&](QDialog* modal) {
            shown = true;
            modal->reject();
        });
        act();
        QCoreApplication::processEvents();
        return shown;
    }

    TipsUserInterface ui;
    std::unique_ptr<LoopTask> tasks[2];
    Controller* controller = nullptr;
};

class TipUses : public TipsInTheProgram, public ::testing::WithParamInterface<TipUse>
{
};

}  // namespace

TEST_P(TipUses, ShowItsTitleAndTextUnderItsFlag)
{
    const TipUse& use = GetParam();
    // Flag 1 is set only for the start-tips case, so in a mode-hint case no start tip opens during
    // start and takes this answer first. Flag 2 is always set.
    g_settingsStore->setShowTips(1, use.flag == 1);
    g_settingsStore->setShowTips(2, true);
    QString title;
    bool exactText = false;
    QString plainText;
    auto answer = ModalAnswer::to<TipsDialog>([&](TipsDialog* tips) {
        title = tips->label->text();
        exactText = showsHtml(tips->textBrowser, QLatin1String(use.text));
        plainText = tips->textBrowser->toPlainText();
        tips->checkBox->setChecked(true);
        tips->pushButton->click();
    });
    // Read before the start, so it can be checked afterwards that the answer left the other flag
    // unchanged.
    const bool otherFlag = g_settingsStore->showTips(3 - use.flag);
    start();
    // The start tips need no action, because start() shows them.
    if (use.act)
        use.act(window.get());
    ASSERT_TRUE(answer->answered());
    EXPECT_EQ(title, QLatin1String(use.title));
    EXPECT_TRUE(exactText) << plainText.toStdString();
    // Ticked and accepted, so the use's flag is clear afterwards.
    EXPECT_FALSE(g_settingsStore->showTips(use.flag));
    EXPECT_EQ(g_settingsStore->showTips(3 - use.flag), otherFlag);
}

INSTANTIATE_TEST_SUITE_P(Uses, TipUses, ::testing::ValuesIn(kUses),
                         [](const ::testing::TestParamInfo<TipUse>& info) { return std::string(info.param.what); });

// One "Burning levels" hint turned off turns off all of them.
TEST_F(TipsInTheProgram, ModeHintsShareTheirFlag)
{
    // Start tips off, so the start opens no dialog.
    g_settingsStore->setShowTips(1, false);
    start();
    // For each mode hint, flag 2 is set again and its dialog is answered with the box ticked.
    // After that, no mode hint, this one included, may open a dialog.
    for (const TipUse& first : kUses) {
        if (first.flag != 2)
            continue;
        // Sets again the flag that the previous round cleared.
        g_settingsStore->setShowTips(2, true);
        auto answer = ModalAnswer::to<TipsDialog>([](TipsDialog* tips) {
            tips->checkBox->setChecked(true);
            tips->pushButton->click();
        });
        first.act(window.get());
        ASSERT_TRUE(answer->answered()) << first.what;
        for (const TipUse& next : kUses) {
            if (next.flag != 2)
                continue;
            EXPECT_FALSE(anyModalDuring([&] { next.act(window.get()); })) << first.what << " then " << next.what;
        }
    }
}
