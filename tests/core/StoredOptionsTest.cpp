/*
 * Covers three things: the string scrambler, the salted password hash and its verification, and
 * how SettingsController moves options and the access password between a fake main window and the
 * global SettingsStore. The StoredOptions fixture gives each test a fresh g_settingsStore and
 * binds the SettingsController singleton to a FakeMainWindow. Tests then load an INI file and
 * drive loadOptions, saveOptions and accessPassword. AutorunAccess instead writes the INI first,
 * builds a Controller in autorun mode, and checks the queued password question that guards showing
 * the window. Both TearDowns delete the singletons before the store they were built over, and null
 * the global.
 */
#include "ControllerFakes.h"

#include "core/Controller.h"
#include "core/IniFilePath.h"
#include "core/SettingsController.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/Util.h"
#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using qortest::FakeMainWindow;
using qortest::FakeUserInterface;

namespace {

// Object names under which the fake window keeps texts and check states; tests write to these
// entries to stand for a user typing or ticking.
const QString kPasswordField = QStringLiteral("lineEdit_Password");
const QString kConfirmField = QStringLiteral("lineEdit_PasswordConfirm");
const QString kEnablePassword = QStringLiteral("checkBox_EnablePassword");

}  // namespace

// With an empty key, each character becomes its two hex digits, so "AB" gives "4142", and
// unscramble reverses that. An empty text stays empty whatever the key.
TEST(Scrambler, KnownValues)
{
    EXPECT_EQ(Util::scramble(QStringLiteral("AB"), QStringLiteral("kz")), QStringLiteral("5052"));
    EXPECT_EQ(Util::scramble(QStringLiteral("AB"), QString()), QStringLiteral("4142"));
    EXPECT_EQ(Util::scramble(QString(), QStringLiteral("kz")), QString());
    EXPECT_EQ(Util::unscramble(QStringLiteral("4142"), QString()), QStringLiteral("AB"));
}

TEST(Scrambler, RoundTripsLatin1TextsWithTheBuildKey)
{
    // Every later scrambled value in these tests depends on this build key having exactly 11
    // characters.
    const QString key = Util::scramblerKey();
    ASSERT_EQ(key.size(), 11);
    const QString texts[] = {QString(), QStringLiteral("x"), QString(QChar(0xE9)), QString(300, QChar('q')),
                             QStringLiteral("Pass word 1!")};
    for (const QString& text : texts) {
        const QString scrambled = Util::scramble(text, key);
        // Each character becomes two digits, so 300 'q's give 600 characters. The output is lower
        // case, and the Latin-1 character 0xE9 survives the round trip.
        EXPECT_EQ(scrambled.size(), text.size() * 2) << qPrintable(text);
        EXPECT_EQ(scrambled, scrambled.toLower());
        EXPECT_EQ(Util::unscramble(scrambled, key), text) << qPrintable(text);
    }
}

TEST(Scrambler, UnscrambleStopsAtTheFirstZeroByte)
{
    const QString key = Util::scramblerKey();
    const QString withZero = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
    // The embedded zero character ends the recovered text, so only "A" comes back and "B" is lost.
    EXPECT_EQ(Util::unscramble(Util::scramble(withZero, key), key), QStringLiteral("A"));
}

TEST(PasswordHash, StoredFormVerifiesOnlyTheSamePassword)
{
    // Two hashes of the same password are compared to show that each call salts afresh.
    const QString first = Util::hashPassword(QStringLiteral("Secret"));
    const QString second = Util::hashPassword(QStringLiteral("Secret"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_NE(first, second);  // a fresh salt each time
    EXPECT_FALSE(first.contains(QStringLiteral("Secret")));
    for (const QString& stored : {first, second}) {
        EXPECT_TRUE(Util::verifyPassword(QStringLiteral("Secret"), stored));
        // Matching is exact: a case change, a trailing space or an empty password all fail against
        // a good hash.
        EXPECT_FALSE(Util::verifyPassword(QStringLiteral("secret"), stored));
        EXPECT_FALSE(Util::verifyPassword(QStringLiteral("Secret "), stored));
        EXPECT_FALSE(Util::verifyPassword(QString(), stored));
    }
}

TEST(PasswordHash, OldScrambledFormStillVerifies)
{
    // A value without the hash prefix counts as the old scrambled form, and verifyPassword still
    // accepts the password it hides.
    const QString old = Util::scramble(QStringLiteral("Secret"), Util::scramblerKey());
    EXPECT_FALSE(Util::isPasswordHash(old));
    EXPECT_TRUE(Util::verifyPassword(QStringLiteral("Secret"), old));
    EXPECT_FALSE(Util::verifyPassword(QStringLiteral("Secre"), old));
}

TEST(PasswordHash, MalformedStoredFormsNeverVerifyAndDeriveNothing)
{
    const QString good = Util::hashPassword(QStringLiteral("Secret"));
    // A good hash has four '$' fields: tag, iteration count, salt and derived key. Each row below
    // rebuilds it with exactly one field broken.
    const QStringList fields = good.split(QLatin1Char('$'));
    ASSERT_EQ(fields.size(), 4);
    const QString salt = fields[2];
    const QString key = fields[3];
    struct Row
    {
        const char* why;
        QString stored;
    };
    const Row rows[] = {
        {"count 10", QStringLiteral("pbkdf2-sha256$10$%1$%2").arg(salt, key)},
        {"count past the limit", QStringLiteral("pbkdf2-sha256$2147483647$%1$%2").arg(salt, key)},
        {"count not a number", QStringLiteral("pbkdf2-sha256$1e5$%1$%2").arg(salt, key)},
        {"count with a sign", QStringLiteral("pbkdf2-sha256$+100000$%1$%2").arg(salt, key)},
        {"short salt", QStringLiteral("pbkdf2-sha256$100000$%1$%2").arg(salt.left(30), key)},
        {"upper-case key", QStringLiteral("pbkdf2-sha256$100000$%1$%2").arg(salt, key.toUpper())},
        {"key not hex", QStringLiteral("pbkdf2-sha256$100000$%1$%2").arg(salt, QString(64, QChar('g')))},
        {"missing field", QStringLiteral("pbkdf2-sha256$100000$%1").arg(salt)},
        {"extra field", QStringLiteral("pbkdf2-sha256$100000$%1$%2$").arg(salt, key)},
        {"old form hiding nothing", QStringLiteral("x")},
        {"empty", QString()},
    };
    for (const Row& row : rows) {
        // keyDerivationCount must stay unchanged, so every malformed form is rejected before any
        // key derivation runs. Even a count of 2147483647 costs nothing.
        const quint64 before = Util::keyDerivationCount();
        EXPECT_FALSE(Util::verifyPassword(QStringLiteral("Secret"), row.stored)) << row.why;
        EXPECT_FALSE(Util::verifyPassword(QString(), row.stored)) << row.why;
        EXPECT_EQ(Util::keyDerivationCount(), before) << row.why;
    }
}

// The settings controller between a fake window and a store loaded from a
// file of the test's world.
class StoredOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new store per test keeps one test's loaded or changed settings from reaching the next.
        // The controller is then attached to this fixture's window.
        g_settingsStore = new SettingsStore;
        settings = SettingsController::instance();
        settings->attachMainWindow(&window);
    }
    void TearDown() override
    {
        // Singletons go first, then the store they were built over. The global is nulled so no
        // later code holds a freed pointer.
        SettingsController::deleteInstance();
        TaskController::deleteInstance();
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }
    // Loads the store from an INI file with these lines in [Settings].
    void loadIni(const QByteArray& settingsLines)
    {
        // isFirstRun() being false afterwards proves load() actually found and read the file just
        // written.
        ASSERT_TRUE(qortest::writeFile(iniFilePath(), "[Settings]\n" + settingsLines));
        g_settingsStore->load();
        ASSERT_FALSE(g_settingsStore->isFirstRun());
    }
    void typePasswords(const QString& password, const QString& confirmation)
    {
        // Sets both fields as a user would type them; saveOptions reads them from here.
        window.texts[kPasswordField] = password;
        window.texts[kConfirmField] = confirmation;
    }

    // Declared first, so the environment is built before the window and destroyed after everything
    // else.
    qortest::ScopedTestEnvironment env;
    FakeMainWindow window;
    SettingsController* settings = nullptr;
};

TEST_F(StoredOptions, NoPasswordAskedOnAFirstRunWhenNotRequiredOrWhenNoneIsStored)
{
    QString password = QStringLiteral("left");
    // On a first run there is nothing to ask: the call returns false and also clears the out
    // string.
    EXPECT_FALSE(settings->accessPassword(&password));  // first run
    EXPECT_TRUE(password.isEmpty());

    loadIni("PasswordRequired=1\nPassword=\n");
    SettingsController::deleteInstance();
    settings = SettingsController::instance();
    // Required, but the stored password is empty, so no question is asked.
    EXPECT_FALSE(settings->accessPassword(&password));  // required, none stored
    g_settingsStore->setPassword(QStringLiteral("x"));
    EXPECT_FALSE(settings->accessPassword(&password));  // an old form that hides no password

    g_settingsStore->setPassword(Util::hashPassword(QStringLiteral("pw")));
    g_settingsStore->setPasswordRequired(false);
    // A valid hash alone is not enough; the password must also be required.
    EXPECT_FALSE(settings->accessPassword(&password));
    g_settingsStore->setPasswordRequired(true);
    EXPECT_TRUE(settings->accessPassword(&password));
    EXPECT_EQ(password, g_settingsStore->password());  // the stored form, never clear text
}

TEST_F(StoredOptions, LoadLeavesThePasswordFieldsEmpty)
{
    loadIni("PasswordRequired=1\nPassword=" + Util::hashPassword(QStringLiteral("pw")).toLatin1() + "\n");
    typePasswords(QStringLiteral("x"), QStringLiteral("y"));
    // The checkbox follows PasswordRequired, but both fields are blanked and the typed "x"/"y" is
    // overwritten, so no stored form reaches the window.
    settings->loadOptions();
    EXPECT_TRUE(window.texts.value(kPasswordField).isEmpty());
    EXPECT_TRUE(window.texts.value(kConfirmField).isEmpty());
    EXPECT_TRUE(window.checked.value(kEnablePassword));
}

TEST_F(StoredOptions, ANewPasswordIsStoredOnlyWhenBothFieldsMatch)
{
    const QString stored = Util::hashPassword(QStringLiteral("old"));
    loadIni("PasswordRequired=1\nPassword=" + stored.toLatin1() + "\n");
    struct Row
    {
        const char* entered;
        const char* confirmed;
        bool replaced;
    };
    // Empty pair, mismatch, and missing confirmation keep the stored hash. Only an identical
    // non-empty pair replaces it.
    const Row rows[] = {{"", "", false}, {"new", "news", false}, {"new", "", false}, {"new", "new", true}};
    for (const Row& row : rows) {
        // Restored each row, so a replacement in one row cannot hide a failure in the next.
        g_settingsStore->setPassword(stored);
        typePasswords(QString::fromLatin1(row.entered), QString::fromLatin1(row.confirmed));
        settings->saveOptions();
        if (row.replaced) {
            // A replacement carries a fresh salt, so it is checked by verifying "new" rather than
            // by comparing strings.
            EXPECT_TRUE(Util::verifyPassword(QStringLiteral("new"), g_settingsStore->password())) << row.entered;
        } else {
            EXPECT_EQ(g_settingsStore->password(), stored) << row.entered << "/" << row.confirmed;
        }
    }
}

TEST_F(StoredOptions, AnOldScrambledPasswordBecomesAHashAtTheNextSave)
{
    const QString old = Util::scramble(QStringLiteral("Secret"), Util::scramblerKey());
    loadIni("PasswordRequired=1\nPassword=" + old.toLatin1() + "\n");
    QString asked;
    // accessPassword hands back the stored scrambled form itself, which verifyPassword accepts.
    ASSERT_TRUE(settings->accessPassword(&asked));
    EXPECT_TRUE(Util::verifyPassword(QStringLiteral("Secret"), asked));

    settings->loadOptions();
    // saveOptions reads the checkbox from the window, so it must be ticked for the password to
    // stay required.
    window.checked[kEnablePassword] = true;
    settings->saveOptions();
    ASSERT_TRUE(g_settingsStore->save());

    const QByteArray ini = qortest::readFile(iniFilePath());
    EXPECT_TRUE(ini.contains("PasswordRequired=1"));
    EXPECT_TRUE(ini.contains("Password=pbkdf2-sha256$"));
    // After saving, neither the old scrambled text nor the clear password is anywhere in the file.
    EXPECT_FALSE(ini.contains(old.toLatin1()));
    EXPECT_FALSE(ini.contains("Secret"));
    // A second store loading the same file proves the written hash is what a later start reads.
    SettingsStore reread;
    reread.load();
    EXPECT_TRUE(Util::verifyPassword(QStringLiteral("Secret"), reread.password()));
}

TEST_F(StoredOptions, SavedPasswordIsNeitherInClearNorScrambledInTheFile)
{
    loadIni("PasswordRequired=0\n");
    // Starting with PasswordRequired=0, ticking the box and typing a matching pair turns the
    // requirement on and stores the new password.
    window.checked[kEnablePassword] = true;
    typePasswords(QStringLiteral("Secret"), QStringLiteral("Secret"));
    settings->saveOptions();
    ASSERT_TRUE(g_settingsStore->save());
    const QByteArray ini = qortest::readFile(iniFilePath());
    EXPECT_TRUE(ini.contains("PasswordRequired=1"));
    EXPECT_TRUE(ini.contains("Password=pbkdf2-sha256$"));
    EXPECT_FALSE(ini.contains("Secret"));
    // The scrambled form of the same password must also be absent, not just the clear text.
    EXPECT_FALSE(ini.contains(Util::scramble(QStringLiteral("Secret"), Util::scramblerKey()).toLatin1()));
}

TEST_F(StoredOptions, GeometryGoesToTheStoreAndABadOneIsIgnored)
{
    window.geometry = "geo-1";
    // saveOptions copies the window's geometry bytes into the store unchanged.
    settings->saveOptions();
    EXPECT_EQ(g_settingsStore->windowGeometry(), QByteArray("geo-1"));

    loadIni("WinGeo=bad\n");
    window.geometry = "geo-2";
    // With the stored WinGeo unusable, loadOptions leaves the window's current geometry as it was.
    settings->loadOptions();
    EXPECT_EQ(window.geometry, QByteArray("geo-2"));
}

TEST_F(StoredOptions, WidgetNamesFollowTheTable)
{
    // Indices 0 to 10 name widgets; 11 and -1 fall outside the table and give an empty name.
    EXPECT_EQ(settings->widgetName(0), QStringLiteral("slider_PrivacySettings"));
    EXPECT_EQ(settings->widgetName(2), QStringLiteral("comboBox_WipingFilesAlgorithm"));
    EXPECT_EQ(settings->widgetName(10), QStringLiteral("checkBox_RecycleBinContextMenu"));
    EXPECT_TRUE(settings->widgetName(11).isEmpty());
    EXPECT_TRUE(settings->widgetName(-1).isEmpty());
    EXPECT_EQ(StoredSetting::widgetPrefix(SettingKindLineEdit), QStringLiteral("lineEdit_"));
    // A kind with no known prefix, here 7, gives an empty prefix.
    EXPECT_TRUE(StoredSetting::widgetPrefix(7).isEmpty());
}

TEST_F(StoredOptions, StoredTaskNameReadsTheRecordOfThatIndex)
{
    // Record "Task1" belongs to task index 1. Index 0 has no record, so its name is empty.
    g_settingsStore->setTaskField(QStringLiteral("Task1"), TaskField(1), QStringLiteral("Nightly"), 0);
    EXPECT_EQ(settings->storedTaskName(1), g_settingsStore->taskName(QStringLiteral("Task1")));
    EXPECT_TRUE(settings->storedTaskName(0).isEmpty());
}

// The access question of an "-autorun" copy that is asked to show itself.
class AutorunAccess : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Controller::deleteInstance();
        delete g_settingsStore;
        g_settingsStore = nullptr;
    }
    void startAutorun(const QByteArray& settingsLines)
    {
        // The INI must be on disk before start() so the controller loads it. start(true) is the
        // autorun start.
        ASSERT_TRUE(qortest::writeFile(iniFilePath(), "[Settings]\n" + settingsLines));
        controller = Controller::createInstance(nullptr, &ui);
        ASSERT_TRUE(controller->start(true));
        // Shots queued during start-up are dropped, so each test counts only the ones its own
        // requests queue.
        timers.shots.clear();
    }
    // Runs the queued single-shot callbacks in place of an event loop.
    void fireShots() { timers.fireAll(); }

    qortest::ScopedTestEnvironment env;
    qortest::FakeTasks tasks;
    qortest::SingleShots timers;
    FakeUserInterface ui;
    Controller* controller = nullptr;
    QList<qortest::SingleShots::Shot>& shots = timers.shots;
};

TEST_F(AutorunAccess, WithoutAPasswordTheWindowMayShowAtOnce)
{
    startAutorun("PasswordRequired=1\nPassword=\n");
    // With no stored password the answer is an immediate yes, and no question is queued.
    EXPECT_TRUE(controller->confirmAccessBeforeShow());
    EXPECT_TRUE(shots.isEmpty());
    EXPECT_EQ(ui.window.matchChecks, 1);  // once, right after the options loaded
}

TEST_F(AutorunAccess, ARightAnswerShowsTheWindowAndItsIcon)
{
    startAutorun("PasswordRequired=1\nPassword=" + Util::hashPassword(QStringLiteral("pw")).toLatin1() + "\n");
    // The answer runs inside the fired shot, while the question is open. That lets the test make a
    // request during the question and then accept.
    ui.modalAnswer = [this] {
        const int queued = shots.size();
        EXPECT_FALSE(controller->confirmAccessBeforeShow());  // a request while asking adds none
        EXPECT_EQ(shots.size(), queued);
        controller->setPasswordAccepted(true);
        return 1;
    };
    ui.window.events.clear();
    // With a hash stored, the first request returns false and queues the question instead of
    // showing the window.
    EXPECT_FALSE(controller->confirmAccessBeforeShow());  // queued, not shown
    EXPECT_FALSE(controller->confirmAccessBeforeShow());  // a second request adds no question
    // Two outside requests and one inside the question leave exactly one queued shot.
    ASSERT_EQ(shots.size(), 1);
    EXPECT_TRUE(ui.window.hidden);
    fireShots();
    EXPECT_FALSE(ui.window.hidden);
    EXPECT_EQ(ui.window.events.count(QStringLiteral("splash modal")), 1);
    EXPECT_TRUE(ui.window.events.contains(QStringLiteral("tray shown")));
    EXPECT_TRUE(controller->confirmAccessBeforeShow());  // given once, not asked again
}

TEST_F(AutorunAccess, ARefusedAnswerKeepsTheWindowHiddenAndAsksAgainNextTime)
{
    startAutorun("PasswordRequired=1\nPassword=" + Util::hashPassword(QStringLiteral("pw")).toLatin1() + "\n");
    // Answer 0 refuses without accepting the password.
    ui.modalAnswer = [] { return 0; };
    EXPECT_FALSE(controller->confirmAccessBeforeShow());
    fireShots();
    EXPECT_TRUE(ui.window.hidden);
    EXPECT_FALSE(controller->passwordAccepted());
    EXPECT_FALSE(controller->confirmAccessBeforeShow());
    // After a refusal, the next request queues the question again.
    EXPECT_EQ(shots.size(), 1);
}

TEST_F(AutorunAccess, SavedTipsFlagAndOptionsComeBackAtTheNextStart)
{
    // First run: the tips dialog is accepted with "Don't show again", and the answer must be
    // saved.
    ui.tipsAccepted = true;
    ui.tipsShowAgain = false;  // "Don't show again"
    controller = Controller::createInstance(nullptr, &ui);
    ASSERT_TRUE(controller->start(false));
    fireShots();
    ASSERT_TRUE(controller->isStarted());
    EXPECT_EQ(ui.window.events.count(QStringLiteral("tips")), 1);
    ui.window.checked[QStringLiteral("checkBox_EnableLogging")] = true;
    ui.window.geometry = "geo-saved";
    // The changed checkbox and geometry reach the store through saveOptions and reach the file
    // through save().
    SettingsController::instance()->saveOptions();
    ASSERT_TRUE(g_settingsStore->save());
    // Everything is torn down, so the second start rebuilds the controller and store from the file
    // alone.
    Controller::deleteInstance();
    delete g_settingsStore;
    g_settingsStore = nullptr;

    FakeUserInterface second;
    second.tipsAccepted = true;
    controller = Controller::createInstance(nullptr, &second);
    ASSERT_TRUE(controller->start(false));
    fireShots();
    ASSERT_TRUE(controller->isStarted());
    // The saved flag stops the tips from showing, and the saved options come back into the new
    // window.
    EXPECT_EQ(second.window.events.count(QStringLiteral("tips")), 0);
    EXPECT_TRUE(second.window.checked.value(QStringLiteral("checkBox_EnableLogging")));
    EXPECT_EQ(second.window.geometry, QByteArray("geo-saved"));
}

TEST_F(AutorunAccess, ARequiredButEmptyPasswordShowsTheSplashWithoutWaiting)
{
    // PasswordRequired=1 with an empty Password is the case checked here, in a normal, non-autorun
    // start.
    ASSERT_TRUE(qortest::writeFile(iniFilePath(), "[Settings]\nShowTips1=1\nPasswordRequired=1\nPassword=\n"));
    controller = Controller::createInstance(nullptr, &ui);
    ASSERT_TRUE(controller->start(false));
    EXPECT_TRUE(ui.window.events.contains(QStringLiteral("splash created []")));
    EXPECT_TRUE(ui.window.events.contains(QStringLiteral("splash shown")));
    // Splash creation and showing are expected, but not the modal form that would wait for a
    // password.
    EXPECT_FALSE(ui.window.events.contains(QStringLiteral("splash modal")));
}
