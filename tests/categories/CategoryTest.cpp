// The parts the four item categories share: the saved ticks of a partial
// switch click, the models they build, and how a model reaches the tree.

#include "CategoryTestSupport.h"

#include "categories/CateroryHddView.h"
#include "core/MainWindowView.h"
#include "support/NullMainWindow.h"

#include <QCoreApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStandardItemModel>
#include <QTreeView>

#include <vector>

namespace {

using qortest::CategoryFixture;

// ---------------------------------------------------------------- saved ticks

TEST(CategoryItemStates, NothingSavedLeavesOutputsUntouched)
{
    CategoryInternet category;
    QList<bool> out{true};
    bool flag = false;
    EXPECT_EQ(category.itemStates(&out, &flag), 0);
    EXPECT_EQ(out, QList<bool>{true});
    EXPECT_FALSE(flag);

    // A null list changes nothing; an empty one still counts as nothing.
    category.setItemStates(nullptr);
    // Passing a null list leaves savedTicks null, so nothing at all is stored.
    EXPECT_EQ(category.savedTicks, nullptr);
    const QList<bool> empty;
    // An empty list is still stored, so savedTicks becomes non-null, yet itemStates reads it back
    // as zero ticks and leaves both outputs as they were.
    category.setItemStates(&empty);
    ASSERT_NE(category.savedTicks, nullptr);
    EXPECT_EQ(category.itemStates(&out, &flag), 0);
    EXPECT_EQ(out, QList<bool>{true});
    EXPECT_FALSE(flag);
}

// Both categories return the count 3 and the list as it was given. They differ only in the flag:
// CategoryInternet reports true and CategoryHdd reports false.
TEST(CategoryItemStates, SavedTicksComeBackAsACopyWithTheChildRowFlag)
{
    CategoryHdd drives;
    CategoryInternet browsers;
    QList<bool> given{true, false, true};
    drives.setItemStates(&given);
    browsers.setItemStates(&given);
    // Changing the caller's list after setItemStates must not reach the stored ticks.
    given[0] = false;  // the saved list is a copy

    for (Category* category : {static_cast<Category*>(&drives), static_cast<Category*>(&browsers)}) {
        QList<bool> out;
        // The flag starts at the wrong value, so the check below proves that itemStates writes the
        // flag rather than leaving it alone.
        bool flag = category == &drives;  // the opposite of what must come back
        EXPECT_EQ(category->itemStates(&out, &flag), 3);
        EXPECT_EQ(out, (QList<bool>{true, false, true}));
        EXPECT_EQ(flag, category == &browsers);
        // Called without an output list, it still returns the count.
        EXPECT_EQ(category->itemStates(nullptr), 3);
    }
}

// A non-empty list replaces the saved ticks. An empty list is ignored, so {false, true} stays
// until {true} replaces it.
TEST(CategoryItemStates, EmptyListKeepsTheSavedTicks)
{
    CategorySystem category;
    const QList<bool> first{false, true};
    const QList<bool> empty;
    category.setItemStates(&first);
    category.setItemStates(&empty);
    QList<bool> out;
    EXPECT_EQ(category.itemStates(&out), 2);
    EXPECT_EQ(out, first);

    const QList<bool> second{true};
    category.setItemStates(&second);
    EXPECT_EQ(category.itemStates(&out), 1);
    EXPECT_EQ(out, second);
}

// ---------------------------------------------------------------- models

struct ModelRow
{
    // The index given to makeCategory: 0 is drives, 1 is browsers, 2 is system and 3 is
    // applications.
    int category;
    // Written to QOR_ELEVATED before the model is built. The system model has a "Notes" column
    // only when this is false.
    bool elevated;
    const char* objectName;
    std::vector<const char*> headers;
    // There are always twenty system items and the drive C:; the other
    // models get no rows in this world.
    int rows;
};

// Each table row sets the elevation variable before building a fresh category. The test then
// checks the model's object name, the row count that discovery gives in the test world, and the
// horizontal headers in column order.
TEST_F(CategoryFixture, ModelsCarryTheirNamesAndHeaders)
{
    const ModelRow rows[] = {
        {0, false, "CategoryHddModel", {"Name", "Type", "File System", "Total Size", "Free Space"}, 1},
        {1, false, "CategoryInternetModel", {"Items to burn", "Tune"}, 0},
        {2, false, "CategorySystemModel", {"Name", "Entry count", "Details", "Notes"}, 20},
        {2, true, "CategorySystemModel", {"Name", "Entry count", "Details"}, 20},
        {3, false, "CategoryAppModel", {"Name", "Entries", "Details"}, 0},
    };
    for (const ModelRow& row : rows) {
        SCOPED_TRACE(row.objectName);
        SCOPED_TRACE(row.elevated);
        // The bool is promoted to int, so the variable holds "1" or "0".
        world.setVar("QOR_ELEVATED", QString::number(row.elevated));
        auto category = qortest::makeCategory(row.category);
        category->buildModel();
        QStandardItemModel* model = category->model();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->objectName(), QString::fromLatin1(row.objectName));
        EXPECT_EQ(model->rowCount(), row.rows);
        QStringList headers;
        for (int c = 0; c < model->columnCount(); ++c)
            headers << model->headerData(c, Qt::Horizontal).toString();
        QStringList expected;
        for (const char* header : row.headers)
            expected << QString::fromLatin1(header);
        EXPECT_EQ(headers, expected);
    }
}

// ---------------------------------------------------------------- the tree

class TreeWindow : public qortest::NullMainWindow
{
public:
    // A main window with a real QTreeView and a name-to-page map for the stacked widgets. Names
    // that were never set read as -1.
    QTreeView* categoryTree() override { return &tree; }
    int stackedWidgetPage(const QString& name) const override { return pages.value(name, -1); }
    void setStackedWidgetPage(const QString& name, int page) override { pages[name] = page; }

    QTreeView tree;
    QHash<QString, int> pages;
};

// For each start page, the category stack begins on page 1. After showModelIn, the tree shows the
// model with 24x24 icons and the top row expanded, the category stack is on page 0, and the main
// stack moves from 0 to 1 but stays on 1 or 2.
TEST(CategoryView, ShowsModelExpandedInTheTree)
{
    for (int mainPage : {0, 1, 2}) {
        SCOPED_TRACE(mainPage);
        TreeWindow window;
        window.pages[QStringLiteral("stackedWidget_Category")] = 1;
        window.pages[QStringLiteral("stackedWidget")] = mainPage;
        QStandardItemModel model;
        auto* browser = new QStandardItem(QStringLiteral("Mozilla Firefox"));
        browser->appendRow(new QStandardItem(QStringLiteral("Cookies")));
        model.appendRow(browser);

        // A static call that works on the window it is given, with no view object needed.
        CateroryHddView::showModelIn(&window, &model);

        EXPECT_EQ(window.tree.model(), &model);
        EXPECT_EQ(window.tree.iconSize(), QSize(24, 24));
        EXPECT_TRUE(window.tree.isExpanded(model.index(0, 0)));
        EXPECT_EQ(window.pages.value(QStringLiteral("stackedWidget_Category")), 0);
        // Only the start page gives way to the categories.
        EXPECT_EQ(window.pages.value(QStringLiteral("stackedWidget")), mainPage == 0 ? 1 : mainPage);
    }
}

// Showing the same model again keeps the tree's selection model. Showing a different model removes
// the old one, and the QPointer turns null.
TEST(CategoryView, SwitchingModelsLeavesNoSelectionModelBehind)
{
    TreeWindow window;
    QStandardItemModel drives;
    QStandardItemModel browsers;
    CateroryHddView::showModelIn(&window, &drives);
    QPointer<QItemSelectionModel> first = window.tree.selectionModel();
    CateroryHddView::showModelIn(&window, &drives);
    // Objects given to deleteLater are only destroyed when DeferredDelete events are delivered.
    // Sending those events here lets the QPointer checks see the real outcome.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.tree.selectionModel(), first.data());

    CateroryHddView::showModelIn(&window, &browsers);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(window.tree.selectionModel()->model(), &browsers);
}

TEST(CategoryView, WithoutWindowNothingHappens)
{
    QStandardItemModel model;
    CateroryHddView view;
    view.showModel(&model);  // no controller in these tests: must not crash
    CateroryHddView::showModelIn(nullptr, &model);
}

}  // namespace
