// Clicks in the category tree as the controller handles them, over small
// models of each kind (told apart by object name): browser and trace ticks
// kept in step, the switch states each kind counts, the dialogs a cell
// opens, manual mode and the scheduled task's changed mark.

#include "core/TaskPageFixture.h"

#include <QIcon>
#include <QPixmap>
#include <QStandardItemModel>

#include <memory>

using qortest::TaskPageFixture;

namespace {

const QStringList kTraces = {"Cookies", "Download History", "Entered Site Addresses", "Form Data and Passwords",
                             "History", "Temporary Internet Files"};

QIcon solidIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(4, 4);
    pixmap.fill(color);
    return QIcon(pixmap);
}

QStandardItem* tickable(const QString& text, Qt::CheckState state = Qt::Unchecked)
{
    auto* item = new QStandardItem(text);
    item->setCheckable(true);
    item->setCheckState(state);
    return item;
}

class TreeClickTest : public TaskPageFixture
{
protected:
    // A model of that kind, shown in the tree.
    QStandardItemModel* show(const char* objectName)
    {
        model = std::make_unique<QStandardItemModel>(0, 3);
        model->setObjectName(QLatin1String(objectName));
        window().treeModel = model.get();
        return model.get();
    }
    // Flat rows, ticked as given.
    QStandardItemModel* showFlat(const char* objectName, const QList<std::pair<QString, Qt::CheckState>>& rows)
    {
        show(objectName);
        for (const auto& [name, state] : rows)
            model->appendRow(tickable(name, state));
        return model.get();
    }
    // Two browsers with their six traces, all unticked; the Cookies row's
    // second cell opens the cookie dialog.
    QStandardItemModel* showBrowsers()
    {
        show("CategoryInternetModel");
        for (const char* name : {"Internet Explorer", "Mozilla Firefox"}) {
            QStandardItem* browser = tickable(QLatin1String(name));
            browser->setIcon(name[0] == 'I' ? explorerIcon : firefoxIcon);
            for (const QString& trace : kTraces) {
                auto* tune = new QStandardItem();
                if (trace == QLatin1String("Cookies"))
                    tune->setData(true, Qt::UserRole + 1);
                browser->appendRow({tickable(trace), tune});
            }
            model->appendRow(browser);
        }
        return model.get();
    }
    QModelIndex browser(int b) { return model->index(b, 0); }
    QModelIndex trace(int b, int t, int column = 0) { return model->index(t, column, browser(b)); }
    Qt::CheckState state(const QModelIndex& index) { return Qt::CheckState(index.data(Qt::CheckStateRole).toInt()); }
    // The view toggles the check box it hit, then reports the click.
    void tickAndClick(const QModelIndex& index, Qt::CheckState now)
    {
        model->setData(index, int(now), Qt::CheckStateRole);
        controller->slotTreeClicked(index);
    }
    int switchState(int category) { return panel(0).states[size_t(category)]; }

    std::unique_ptr<QStandardItemModel> model;
    const QIcon explorerIcon = solidIcon(Qt::blue);
    const QIcon firefoxIcon = solidIcon(Qt::red);
};

}  // namespace

TEST_F(TreeClickTest, BrowserAndTraceTicksFollowEachOther)
{
    showPage(0);
    showBrowsers();
    tickAndClick(browser(0), Qt::Checked);
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(state(trace(0, t)), Qt::Checked) << t;
        EXPECT_EQ(state(trace(1, t)), Qt::Unchecked) << t;
    }
    EXPECT_EQ(switchState(1), 1);

    // Unticking the traces one by one: the browser stays ticked until the
    // last one goes.
    for (int t = 0; t < 6; ++t) {
        tickAndClick(trace(0, t), Qt::Unchecked);
        EXPECT_EQ(state(browser(0)), t < 5 ? Qt::Checked : Qt::Unchecked) << t;
    }
    EXPECT_EQ(switchState(1), 0);
    tickAndClick(trace(1, 4), Qt::Checked);
    EXPECT_EQ(state(browser(1)), Qt::Checked);
    EXPECT_EQ(state(browser(0)), Qt::Unchecked);

    tickAndClick(browser(1), Qt::Unchecked);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(state(trace(1, t)), Qt::Unchecked) << t;
}

TEST_F(TreeClickTest, InternetSwitchCountsTracesOnly)
{
    showPage(0);
    showBrowsers();
    tickAndClick(browser(0), Qt::Checked);
    tickAndClick(browser(1), Qt::Checked);
    EXPECT_EQ(switchState(1), 2);

    // A browser row unticked by itself does not count; a click on a cell
    // without a check box changes no tick.
    model->setData(browser(0), int(Qt::Unchecked), Qt::CheckStateRole);
    controller->slotTreeClicked(trace(1, 1, 1));
    EXPECT_EQ(switchState(1), 2);
    EXPECT_EQ(state(browser(0)), Qt::Unchecked);

    // Traces ticked under browser rows that are not: still only the traces.
    model->setData(trace(0, 0), int(Qt::Unchecked), Qt::CheckStateRole);
    controller->slotTreeClicked(trace(1, 1, 1));
    EXPECT_EQ(switchState(1), 1);
    EXPECT_TRUE(window().dialogs.isEmpty());
}

TEST_F(TreeClickTest, CookiesCellOpensTheCookieDialogForItsBrowser)
{
    showPage(0);
    showBrowsers();
    controller->slotTreeClicked(trace(1, 0, 1));
    EXPECT_EQ(window().dialogs, QStringList{"cookies Mozilla Firefox"});
    ASSERT_EQ(window().dialogIcons.size(), 1);
    EXPECT_EQ(qvariant_cast<QIcon>(window().dialogIcons.at(0)).cacheKey(), firefoxIcon.cacheKey());
}

TEST_F(TreeClickTest, DrivesGiveAllSomeOrNone)
{
    struct Row
    {
        QList<Qt::CheckState> drives;
        int state;
    };
    const Row rows[] = {
        {{Qt::Checked, Qt::Checked}, 2},
        {{Qt::Checked, Qt::Unchecked}, 1},
        {{Qt::Unchecked, Qt::Unchecked}, 0},
    };
    showPage(0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        QList<std::pair<QString, Qt::CheckState>> drives;
        for (int i = 0; i < row.drives.size(); ++i)
            drives.append({QStringLiteral("Local Disk  (%1:)").arg(QChar('C' + i)), row.drives.at(i)});
        showFlat("CategoryHddModel", drives);
        panel(0).states = {9, 9, 9, 9, 9};  // outside the range: the fake keeps them
        controller->slotTreeClicked(model->index(0, 0));
        EXPECT_EQ(panel(0).states, (std::array<int, 5>{row.state, 9, 9, 9, 9}));
    }
}

TEST_F(TreeClickTest, ItemsThatCannotBeTickedDoNotCount)
{
    struct Row
    {
        const char* what;
        const char* model;
        const char* elevated;
        QStringList ineligibleApps;
        int category;
        int state;
    };
    // "Font Cache" needs administrator rights; "Gone" is an application
    // found but neither installed nor holding entries.
    const Row rows[] = {
        {"system, not elevated", "CategorySystemModel", "0", {}, 2, 2},
        {"system, elevated", "CategorySystemModel", "1", {}, 2, 1},
        {"applications, Gone not eligible", "CategoryAppModel", "0", {"Gone"}, 3, 2},
        {"applications, all eligible", "CategoryAppModel", "0", {}, 3, 1},
        // By class name every model is the same; only the object name tells.
        {"another model", "QStandardItemModel", "0", {}, -1, -1},
    };
    showPage(0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        env.setVar("QOR_ELEVATED", QLatin1String(row.elevated));
        task(0).ineligibleApps = row.ineligibleApps;
        const bool system = row.category == 2;
        showFlat(row.model, {{system ? "Font Cache" : "Gone", Qt::PartiallyChecked},
                             {system ? "Recycle Bin" : "Word", Qt::Checked}});
        panel(0).states = {};
        controller->slotTreeClicked(model->index(1, 0));
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(panel(0).states[size_t(c)], c == row.category ? row.state : 0) << c;
    }
}

TEST_F(TreeClickTest, DetailsCellOpensTheDetailsDialogWithItsEntries)
{
    QStringList entries;
    struct Row
    {
        const char* model;
        const char* caption;
    };
    // System items take the item's name by index, applications the row's.
    const Row rows[] = {{"CategorySystemModel", "details item 1"}, {"CategoryAppModel", "details Word"}};
    showPage(0);
    // A system item still being counted is listed whole before its dialog
    // opens (here the count adds the second entry).
    task(0).onFinishSystemItemCount = [&entries](int index) {
        if (index == 1)
            entries << "C:\\b.tmp";
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        entries = QStringList{"C:\\a.tmp"};
        if (QLatin1String(row.model) == QLatin1String("CategoryAppModel"))
            entries << "C:\\b.tmp";
        showFlat(row.model, {{"Paint", Qt::Unchecked}, {"Word", Qt::Unchecked}});
        model->item(1, 0)->setIcon(explorerIcon);
        auto* details = new QStandardItem();
        details->setData(true, Qt::UserRole + 1);
        details->setData(QVariant::fromValue(&entries), Qt::UserRole + 2);
        model->setItem(1, 2, details);
        window().dialogs.clear();
        window().dialogIcons.clear();
        controller->slotTreeClicked(model->index(1, 2));
        EXPECT_EQ(window().dialogs, (QStringList{QStringLiteral("%1 [C:\\a.tmp|C:\\b.tmp]").arg(row.caption),
                                                 "entry C:\\a.tmp", "entry C:\\b.tmp"}));
        // A top-level row has no parent to take a picture from: its own.
        ASSERT_EQ(window().dialogIcons.size(), 1);
        EXPECT_EQ(qvariant_cast<QIcon>(window().dialogIcons.at(0)).cacheKey(), explorerIcon.cacheKey());

        // A cell that does not ask for it opens nothing.
        window().dialogs.clear();
        controller->slotTreeClicked(model->index(1, 1));
        EXPECT_TRUE(window().dialogs.isEmpty());
    }
}

TEST_F(TreeClickTest, ClickEntersManualModeAndMarksOnlyTheScheduledTask)
{
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        showPage(page);
        showFlat("CategoryHddModel", {{"Local Disk  (C:)", Qt::Checked}});
        window().info.clear();
        controller->slotTreeClicked(model->index(0, 0));
        EXPECT_FALSE(task(page).sliderMode());
        EXPECT_EQ(window().info,
                  QStringLiteral("<b>Manual settings</b><br>Select a tab on the left and adjust its settings manually."));
        EXPECT_EQ(task(page).isModified(), page == 1);

        // Already in manual mode: the pane keeps what it shows.
        window().info.clear();
        controller->slotTreeClicked(model->index(0, 0));
        EXPECT_EQ(window().info, QString());
    }
    EXPECT_FALSE(task(0).isModified());
}
