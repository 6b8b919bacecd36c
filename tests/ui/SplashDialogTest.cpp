/*
 * Tests the splash dialog on its own and inside the controller's start-up when the settings file
 * requires an access password. The first test builds dialogs directly, checks which children are
 * visible, the status label and progress bar, and the masked password field, and saves a
 * screenshot. The SplashStartup fixture writes a settings file with a hashed password and creates
 * the controller over a fake user interface whose createSplash returns a real SplashDialog; single
 * shots are recorded so the test fires them itself. Each start-up test queues its typing with
 * whileModal so that it runs inside the splash's modal loop, while QuestionBoxes answers any
 * message box that appears.
 */
#include "ModalAnswer.h"
#include "core/ControllerFakes.h"

#include "core/Controller.h"
#include "core/IniFilePath.h"
#include "core/ProgressController.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/Util.h"
#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"
#include "ui/SplashDialog.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using qortest::ModalAnswer;

namespace {

// The program's windows as fakes, but for the real splash.
class SplashUserInterface : public qortest::FakeUserInterface
{
public:
    // Counts each call. The dialog has no parent, and splash is a QPointer, so it reads null once
    // the dialog is deleted instead of dangling.
    SplashView* createSplash(const QString& accessPassword) override
    {
        ++splashes;
        auto* dialog = new SplashDialog(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint, accessPassword);
        splash = dialog;
        return dialog;
    }
    int splashes = 0;
    QPointer<SplashDialog> splash;
};

// Answers every question box that comes up, counting them.
class QuestionBoxes : public QObject
{
public:
    explicit QuestionBoxes(QMessageBox::StandardButton answer) : m_answer(answer)
    {
        // Polls every 5 ms. A box that was just clicked can still be the active modal widget at
        // the next tick, so the lambda skips the box it already answered and counts each box once.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_last)
                return;
            m_last = box;
            ++count;
            text = box->text();
            informative = box->informativeText();
            // Read before the click below, because the click closes the box.
            defaultYes = box->defaultButton() == box->button(QMessageBox::Yes);
            // button() returns null when the box lacks that button, so the chosen answer must be
            // one the box offers.
            box->button(m_answer)->click();
        });
        m_timer.start(5);
    }
    int count = 0;
    QString text;
    QString informative;
    bool defaultYes = false;

private:
    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

// findChild searches recursively by default, so nested children are found by their object name.
QWidget* child(QWidget* parent, const char* name)
{
    return parent->findChild<QWidget*>(QLatin1String(name));
}

}  // namespace

TEST(SplashDialog, WithoutAPasswordTheRowAndTheStatusAreHidden)
{
    qortest::ScopedTestEnvironment env;
    // An empty access password gives a dialog without the password row.
    SplashDialog dialog(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint, QString());
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SplashDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Norquill"));
    for (const char* name : {"label_Password", "lineEdit_Password", "pushButton_OK", "statusLabel", "statusProgress"})
        EXPECT_FALSE(child(&dialog, name)->isVisible()) << name;
    // showStatus reveals the status row: the label takes the text and the bar takes the step,
    // while the bar's maximum stays 7.
    dialog.showStatus(QStringLiteral("Connect to DB"), 1);
    EXPECT_TRUE(child(&dialog, "statusLabel")->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(child(&dialog, "statusLabel"))->text(), QStringLiteral("Connect to DB"));
    EXPECT_EQ(static_cast<QProgressBar*>(child(&dialog, "statusProgress"))->value(), 1);
    EXPECT_EQ(static_cast<QProgressBar*>(child(&dialog, "statusProgress"))->maximum(), 7);

    // A hashed password makes the password row visible, with a masked field of capped width.
    SplashDialog guarded(nullptr, Qt::WindowTitleHint, Util::hashPassword(QStringLiteral("pw")));
    guarded.show();
    auto* field = static_cast<QLineEdit*>(child(&guarded, "lineEdit_Password"));
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->maximumWidth(), 120);

    // For a person to look at; not kept.
    const QString folder = QStringLiteral(QOR_TEST_BINARY_DIR "/screenshots");
    // mkpath also returns true when the folder already exists, so repeated runs pass.
    ASSERT_TRUE(QDir().mkpath(folder));
    // A status is set first so that the screenshot shows both rows.
    guarded.showStatus(QStringLiteral("Searching data"), 2);
    EXPECT_TRUE(guarded.grab().toImage().save(folder + QStringLiteral("/splash-password.png")));
}

// The start-up with an access password, with the single shots recorded and
// fired by the test.
class SplashStartup : public ::testing::Test
{
protected:
    // The password is stored only as a hash of "Secret", so only that exact text is accepted.
    // iniBytes is kept so a test can check that the file was left unchanged.
    void SetUp() override
    {
        iniBytes = "[Settings]\nShowTips1=1\nPasswordRequired=1\nPassword="
                   + Util::hashPassword(QStringLiteral("Secret")).toLatin1() + "\n";
        ASSERT_TRUE(qortest::writeFile(iniFilePath(), iniBytes));
        // With this interface, start() shows a real SplashDialog.
        controller = Controller::createInstance(nullptr, &ui);
    }
    // The global pointer is reset after the delete, so the next setup does not find a freed store.
    void TearDown() override
    {
        Controller::deleteInstance();
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }
    void fireShots() { timers.fireAll(); }
    // Runs `typing` inside the splash's modal loop, then fires what it queued.
    void whileModal(std::function<void(SplashDialog*)> typing)
    {
        // Qt's own zero-delay timer fires once the splash's modal loop processes events, so typing
        // sees the open dialog. fireShots then runs the recorded shots that the typing queued.
        QTimer::singleShot(0, [this, typing] {
            ASSERT_TRUE(ui.splash);
            typing(ui.splash);
            fireShots();
        });
    }
    int sessionHeaders() const
    {
        // Counts the "Started at" headers in the progress log; the tests expect one per started
        // session.
        return qortest::readFile(ProgressController::instance()->logFilePath()).count("Started at");
    }
    QLineEdit* field() { return ui.splash->findChild<QLineEdit*>(QStringLiteral("lineEdit_Password")); }

    qortest::ScopedTestEnvironment env;
    qortest::FakeTasks tasks;
    qortest::SingleShots timers;
    SplashUserInterface ui;
    Controller* controller = nullptr;
    // A reference into timers, so tests can read the recorded shots and their delays directly.
    QList<qortest::SingleShots::Shot>& shots = timers.shots;
    QByteArray iniBytes;
};

TEST_F(SplashStartup, TheRightPasswordWithOkOrReturnContinuesOnceWithoutAQuestion)
{
    // The same flow runs twice, submitting once with the OK button and once with Return, and the
    // controller is rebuilt at the end of each pass.
    for (const bool useReturn : {false, true}) {
        SCOPED_TRACE(useReturn ? "Return" : "Ok");
        QuestionBoxes boxes(QMessageBox::No);
        const int headers = sessionHeaders();
        QList<int> delays;
        whileModal([this, useReturn, &delays](SplashDialog* splash) {
            field()->setText(QStringLiteral("Secret"));
            if (useReturn)
                QTest::keyClick(field(), Qt::Key_Return);
            else
                static_cast<QPushButton*>(splash->findChild<QPushButton*>(QStringLiteral("pushButton_OK")))->click();
            // Collects the delays of the shots queued by the accepted password, before fireShots
            // runs them.
            for (const qortest::SingleShots::Shot& s : shots)
                delays << s.ms;
        });
        ASSERT_TRUE(controller->start(false));
        EXPECT_EQ(delays, QList<int>({120}));  // one check
        EXPECT_EQ(boxes.count, 0);
        EXPECT_TRUE(controller->passwordAccepted());
        EXPECT_TRUE(controller->isStarted());
        EXPECT_TRUE(ui.window.events.contains(QStringLiteral("window shown")));
        fireShots();  // the 200 ms continuation queued after the modal run does nothing more
        // headers is read at the start of each pass, so the first pass's header carries over and
        // each pass must add exactly one.
        EXPECT_EQ(sessionHeaders(), headers + 1);
        // Repeats TearDown and SetUp by hand so the second pass starts with a fresh controller and
        // store. The events are cleared so that the "window shown" check cannot pass on the first
        // pass's event.
        Controller::deleteInstance();
        delete g_settingsStore;
        g_settingsStore = nullptr;
        ui.window.events.clear();
        controller = Controller::createInstance(nullptr, &ui);
    }
}

TEST_F(SplashStartup, AWrongPasswordAsksAndYesEmptiesTheFieldForAnotherTry)
{
    QuestionBoxes boxes(QMessageBox::Yes);
    // The question box is modal, so the first keyClick returns only after QuestionBoxes has
    // clicked Yes inside that box's loop. That is why the count and the emptied field can be
    // checked right after it.
    whileModal([this, &boxes](SplashDialog*) {
        // Differs from the stored password only in case, so the comparison is case-sensitive.
        field()->setText(QStringLiteral("secret"));
        QTest::keyClick(field(), Qt::Key_Return);
        EXPECT_EQ(boxes.count, 1);  // one key press, one question
        EXPECT_TRUE(field()->text().isEmpty());
        field()->setText(QStringLiteral("Secret"));
        QTest::keyClick(field(), Qt::Key_Return);
    });
    ASSERT_TRUE(controller->start(false));
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(boxes.text, QStringLiteral("The entered password doesn't match."));
    EXPECT_EQ(boxes.informative, QStringLiteral("Do you want to enter the password again?"));
    EXPECT_TRUE(boxes.defaultYes);
    EXPECT_TRUE(controller->isStarted());
}

TEST_F(SplashStartup, AWrongPasswordAndNoEndsTheProgramWithoutAWindowOrAnyWrite)
{
    QuestionBoxes boxes(QMessageBox::No);
    whileModal([this](SplashDialog*) {
        // A trailing space is enough to fail the match, so the entered text is not trimmed.
        field()->setText(QStringLiteral("Secret "));
        QTest::keyClick(field(), Qt::Key_Return);
    });
    EXPECT_FALSE(controller->start(false));
    EXPECT_EQ(boxes.count, 1);
    EXPECT_FALSE(controller->isStarted());
    // Refusing the retry stops before the main window is built.
    EXPECT_FALSE(ui.windowCreated);
    // The byte-for-byte comparison shows that the settings file was not rewritten.
    EXPECT_EQ(qortest::readFile(iniFilePath()), iniBytes);
    // No session header was written at all.
    EXPECT_EQ(sessionHeaders(), 0);
}
