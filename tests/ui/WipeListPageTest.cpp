// The wipe list page as it opens in the window at its first size: every
// column of the folder table in sight and as wide as its header, and every
// file of the list with an icon, the files that are not there included.

#include "RunningWindowFixture.h"

#include "categories/Task.h"

#include <QHeaderView>
#include <QIcon>
#include <QListView>
#include <QTreeView>

namespace {

class WipeListPage : public RealTasksWindowFixture
{
protected:
    void SetUp() override
    {
        RealTasksWindowFixture::SetUp();
        start(wipeListIni(env->path() + QStringLiteral("/docs")));
        window->toolBox->setCurrentIndex(0);
        TaskController::instance()->task(0)->showCategory(4);
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(WipeListPage, EveryFolderColumnIsInSightAndFitsItsHeader)
{
    QTreeView* masks = window->treeView_Masks;
    ASSERT_TRUE(masks->isVisible());
    QHeaderView* header = masks->header();
    ASSERT_EQ(header->count(), 4);
    const int width = masks->viewport()->width();
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(header->sectionViewportPosition(column), 0);
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), width);
        if (column > 0) {
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
        }
    }
    EXPECT_GE(header->height(), header->sizeHint().height());
    // And the folders keep a useful share of the width.
    EXPECT_GE(header->sectionSize(0), width / 4);
}

TEST_F(WipeListPage, AFileThatIsNotThereHasAnIconToo)
{
    const QAbstractItemModel* files = window->listView_Files->model();
    ASSERT_EQ(files->rowCount(), 2);
    EXPECT_TRUE(files->index(1, 0).data().toString().endsWith(QStringLiteral("/gone since.txt")));
    for (int row = 0; row < 2; ++row)
        EXPECT_FALSE(qvariant_cast<QIcon>(files->index(row, 0).data(Qt::DecorationRole)).isNull()) << row;
}
