#pragma once

// The System category's tests share this: a discovery of each test's own
// world, built under the rights a test gives, and the rows it expects.

#include "CategoryTestSupport.h"

#include "categories/CategorySystem.h"
#include "engine/CoreController.h"
#include "engine/SystemInfo.h"
#include "support/SystemCounts.h"

#include <QStandardItemModel>
#include <QStringList>

#include <memory>

namespace systemtest {

inline const QStringList kAdminItems = {"Application Compatibility Cache", "Font Cache", "WPF Font Cache",
                                        ".NET Framework Logs", "System Temporary Files"};
inline const QString kClipboard = QStringLiteral("Clipboard Content");

// Each test gets a discovery of its own world, and gives it back.
class SystemCategoryFixture : public qortest::CategoryFixture
{
protected:
    void SetUp() override
    {
        CategoryFixture::SetUp();
        CoreController::destroyForTest();
    }
    void TearDown() override
    {
        category.reset();
        CoreController::destroyForTest();
        CategoryFixture::TearDown();
    }

    // Built with the rights given; discovery starts afresh under them. The
    // counts have arrived.
    QStandardItemModel* build(bool elevated)
    {
        world.setVar("QOR_ELEVATED", elevated ? QStringLiteral("1") : QStringLiteral("0"));
        category = std::make_unique<CategorySystem>();
        category->buildModel();
        EXPECT_TRUE(qortest::waitForSystemCounts());
        return category->model;
    }

    // Column 0 as describeRows gives it: the twenty items, each marked as
    // the rights and the ticked names make it.
    static QStringList rowsWith(bool elevated, const QStringList& ticked)
    {
        QStringList rows;
        for (int i = 0; i < SystemInfo::itemCount(); ++i) {
            const QString name = SystemInfo::itemName(i);
            if (!elevated && kAdminItems.contains(name))
                rows << QStringLiteral("~!") + name;
            else
                rows << (ticked.contains(name) ? QStringLiteral("+") : QString()) + name;
        }
        return rows;
    }

    std::unique_ptr<CategorySystem> category;
};

}  // namespace systemtest
