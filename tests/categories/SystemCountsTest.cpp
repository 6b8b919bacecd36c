// The System category's counts on their own thread: the model is there at
// once with every row saying it is being counted, a rescan overtakes a count
// under way, and an item's details finish its count on the spot.

#include "SystemCategoryFixture.h"

#include "categories/Task.h"
#include "engine/SystemItemCounts.h"
#include "platform/KnownFolders.h"

#include <QCoreApplication>
#include <QStandardItemModel>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using systemtest::kClipboard;
using systemtest::SystemCategoryFixture;

// Holds the counting thread before it lists one item, until let go (or for
// at most 20 s, so that a wrong test ends).
class CountGate
{
public:
    explicit CountGate(const QString& item) : m_state(std::make_shared<State>())
    {
        CoreController::instance()->systemCounts()->setBeforeListingForTest(
            [state = m_state, item](const QString& name) {
                if (name != item)
                    return;
                std::unique_lock<std::mutex> lock(state->mutex);
                state->reached = true;
                state->changed.notify_all();
                state->changed.wait_for(lock, std::chrono::seconds(20), [&state] { return state->open; });
            });
    }
    ~CountGate()
    {
        open();
        if (SystemItemCounts* counts = CoreController::instance()->systemCounts())
            counts->setBeforeListingForTest({});
    }
    bool waitUntilReached()
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_state->reached; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool reached = false;
        bool open = false;
    };
    std::shared_ptr<State> m_state;
};

QString countText(const QStandardItemModel* model, const QString& item)
{
    const QList<QStandardItem*> rows = model->findItems(item);
    return rows.size() == 1 ? model->item(rows.first()->row(), 1)->text() : QStringLiteral("(no row)");
}

// The model is there while the thread has not listed a thing, every row
// with a count saying it is being counted, in the models of both tasks; the
// counts fill both in as they come.
TEST_F(SystemCategoryFixture, TheModelIsBuiltAtOnceAndItsRowsFollowTheCounts)
{
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/a.txt"), "a"));
    ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/b.txt"), "b"));
    world.setVar("QOR_ELEVATED", QStringLiteral("1"));
    CountGate gate(SystemInfo::itemName(0));

    CategorySystem manual;
    CategorySystem scheduled;
    manual.buildModel();
    scheduled.buildModel();

    const CoreController* core = CoreController::instance();
    for (const QStandardItemModel* model : {manual.model, scheduled.model}) {
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->rowCount(), 20);
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString name = model->item(r, 0)->text();
            EXPECT_EQ(model->item(r, 1)->text(), name == kClipboard ? QString() : QStringLiteral("Counting..."))
                << name.toStdString();
            if (name != kClipboard) {
                // The details cell points at the list the count will fill.
                EXPECT_EQ(model->item(r, 2)->data(Qt::UserRole + 2).value<const QStringList*>(),
                          &core->systemInfo(r)->listedEntries());
            }
        }
    }
    EXPECT_TRUE(gate.waitUntilReached());
    gate.open();
    ASSERT_TRUE(qortest::waitForSystemCounts());

    for (const QStandardItemModel* model : {manual.model, scheduled.model}) {
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString name = model->item(r, 0)->text();
            const QString want = name == kClipboard                                ? QString()
                                 : name == QLatin1String("User's Temporary Files") ? QStringLiteral("2 entries")
                                                                                   : QStringLiteral("No entries");
            EXPECT_EQ(model->item(r, 1)->text(), want) << name.toStdString();
        }
    }
    EXPECT_EQ(core->systemInfo(17)->listedEntries().size(), 2);
}

// A rescan while a count is under way: the list the thread made before it
// is never shown; the row waits for the later one.
TEST_F(SystemCategoryFixture, ARescanOvertakesTheCountUnderWay)
{
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/a.txt"), "a"));
    const QString tempItem = QStringLiteral("User's Temporary Files");
    world.setVar("QOR_ELEVATED", QStringLiteral("1"));
    auto gate = std::make_unique<CountGate>(QStringLiteral("System Temporary Files"));
    category = std::make_unique<CategorySystem>();
    category->buildModel();
    // The thread is past the user's temporary files: their list is on its
    // way to the GUI thread.
    ASSERT_TRUE(gate->waitUntilReached());

    ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/b.txt"), "b"));
    category->rescan();
    category->updateEntryCounts();
    QCoreApplication::processEvents();
    EXPECT_EQ(countText(category->model, tempItem), QStringLiteral("Counting..."));

    gate->open();
    ASSERT_TRUE(qortest::waitForSystemCounts());
    EXPECT_EQ(countText(category->model, tempItem), QStringLiteral("2 entries"));
}

// Details wanted while the item is still counted: it is listed on the spot,
// whole, and its row shows that count.
TEST_F(SystemCategoryFixture, DetailsOfAnItemStillCountedAreListedAtOnce)
{
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/a.txt"), "a"));
    world.setVar("QOR_ELEVATED", QStringLiteral("1"));
    CountGate gate(SystemInfo::itemName(0));
    Task task(QStringLiteral("Manual task"), 0);
    category = std::make_unique<CategorySystem>();
    category->buildModel();
    const QStringList* entries = category->model->item(17, 2)->data(Qt::UserRole + 2).value<const QStringList*>();
    ASSERT_NE(entries, nullptr);
    EXPECT_TRUE(entries->isEmpty());

    task.finishSystemItemCount(17);

    ASSERT_EQ(entries->size(), 1);
    EXPECT_TRUE(entries->first().endsWith(QStringLiteral("a.txt"))) << entries->first().toStdString();
    EXPECT_EQ(category->model->item(17, 1)->text(), QStringLiteral("1 entry"));
    gate.open();
    ASSERT_TRUE(qortest::waitForSystemCounts());
    EXPECT_EQ(category->model->item(17, 1)->text(), QStringLiteral("1 entry"));
}

}  // namespace
