// The About dialog as the main window shows it: its text and links, the links
// opened from the keyboard by the desktop's handler, how it closes, and the
// fixed places of its widgets.

#include "MainWindowFixture.h"
#include "ModalAnswer.h"

#include "ui/AboutDialog.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

#include <functional>

using qortest::ModalAnswer;

namespace {

const QString kProductSite = QStringLiteral("https://norquill.invalid/");
const QString kSupport = QStringLiteral("https://norquill.invalid/support/");

// Stands in for the user's web browser while it exists.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// A key pressed as the user would: it goes to the dialog's focus widget.
void press(QDialog* dialog, Qt::Key key)
{
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
}

// Presses Tab until the about label shows `address` as its focused link;
// false when four presses do not get there.
bool tabToLink(AboutDialog* about, const QString& address)
{
    for (int i = 0; i < 4; ++i) {
        press(about, Qt::Key_Tab);
        if (about->focusWidget() == about->label_About && about->label_About->selectedText() == address)
            return true;
    }
    return false;
}

// The main window's About, answered by `answer` while it runs; true when the
// dialog came and was gone once the slot returned.
bool showAbout(MainWindow* window, std::function<void(AboutDialog*)> answer)
{
    QPointer<AboutDialog> seen;
    auto watch = ModalAnswer::to<AboutDialog>([&](AboutDialog* about) {
        seen = about;
        answer(about);
    });
    window->slotAboutDialog();
    return watch->answered() && seen.isNull();
}

using AboutWindow = MainWindowFixture;

}  // namespace

TEST_F(AboutWindow, TextNamesVersionBuildAndBothPlaceholderLinks)
{
    QString text;
    bool external = false;
    QWidget* parent = nullptr;
    Qt::WindowFlags flags;
    ASSERT_TRUE(showAbout(window.get(), [&](AboutDialog* about) {
        text = about->label_About->text();
        external = about->label_About->openExternalLinks();
        parent = about->parentWidget();
        flags = about->windowFlags();
        about->pushButton_OK->click();
    }));
    EXPECT_EQ(parent, window.get());
    EXPECT_EQ(flags & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    EXPECT_TRUE(external);
    EXPECT_EQ(text,
              QStringLiteral("<h2>Norquill</h2><br />Version 1.1 (Build: 0198)<br /><br />"
                             "Product site:  <a href=\"https://norquill.invalid/\">https://norquill.invalid/</a>"
                             "<br />Tech.support: "
                             "<a href=\"https://norquill.invalid/support/\">https://norquill.invalid/support/</a>"));
}

TEST_F(AboutWindow, EachLinkOpensFromTheKeyboardAndTheDialogStays)
{
    UrlRecorder browser;
    bool reachedSite = false;
    bool reachedSupport = false;
    QList<QUrl> openedAfterSite;
    bool openAfterLinks = false;
    bool active = false;
    ASSERT_TRUE(showAbout(window.get(), [&](AboutDialog* about) {
        // Keys reach a window the user is typing into: the active one.
        about->activateWindow();
        active = QTest::qWaitForWindowActive(about);
        reachedSite = tabToLink(about, kProductSite);
        if (reachedSite)
            press(about, Qt::Key_Return);
        openedAfterSite = browser.opened;
        reachedSupport = tabToLink(about, kSupport);
        if (reachedSupport)
            press(about, Qt::Key_Return);
        QCoreApplication::processEvents();
        openAfterLinks = about->isVisible();
        about->pushButton_OK->click();
    }));
    ASSERT_TRUE(active);
    EXPECT_TRUE(reachedSite);
    EXPECT_TRUE(reachedSupport);
    EXPECT_EQ(openedAfterSite, QList<QUrl>({QUrl(kProductSite)}));
    EXPECT_EQ(browser.opened, QList<QUrl>({QUrl(kProductSite), QUrl(kSupport)}));
    EXPECT_TRUE(openAfterLinks);
}

// The text, its longest line the support address, fits the label as the
// label lays it out, and the label fits inside its group box.
TEST_F(AboutWindow, TheTextFitsItsLabelAndTheLabelItsBox)
{
    QRect label;
    QRect box;
    QSizeF text;
    ASSERT_TRUE(showAbout(window.get(), [&](AboutDialog* about) {
        QLabel* shown = about->label_About;
        label = shown->contentsRect();
        box = about->groupBox->contentsRect();
        QTextDocument layout;
        layout.setDefaultFont(shown->font());
        layout.setDocumentMargin(0);
        layout.setHtml(shown->text());
        if (shown->wordWrap())
            layout.setTextWidth(label.width());
        text = QSizeF(layout.idealWidth(), layout.size().height());
        label.moveTopLeft(shown->geometry().topLeft());
        about->pushButton_OK->click();
    }));
    EXPECT_LE(text.width(), label.width());
    EXPECT_LE(text.height(), label.height());
    EXPECT_TRUE(box.contains(label)) << label.x() << "," << label.y() << " " << label.width() << "x" << label.height();
}

struct CloseRow
{
    const char* what;
    std::function<void(AboutDialog*)> close;
};

TEST(AboutDialogClose, OkEscapeAndTheCloseBoxAllReject)
{
    const CloseRow rows[] = {
        {"OK", [](AboutDialog* about) { about->pushButton_OK->click(); }},
        {"Escape", [](AboutDialog* about) { QTest::keyClick(about, Qt::Key_Escape); }},
        {"CloseBox", [](AboutDialog* about) { about->close(); }},
    };
    for (const CloseRow& row : rows) {
        AboutDialog about(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        auto answer = ModalAnswer::to<AboutDialog>(row.close);
        EXPECT_EQ(about.exec(), QDialog::Rejected) << row.what;
        EXPECT_TRUE(answer->answered()) << row.what;
        EXPECT_FALSE(about.isVisible()) << row.what;
    }
}

TEST(AboutDialogForm, FixedPlacesTextsAndPicture)
{
    AboutDialog about(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    EXPECT_EQ(about.objectName(), QStringLiteral("AboutDialog"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Norquill"));
    EXPECT_EQ(about.size(), QSize(470, 313));
    EXPECT_EQ(about.layout(), nullptr);

    struct Place
    {
        QWidget* widget;
        QWidget* parent;
        QRect geometry;
    };
    for (const Place& place : {Place{about.pushButton_OK, &about, QRect(370, 270, 75, 25)},
                               Place{about.label_Picture, &about, QRect(10, 20, 161, 151)},
                               Place{about.groupBox, &about, QRect(200, 20, 251, 231)},
                               Place{about.label_About, about.groupBox, QRect(20, 10, 221, 211)}}) {
        EXPECT_EQ(place.widget->parentWidget(), place.parent) << place.widget->objectName().toStdString();
        EXPECT_EQ(place.widget->geometry(), place.geometry) << place.widget->objectName().toStdString();
    }
    about.show();  // no layout moves them once shown either
    EXPECT_EQ(about.label_About->geometry(), QRect(20, 10, 221, 211));
    EXPECT_EQ(about.pushButton_OK->geometry(), QRect(370, 270, 75, 25));

    EXPECT_EQ(about.pushButton_OK->text(), QStringLiteral("OK"));
    EXPECT_EQ(about.pushButton_OK->font().pointSize(), 8);
    EXPECT_TRUE(about.label_Picture->text().isEmpty());
    EXPECT_FALSE(about.label_Picture->pixmap().isNull());
    EXPECT_TRUE(about.groupBox->title().isEmpty());
    EXPECT_EQ(about.label_About->text(), QStringLiteral("TextLabel"));
}

#include "AboutDialogTest.moc"
