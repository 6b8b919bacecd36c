#include "engine/AppPlugin.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage imageOf(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage();
}

}  // namespace

TEST(AppPlugin, NullIconBecomesTheGenericApplicationIcon)
{
    AppPlugin plugin(QStringLiteral("Nothing Known"));
    const QIcon generic(QStringLiteral(":/icons/misc/res/icon_unknownapp.png"));
    ASSERT_FALSE(imageOf(generic).isNull());
    EXPECT_EQ(imageOf(*plugin.icon()), imageOf(generic));
}
