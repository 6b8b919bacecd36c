#pragma once

// What the category tests share: panels that record the switch states the
// categories give them, a fresh settings file per test, the four item
// categories behind one face, and a short notation for model rows.

#include "categories/CategoryApp.h"
#include "categories/CategoryHdd.h"
#include "categories/CategoryInternet.h"
#include "categories/CategorySystem.h"
#include "core/AbstractCategoryPanel.h"
#include "core/IniFilePath.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>
#include <QSettings>
#include <QStandardItemModel>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

// Texts in failure messages as text, not as UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace qortest {

// A task's panel: keeps the five switch states and logs every change as
// "t<task> c<category>=<state>".
class RecordingPanel : public AbstractCategoryPanel
{
public:
    void build(const QString&, int taskNumber) override { task = taskNumber; }
    void showStartButton(int) override {}
    void showStopButton() override {}
    void checkCategoryButton(int) override {}
    void setSwitchState(int category, int state) override
    {
        if (category < 0 || category > 4)
            return;
        states[category] = state;
        if (log)
            *log << QStringLiteral("t%1 c%2=%3").arg(task).arg(category).arg(state);
    }
    int switchState(int category) const override { return category >= 0 && category <= 4 ? states[category] : 0; }
    void saveSwitchStates() override {}
    void restoreSwitchStates() override {}
    void setSwitchersLocked(bool) override {}

    int task = -1;
    std::array<int, 5> states{};
    QStringList* log = nullptr;
};

// Each test gets its own settings file and a task controller whose two
// tasks have recording panels.
class CategoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TaskController::deleteInstance();
        int next = 0;
        TaskController::setPanelFactory([this, next](MainWindowView*) mutable -> AbstractCategoryPanel* {
            if (next >= int(panels.size()))
                return nullptr;
            panels[next].log = &switchLog;
            return &panels[next++];
        });
        TaskController::instance()->loadTasks();
        switchLog.clear();
    }
    void TearDown() override
    {
        TaskController::deleteInstance();
        TaskController::setPanelFactory(nullptr);
    }

    // A key of group "Tasks" as the file holds it; "-" when it is missing.
    static QString storedText(const QString& key)
    {
        QSettings ini(iniFilePath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Tasks"));
        return ini.contains(key) ? ini.value(key).toString() : QStringLiteral("-");
    }

    ScopedTestEnvironment world;
    std::array<RecordingPanel, 2> panels;
    QStringList switchLog;
};

// The four item categories behind one face, by CategoryIndex.
class AnyCategory
{
public:
    virtual ~AnyCategory() = default;
    virtual QStandardItemModel* model() = 0;
    virtual void buildModel() = 0;
    // The category's model with none of the rows discovery gives it, so that
    // a test's own rows are the only ones.
    void buildEmptyModel()
    {
        buildModel();
        model()->setRowCount(0);
    }
    virtual void saveStates(const QString& prefix) = 0;
    virtual void loadStates(int taskNumber) = 0;
    virtual Category& base() = 0;
};

template <class C>
class AnyCategoryOf : public AnyCategory
{
public:
    QStandardItemModel* model() override { return category.model; }
    void buildModel() override { category.buildModel(); }
    void saveStates(const QString& prefix) override { category.saveStates(prefix); }
    void loadStates(int taskNumber) override { category.loadStates(taskNumber); }
    Category& base() override { return category; }

    C category;
};

inline std::unique_ptr<AnyCategory> makeCategory(int index)
{
    switch (index) {
        case 0:
            return std::make_unique<AnyCategoryOf<CategoryHdd>>();
        case 1:
            return std::make_unique<AnyCategoryOf<CategoryInternet>>();
        case 2:
            return std::make_unique<AnyCategoryOf<CategorySystem>>();
        default:
            return std::make_unique<AnyCategoryOf<CategoryApp>>();
    }
}

// Model rows as short texts: an optional check mark ("+" checked, "~"
// partially checked), "!" for a row the user cannot tick, the text, and for
// a row with children ":" and one digit per child (its check state), e.g.
// "+Mozilla Firefox:020000" or "~!Font Cache".
inline void setCheckFromMark(QStandardItem* item, QChar mark)
{
    item->setCheckState(mark == QLatin1Char('+')   ? Qt::Checked
                        : mark == QLatin1Char('~') ? Qt::PartiallyChecked
                                                   : Qt::Unchecked);
}

inline void addRows(QStandardItemModel* model, const QStringList& rows)
{
    for (QString row : rows) {
        QChar mark;
        if (row.startsWith(QLatin1Char('+')) || row.startsWith(QLatin1Char('~'))) {
            mark = row.at(0);
            row.remove(0, 1);
        }
        bool checkable = true;
        if (row.startsWith(QLatin1Char('!'))) {
            checkable = false;
            row.remove(0, 1);
        }
        const int colon = row.lastIndexOf(QLatin1Char(':'));
        const bool withChildren =
            colon >= 0 && row.mid(colon + 1).contains(QRegularExpression(QStringLiteral("^[012]+$")));
        auto* item = new QStandardItem(withChildren ? row.left(colon) : row);
        item->setCheckable(checkable);
        setCheckFromMark(item, mark);
        if (withChildren) {
            for (QChar digit : row.mid(colon + 1)) {
                auto* child = new QStandardItem(QStringLiteral("trace"));
                child->setCheckable(true);
                child->setCheckState(Qt::CheckState(digit.digitValue()));
                item->appendRow(child);
            }
        }
        model->appendRow(item);
    }
}

inline QStringList describeRows(const QStandardItemModel* model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QStandardItem* item = model->item(r, 0);
        QString text;
        if (item->checkState() == Qt::Checked)
            text += QLatin1Char('+');
        else if (item->checkState() == Qt::PartiallyChecked)
            text += QLatin1Char('~');
        if (!item->isCheckable())
            text += QLatin1Char('!');
        text += item->text();
        if (item->rowCount() > 0) {
            text += QLatin1Char(':');
            for (int c = 0; c < item->rowCount(); ++c)
                text += QString::number(int(item->child(c, 0)->checkState()));
        }
        rows << text;
    }
    return rows;
}

// The same rows with every check mark taken away (children unchecked too).
inline QStringList withoutTicks(QStringList rows)
{
    for (QString& row : rows) {
        if (row.startsWith(QLatin1Char('+')) || row.startsWith(QLatin1Char('~')))
            row.remove(0, 1);
        const int colon = row.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0 && row.mid(colon + 1).contains(QRegularExpression(QStringLiteral("^[012]+$"))))
            row = row.left(colon + 1) + QString(row.size() - colon - 1, QLatin1Char('0'));
    }
    return rows;
}

}  // namespace qortest
