// The Cindral panel, as a person uses it: the two choosers, drops on the
// window, the questions, the result box and the page's result lines, the
// log, and a close or quit held during a wipe. Longer than our usual file:
// the tests share the window fixtures and the recording shredder defined
// here, and the cases read best side by side.

#include "ModalAnswer.h"
#include "RunningWindowFixture.h"

#include "core/IniFilePath.h"
#include "engine/CoreController.h"
#include "engine/FileShredder.h"
#include "engine/ShredItem.h"

#include "platform/FaultInjectingFileSystem.h"
#include "platform/LinuxFileSystem.h"

#include "EngineTestSupport.h"
#include "support/BusyProgram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

using qortest::ModalAnswer;

namespace {

const QString kFileQuestion =
    QStringLiteral("Do you really want to burn (wipe) this file? You won't be able to recover it!");
const QString kFolderQuestion =
    QStringLiteral("Do you really want to burn (wipe) this folder? You won't be able to recover it!");

// What one message box showed.
struct BoxSeen
{
    QString title;
    QString text;
    QList<QMessageBox::StandardButton> buttons;
    bool hasParent = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers every message box that comes, in turn, with the next of `presses`
// (a box beyond them is closed), and keeps what each showed.
class BoxAnswers
{
public:
    explicit BoxAnswers(QList<QMessageBox::StandardButton> presses) : m_presses(std::move(presses))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            BoxSeen s;
            s.title = box->windowTitle();
            s.text = box->text();
            s.hasParent = box->parentWidget() != nullptr;
            s.icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                s.buttons << box->standardButton(b);
            seen << s;
            QAbstractButton* press = m_presses.isEmpty() ? nullptr : box->button(m_presses.takeFirst());
            if (press)
                press->click();
            else
                box->close();
        });
        m_timer.start(10);
    }

    QList<BoxSeen> seen;

private:
    QTimer m_timer;
    QList<QMessageBox::StandardButton> m_presses;
};

// Stands in for the file shredder: keeps what it is given, writes one log
// line per path, and calls `onItem` (when set) before each item of a list.
class RecordingShredder : public FileShredder
{
public:
    RecordingShredder() : FileShredder(nullptr) {}

    bool wipePath(WipingThread*, const QString& path) override
    {
        paths << path;
        ProgressController::instance()->writeToLog(QStringLiteral("fake"), path, 0);
        return true;
    }
    bool wipeItems(WipingThread*, const QList<ShredItem>& list, int, QStringList*) override
    {
        items = list;
        for (int i = 0; i < list.size(); ++i) {
            if (onItem)
                onItem(i);
            ProgressController::instance()->writeToLog(QStringLiteral("fake"), list[i].path, 0);
        }
        return true;
    }

    QStringList paths;
    QList<ShredItem> items;
    std::function<void(int)> onItem;
};

// The paths of a list handed to the shredder, each as the person picked it.
QStringList pickedPaths(const QList<ShredItem>& items)
{
    QStringList paths;
    for (const ShredItem& item : items) {
        EXPECT_TRUE(item.isPicked()) << qPrintable(item.path);
        paths << item.path;
    }
    return paths;
}

// A file by its raw name (one that QString may not hold).
bool makeRawFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

std::unique_ptr<QMimeData> urlData(const QList<QUrl>& urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

std::unique_ptr<QMimeData> fileData(const QString& path)
{
    return urlData({QUrl::fromLocalFile(path)});
}

// A drag entering `target`, delivered as the window system delivers it: up
// the parents to the first widget that accepts it.
bool dragAccepted(QWidget* target, const QMimeData* data)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    return enter.isAccepted();
}

// Drags the data onto the window and drops it there; false when the drag
// was refused (then nothing is dropped).
bool dropOn(QWidget* window, const QMimeData* data)
{
    if (!dragAccepted(window, data))
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

QStringList logLines(MainWindow* window)
{
    return window->textEdit_Log->toPlainText().split(QLatin1Char('\n'));
}

// The window over `Base` (bare, or with the controller and tasks in place),
// its core wiping through a recording shredder.
template <class Base>
class CindralOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        // A fresh core whose shredder knows no window of an earlier test.
        CoreController::destroyForTest();
        auto fake = std::make_unique<RecordingShredder>();
        shredder = fake.get();
        CoreController::instance()->setFileShredderForTest(std::move(fake));
        base = this->env->path() + QStringLiteral("/cindral");
        ASSERT_TRUE(QDir().mkpath(base));
    }
    void TearDown() override
    {
        CoreController::destroyForTest();
        Base::TearDown();
    }

    // The real shredder, reading its method from the window.
    void useRealShredder()
    {
        shredder = nullptr;
        CoreController::instance()->setFileShredderForTest(std::make_unique<FileShredder>(this->window.get()));
    }
    QString makeFile(const QString& relative, const QByteArray& data = QByteArray("data"))
    {
        const QString path = base + QLatin1Char('/') + relative;
        EXPECT_TRUE(qortest::writeFile(path, data)) << qPrintable(path);
        return path;
    }
    // A folder holding a file, a hidden file, a sub-folder with a file and a
    // hidden sub-folder with a file.
    QString makeTree()
    {
        makeFile(QStringLiteral("tree/a.txt"));
        makeFile(QStringLiteral("tree/.hidden"));
        makeFile(QStringLiteral("tree/sub/b.txt"));
        makeFile(QStringLiteral("tree/.hdir/c.txt"));
        return base + QStringLiteral("/tree");
    }

    RecordingShredder* shredder = nullptr;
    QString base;
};

using Cindral = CindralOn<MainWindowFixture>;
using CindralRunning = CindralOn<RunningWindowFixture>;

TEST_F(Cindral, DragIsAcceptedOnlyForOneExistingFileOrFolder)
{
    const QString file = makeFile(QStringLiteral("one.txt"));
    const QString other = makeFile(QStringLiteral("two.txt"));
    const QString folder = makeTree();
    const QString link = base + QStringLiteral("/dangling");
    ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(link).constData()), 0);
    // A name that is not valid UTF-8 beside the file its lookalike text names.
    const QByteArray rawBase = QFile::encodeName(base);
    for (const QByteArray& name : {QByteArray("bad\xff"), QByteArray("bad\xef\xbf\xbd")})
        ASSERT_TRUE(makeRawFile(rawBase + '/' + name));
    const QUrl notUtf8(QStringLiteral("file://") + base + QStringLiteral("/bad%FF"));
    const QString unusual = makeFile(QStringLiteral("\u00e4 #%?.txt"));
    auto text = std::make_unique<QMimeData>();
    text->setText(file);

    struct Row
    {
        const char* what;
        std::unique_ptr<QMimeData> data;
        bool accepted;
    };
    Row rows[] = {
        {"one file", fileData(file), true},
        {"one folder", fileData(folder), true},
        {"a link to nothing, which is there itself", fileData(link), true},
        {"a name with characters a URL escapes", fileData(unusual), true},
        {"a name that is not valid UTF-8", urlData({notUtf8}), false},
        {"a file on another host", urlData({QUrl(QStringLiteral("file://otherhost") + file)}), false},
        {"two files", urlData({QUrl::fromLocalFile(file), QUrl::fromLocalFile(other)}), false},
        {"text, no URL", std::move(text), false},
        {"a missing path", fileData(base + QStringLiteral("/missing.txt")), false},
        {"a URL that is no local file", urlData({QUrl(QStringLiteral("https://example.org/one.txt"))}), false},
        {"no URL at all", urlData({}), false},
    };
    // The window itself takes drags, wherever on it they enter.
    QWidget* const targets[] = {window.get(), window->widget_5, window->statusbar, window->page_Shredder};
    for (const Row& row : rows) {
        for (QWidget* target : targets)
            EXPECT_EQ(dragAccepted(target, row.data.get()), row.accepted)
                << row.what << " on " << target->objectName().toStdString();
    }
    EXPECT_TRUE(shredder->paths.isEmpty());
}

TEST_F(Cindral, DroppedFileIsWipedAfterTheQuestionAndTheBoxSaysItIsBurnt)
{
    const QString file = makeFile(QStringLiteral("one.txt"));
    BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
    const auto data = fileData(file);
    EXPECT_TRUE(dropOn(window.get(), data.get()));

    ASSERT_EQ(answers.seen.size(), 2);
    const BoxSeen& question = answers.seen[0];
    EXPECT_EQ(question.title, QStringLiteral("Cindral"));
    EXPECT_EQ(question.text, kFileQuestion);
    EXPECT_EQ(question.buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
    EXPECT_TRUE(question.hasParent);

    EXPECT_EQ(shredder->paths, QStringList{file});
    EXPECT_TRUE(shredder->items.isEmpty());
    // The wipe's lines, then one empty line.
    const QStringList lines = logLines(window.get());
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(QStringLiteral("fake: ") + file));

    // The fake left the file, so the box tells it: the count of what is left.
    const BoxSeen& result = answers.seen[1];
    EXPECT_EQ(result.title, QStringLiteral("Cindral"));
    EXPECT_EQ(result.icon, QMessageBox::Information);
    EXPECT_EQ(result.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Yes});
    EXPECT_EQ(result.text,
              QStringLiteral("File ") + file +
                  QStringLiteral(" has not been burnt completely: 1 item(s) could not be removed (see the log)."));
    EXPECT_FALSE(window->isCindralRunning());
}

// A dropped path with ".." after a link names what the system opens for it:
// with a/L a link to real/sub, a/L/../target.txt is real/target.txt, never
// a/target.txt as the text would have it.
TEST_F(Cindral, DroppedPathWithDotDotAfterALinkIsWhatTheSystemOpens)
{
    makeFile(QStringLiteral("a/target.txt"));
    const QString real = makeFile(QStringLiteral("real/target.txt"));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/real/sub")));
    ASSERT_EQ(::symlink("../real/sub", QFile::encodeName(base + QStringLiteral("/a/L")).constData()), 0);
    BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
    const auto data = fileData(base + QStringLiteral("/a/L/../target.txt"));
    EXPECT_TRUE(dropOn(window.get(), data.get()));
    EXPECT_EQ(shredder->paths, QStringList{real});
}

TEST_F(Cindral, DropAnsweredNoOrClosedWipesNothingAndShowsNoBox)
{
    const QString file = makeFile(QStringLiteral("one.txt"));
    const QString folder = makeTree();
    for (const QString& path : {file, folder}) {
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::NoButton}) {
            const int linesBefore = logLines(window.get()).size();
            BoxAnswers answers({answer});  // NoButton: the box is closed
            const auto data = fileData(path);
            dropOn(window.get(), data.get());
            ASSERT_EQ(answers.seen.size(), 1) << qPrintable(path);
            EXPECT_EQ(answers.seen[0].text, path == file ? kFileQuestion : kFolderQuestion);
            EXPECT_TRUE(shredder->paths.isEmpty());
            EXPECT_TRUE(shredder->items.isEmpty());
            EXPECT_EQ(logLines(window.get()).size(), linesBefore);
        }
    }
}

// A folder's list, dropped or chosen: everything below it, hidden entries
// too, each folder after what it holds, and the folder itself last.
TEST_F(Cindral, FolderListHoldsItsContentsEachFolderAfterItsOwnAndTheFolderLast)
{
    const QString folder = makeTree();
    const QStringList below = {QStringLiteral("a.txt"), QStringLiteral(".hidden"),     QStringLiteral("sub/b.txt"),
                               QStringLiteral("sub"),   QStringLiteral(".hdir/c.txt"), QStringLiteral(".hdir")};
    for (const bool chosen : {false, true}) {
        shredder->items.clear();
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        if (chosen) {
            auto dialog = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Directory"));
                EXPECT_EQ(d->directory().absolutePath(), QStringLiteral("/"));
                EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
                EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
                EXPECT_TRUE(d->testOption(QFileDialog::DontResolveSymlinks));
                EXPECT_EQ(d->parentWidget(), window.get());
                d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(folder);
                static_cast<QDialog*>(d)->accept();  // the file dialog's own checks run
            });
            window->pushButton_AddDirToShredder->click();
            ASSERT_TRUE(dialog->answered());
            ASSERT_EQ(answers.seen.size(), 1);  // no result box after the chooser
            EXPECT_EQ(answers.seen[0].title, QStringLiteral("Cindral"));
            EXPECT_EQ(answers.seen[0].text, QStringLiteral("Do you want to wipe it?"));
            EXPECT_EQ(answers.seen[0].buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}));
        } else {
            const auto data = fileData(folder);
            ASSERT_TRUE(dropOn(window.get(), data.get()));
            ASSERT_EQ(answers.seen.size(), 2);
            EXPECT_EQ(answers.seen[0].text, kFolderQuestion);
            // Every item was "still there" after the fake: all of them counted.
            EXPECT_EQ(
                answers.seen[1].text,
                QStringLiteral("Folder ") + folder +
                    QStringLiteral(" has not been burnt completely: 7 item(s) could not be removed (see the log)."));
        }
        const QList<ShredItem>& items = shredder->items;
        ASSERT_EQ(items.size(), below.size() + 1) << (chosen ? "chosen" : "dropped");
        EXPECT_TRUE(items.last().isPicked());
        EXPECT_EQ(items.last().path, folder);
        QStringList listed;
        for (int i = 0; i + 1 < items.size(); ++i) {
            EXPECT_EQ(items[i].root, folder);
            listed << QString::fromUtf8(items[i].relative);
        }
        EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()), QSet<QString>(below.begin(), below.end()));
        for (const QString& sub : {QStringLiteral("sub"), QStringLiteral(".hdir")}) {
            const int at = listed.indexOf(sub);
            for (int i = at + 1; i < listed.size(); ++i)
                EXPECT_FALSE(listed[i].startsWith(sub + QLatin1Char('/'))) << qPrintable(listed[i]);
        }
        EXPECT_TRUE(logLines(window.get()).last().isEmpty());
    }
}

TEST_F(Cindral, SelectFilesWipesTheChosenFilesInOrderAndCancelAsksNothing)
{
    const QString first = makeFile(QStringLiteral("files/Makefile"));
    const QString second = makeFile(QStringLiteral("files/a.txt"));
    {
        BoxAnswers answers({QMessageBox::Yes});
        auto dialog = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Files"));
            EXPECT_EQ(d->directory().absolutePath(), QStringLiteral("/"));
            EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
            EXPECT_EQ(d->parentWidget(), window.get());
            // "*.*" is every file, also one without a dot.
            auto* model = d->findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            EXPECT_TRUE(QDir::match(model->nameFilters(), QStringLiteral("Makefile")));
            d->setDirectory(base + QStringLiteral("/files"));
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"Makefile\" \"a.txt\""));
            static_cast<QDialog*>(d)->accept();  // the file dialog's own checks run
        });
        window->pushButton_AddFilesToShredder->click();
        ASSERT_TRUE(dialog->answered());
        ASSERT_EQ(answers.seen.size(), 1);
        EXPECT_EQ(answers.seen[0].title, QStringLiteral("Cindral"));
        EXPECT_EQ(answers.seen[0].text, QStringLiteral("Do you want to wipe it?"));
        EXPECT_TRUE(answers.seen[0].hasParent);
        EXPECT_EQ(pickedPaths(shredder->items), (QStringList{first, second}));
        EXPECT_TRUE(logLines(window.get()).last().isEmpty());
    }
    {
        shredder->items.clear();
        BoxAnswers answers({QMessageBox::Yes});
        auto dialog = ModalAnswer::to<QFileDialog>([](QFileDialog* d) { d->reject(); });
        window->pushButton_AddFilesToShredder->click();
        ASSERT_TRUE(dialog->answered());
        QCoreApplication::processEvents();
        EXPECT_TRUE(answers.seen.isEmpty());
        EXPECT_TRUE(shredder->items.isEmpty());
    }
}

// After the choosers' wipes the result shows on the Cindral page itself,
// where the person is looking (the log is on another page): one line per
// chosen item, in the words of the drop's result box, what is left first; a
// long list is cut.
TEST_F(Cindral, ChoosersShowTheirResultOnThePage)
{
    window->show();
    window->stackedWidget->setCurrentIndex(2);
    const auto chooseFiles = [this](const QString& names) {
        BoxAnswers answers({QMessageBox::Yes});
        auto dialog = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(base + QStringLiteral("/files"));
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(names);
            static_cast<QDialog*>(d)->accept();
        });
        window->pushButton_AddFilesToShredder->click();
        EXPECT_TRUE(dialog->answered());
    };
    const auto result = [this] { return window->label_ShredderResult->text(); };

    useRealShredder();
    wipetest::ScopedFaultyFileSystem scoped;
    platform::FaultInjectingFileSystem& faulty = scoped.fs;
    QStringList names;
    for (int i = 0; i < 7; ++i)
        names << QStringLiteral("f%1").arg(i);
    for (const QString& name : names)
        makeFile(QStringLiteral("files/") + name);
    const QString unwritten = base + QStringLiteral("/files/f5");
    const QString stuck = base + QStringLiteral("/files/f6");
    faulty.fail(platform::FaultInjectingFileSystem::Operation::OpenForRewrite,
                platform::FaultInjectingFileSystem::exactly(unwritten), platform::FsStatus::fromErrno(EIO));
    faulty.fail(platform::FaultInjectingFileSystem::Operation::DeleteFile,
                platform::FaultInjectingFileSystem::exactly(stuck), platform::FsStatus::fromErrno(EACCES));
    chooseFiles(QStringLiteral("\"") + names.join(QStringLiteral("\" \"")) + QStringLiteral("\""));
    EXPECT_TRUE(window->label_ShredderResult->isVisible());
    // The words stand out from their background.
    const QImage shown = window->label_ShredderResult->grab().toImage();
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            inked += shown.pixel(x, y) != shown.pixel(0, 0) ? 1 : 0;
    }
    EXPECT_GT(inked, 100);
    const QStringList lines = result().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6) << qPrintable(result());
    // Gone or not, what was not overwritten is not burnt (D54).
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("File ") + unwritten +
                                    QStringLiteral(" has not been burnt completely: 1 item(s) could not be "
                                                   "overwritten")))
        << qPrintable(lines[0]);
    EXPECT_EQ(lines[1], QStringLiteral("File ") + stuck +
                            QStringLiteral(" has not been burnt completely: 1 item(s) could not be removed (see "
                                           "the log)."));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(lines[i], QStringLiteral("File %1/files/f%2 has been burnt!").arg(base).arg(i - 2));
    EXPECT_EQ(lines[5], QStringLiteral("(and 2 more)"));

    const QString tree = makeTree();
    BoxAnswers answers({QMessageBox::Yes});
    auto dialog = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
        d->setDirectory(tree);
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(tree);
        static_cast<QDialog*>(d)->accept();
    });
    window->pushButton_AddDirToShredder->click();
    ASSERT_TRUE(dialog->answered());
    EXPECT_EQ(result(), QStringLiteral("Folder ") + tree + QStringLiteral(" has been burnt!"));
}

// A chooser shows a name that is not valid UTF-8 with U+FFFD in place of its
// bytes: the very text of another file's name. Such a choice is told and
// left alone; a real name holding U+FFFD, with nothing that reads the same
// beside it, is still taken.
TEST_F(Cindral, ChooserTextStandingForANameThatIsNotUtf8FindsNoLookalike)
{
    const QString files = base + QStringLiteral("/pick");
    const QString folders = base + QStringLiteral("/pickdirs");
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_TRUE(QDir().mkpath(folders));
    for (const QByteArray& name : {QByteArray("bad\xff.txt"), QByteArray("bad\xef\xbf\xbd.txt"),
                                   QByteArray("real\xef\xbf\xbd.txt"), QByteArray("ok.txt")}) {
        const int fd = ::open((QFile::encodeName(files) + '/' + name).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    for (const QByteArray& name : {QByteArray("dir\xff"), QByteArray("dir\xef\xbf\xbd")})
        ASSERT_EQ(::mkdir((QFile::encodeName(folders) + '/' + name).constData(), 0700), 0);
    const QString lookalikeFile = files + QStringLiteral("/bad\uFFFD.txt");
    const QString lookalikeFolder = folders + QStringLiteral("/dir\uFFFD");
    const QString refusal = QStringLiteral(" (the name is not valid UTF-8)");

    {
        BoxAnswers answers({QMessageBox::Yes});
        auto dialog = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(files);
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("\"bad\uFFFD.txt\" \"ok.txt\" \"real\uFFFD.txt\""));
            static_cast<QDialog*>(d)->accept();
        });
        window->pushButton_AddFilesToShredder->click();
        ASSERT_TRUE(dialog->answered());
        EXPECT_EQ(pickedPaths(shredder->items),
                  (QStringList{files + QStringLiteral("/ok.txt"), files + QStringLiteral("/real\uFFFD.txt")}));
        EXPECT_TRUE(
            window->textEdit_Log->toPlainText().contains(QStringLiteral("not overwritten: ") + lookalikeFile + refusal))
            << qPrintable(window->textEdit_Log->toPlainText());
    }
    {
        shredder->items.clear();
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        auto dialog = ModalAnswer::to<QFileDialog>([&](QFileDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(lookalikeFolder);
            static_cast<QDialog*>(d)->accept();
        });
        window->pushButton_AddDirToShredder->click();
        ASSERT_TRUE(dialog->answered());
        QCoreApplication::processEvents();
        EXPECT_TRUE(answers.seen.isEmpty());  // nothing to ask about
        EXPECT_TRUE(shredder->items.isEmpty());
        EXPECT_TRUE(window->textEdit_Log->toPlainText().contains(QStringLiteral("not overwritten: ") + lookalikeFolder +
                                                                 refusal))
            << qPrintable(window->textEdit_Log->toPlainText());
    }
}

// While a drop's wipe runs it lets window events through between items: the
// close they bring is held until the wipe has ended, and nothing else of the
// Cindral panel starts meanwhile.
TEST_F(Cindral, CloseDuringAWipeWaitsForItsEndAndNothingElseStartsMeanwhile)
{
    const QString folder = makeTree();
    const QString other = makeFile(QStringLiteral("other.txt"));
    window->show();
    QList<int> idle;
    window->whenCindralIdle([&] { idle << 0; });
    EXPECT_EQ(idle, QList<int>{0});  // at once when nothing runs
    idle.clear();

    BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
    auto chooser = ModalAnswer::to<QFileDialog>([](QFileDialog* d) { d->reject(); });
    int itemsSeen = 0;
    bool secondDragAccepted = true;
    shredder->onItem = [&](int i) {
        QCoreApplication::processEvents();
        ++itemsSeen;
        EXPECT_TRUE(window->isCindralRunning());
        EXPECT_TRUE(window->isVisible()) << "item " << i;
        if (i != 0)
            return;
        EXPECT_FALSE(window->close());
        window->whenCindralIdle([&] { idle << 1; });
        window->whenCindralIdle([&] { idle << 2; });
        const auto data = fileData(other);
        secondDragAccepted = dragAccepted(window.get(), data.get());
        // A drop that reaches the window anyway, as if its drag had been
        // accepted before the wipe began.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(window.get())->event(&drop);
        EXPECT_FALSE(drop.isAccepted());
        window->pushButton_AddFilesToShredder->click();
        window->pushButton_AddDirToShredder->click();
        for (int j = 0; j < 5; ++j)
            QCoreApplication::processEvents();
    };

    const auto data = fileData(folder);
    ASSERT_TRUE(dropOn(window.get(), data.get()));
    EXPECT_EQ(itemsSeen, 7);
    EXPECT_FALSE(secondDragAccepted);
    EXPECT_FALSE(chooser->answered());
    EXPECT_TRUE(shredder->paths.isEmpty());
    ASSERT_EQ(answers.seen.size(), 2);  // the first drop's question and result only
    EXPECT_EQ(answers.seen[1].title, QStringLiteral("Cindral"));
    EXPECT_FALSE(window->isCindralRunning());
    // The held actions ran when the wipe ended, in order; the close follows.
    EXPECT_EQ(idle, (QList<int>{1, 2}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

// "&Quit" picked while a drop is being wiped is held to the wipe's end: the
// controller stays and nothing is saved up to the last item; then the
// program saves and ends with 0.
TEST_F(CindralRunning, QuitDuringAWipeIsCarriedOutAfterItsLastItem)
{
    const QString folder = makeTree();
    ASSERT_TRUE(g_settingsStore && g_settingsStore->save());
    const QByteArray before = qortest::readFile(iniFilePathToRead());
    window->checkBox_WipeCluster->setChecked(!window->checkBox_WipeCluster->isChecked());
    QAction* quit = nullptr;
    for (QAction* action : window->trayMenu->actions()) {
        if (action->text() == QLatin1String("&Quit"))
            quit = action;
    }
    ASSERT_NE(quit, nullptr);

    BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
    int itemsSeen = 0;
    int itemsAfterQuit = 0;
    shredder->onItem = [&](int i) {
        QCoreApplication::processEvents();
        ++itemsSeen;
        if (i > 0)
            ++itemsAfterQuit;
        EXPECT_EQ(Controller::instance(), controller) << "item " << i;
        EXPECT_EQ(qortest::readFile(iniFilePathToRead()), before) << "item " << i;
        if (i == 0)
            quit->trigger();
        for (int j = 0; j < 5; ++j)
            QCoreApplication::processEvents();
    };

    bool dropped = false;
    const auto data = fileData(folder);
    QTimer::singleShot(0, qApp, [&] { dropped = dropOn(window.get(), data.get()); });
    // Its own timer: a stray exit would end some later test's event loop.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(itemsSeen, 7);
    EXPECT_EQ(itemsAfterQuit, 6);
    EXPECT_FALSE(window->isCindralRunning());
    EXPECT_EQ(Controller::instance(), nullptr);
    EXPECT_NE(qortest::readFile(iniFilePathToRead()), before);
}

TEST_F(Cindral, RealShredderBurnsADroppedFolderAndNothingOutsideIt)
{
    useRealShredder();
    const QByteArray secret("outside, keep me");
    const QString outsideFile = makeFile(QStringLiteral("outside/secret.txt"), secret);
    const QString outsideInner = makeFile(QStringLiteral("outside/dir/inner.txt"), secret);
    const QString outsideHard = makeFile(QStringLiteral("outside/hard.txt"), secret);
    makeFile(QStringLiteral("drop/top.txt"), QByteArray(5000, 'x'));
    makeFile(QStringLiteral("drop/.dotfile"));
    makeFile(QStringLiteral("drop/sub/deeper/.hidden/x.bin"), QByteArray(3000, 'y'));
    const QString folder = base + QStringLiteral("/drop");
    ASSERT_EQ(::symlink(QFile::encodeName(outsideFile).constData(),
                        QFile::encodeName(folder + QStringLiteral("/sub/to-file")).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(base + QStringLiteral("/outside/dir")).constData(),
                        QFile::encodeName(folder + QStringLiteral("/to-dir")).constData()),
              0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/sub/fifo")).constData(), 0600), 0);
    ASSERT_EQ(::link(QFile::encodeName(outsideHard).constData(),
                     QFile::encodeName(folder + QStringLiteral("/hard.txt")).constData()),
              0);
    const QString outsideLink = base + QStringLiteral("/link-to-dir");
    ASSERT_EQ(::symlink(QFile::encodeName(base + QStringLiteral("/outside/dir")).constData(),
                        QFile::encodeName(outsideLink).constData()),
              0);

    {
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        const auto data = fileData(folder);
        ASSERT_TRUE(dropOn(window.get(), data.get()));
        ASSERT_EQ(answers.seen.size(), 2);
        EXPECT_EQ(answers.seen[1].text, QStringLiteral("Folder ") + folder + QStringLiteral(" has been burnt!"));
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    // A dropped link, even to a folder, goes alone: "this file".
    {
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        const auto data = fileData(outsideLink);
        ASSERT_TRUE(dropOn(window.get(), data.get()));
        ASSERT_EQ(answers.seen.size(), 2);
        EXPECT_EQ(answers.seen[0].text, kFileQuestion);
        EXPECT_EQ(answers.seen[1].text, QStringLiteral("File ") + outsideLink + QStringLiteral(" has been burnt!"));
    }
    EXPECT_FALSE(QFileInfo(outsideLink).isSymLink());
    for (const QString& path : {outsideFile, outsideInner, outsideHard})
        EXPECT_EQ(qortest::readFile(path), secret) << qPrintable(path);
}

// A file the file layer will not remove: the log names it and every folder
// above it in the list, and the box counts what is left.
TEST_F(Cindral, WhatCouldNotBeRemovedIsLoggedAndCountedInTheBox)
{
    useRealShredder();
    wipetest::ScopedFaultyFileSystem scoped;
    platform::FaultInjectingFileSystem& faulty = scoped.fs;

    const QString stuck = makeFile(QStringLiteral("folder/sub/stuck.txt"));
    makeFile(QStringLiteral("folder/sub/free.txt"));
    makeFile(QStringLiteral("folder/free.txt"));
    const QString lone = makeFile(QStringLiteral("lone.txt"));
    for (const QString& path : {stuck, lone})
        faulty.fail(platform::FaultInjectingFileSystem::Operation::DeleteFile,
                    platform::FaultInjectingFileSystem::exactly(path), platform::FsStatus::fromErrno(EACCES));

    const QString folder = base + QStringLiteral("/folder");
    struct Row
    {
        QString dropped;
        QString kind;
        int left;
        QStringList notRemoved;
    };
    const Row rows[] = {
        {lone, QStringLiteral("File "), 1, {lone}},
        {folder, QStringLiteral("Folder "), 3, {stuck, folder + QStringLiteral("/sub"), folder}},
    };
    for (const Row& row : rows) {
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        const auto data = fileData(row.dropped);
        ASSERT_TRUE(dropOn(window.get(), data.get()));
        ASSERT_EQ(answers.seen.size(), 2);
        EXPECT_EQ(answers.seen[1].text, row.kind + row.dropped +
                                            QStringLiteral(" has not been burnt completely: %1 item(s) could not be "
                                                           "removed (see the log).")
                                                .arg(row.left));
        const QString log = window->textEdit_Log->toPlainText();
        for (const QString& path : row.notRemoved)
            EXPECT_TRUE(log.contains(QStringLiteral("not removed: ") + path)) << qPrintable(path) << "\n"
                                                                              << qPrintable(log);
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/free.txt")));
    EXPECT_TRUE(QFileInfo::exists(stuck));
}

// What could not be overwritten (a running program's file, a file whose
// open is refused) is not burnt, though it is gone: the box counts it and
// names it, the log says so.
TEST_F(Cindral, WhatCouldNotBeOverwrittenIsNeverBurntThoughItIsGone)
{
    useRealShredder();
    const QString busyPath = base + QStringLiteral("/busy.bin");
    qortest::BusyProgram busy(busyPath);
    ASSERT_TRUE(busy.running()) << busy.error.toStdString();
    wipetest::ScopedFaultyFileSystem faulty;
    const QString refused = makeFile(QStringLiteral("folder/sub/refused.txt"));
    makeFile(QStringLiteral("folder/free.txt"));
    faulty.fs.fail(platform::FaultInjectingFileSystem::Operation::OpenForRewrite,
                platform::FaultInjectingFileSystem::exactly(refused), platform::FsStatus::fromErrno(EIO));
    const QString folder = base + QStringLiteral("/folder");
    // A file system that writes its passes elsewhere (copy-on-write, D61).
    const QString copied = makeFile(QStringLiteral("copied.txt"));
    platform::DataPlacement elsewhere;
    elsewhere.landing = platform::DataPlacement::Landing::Elsewhere;
    faulty.fs.setPlacement(platform::FaultInjectingFileSystem::exactly(copied), elsewhere);

    const struct
    {
        QString dropped;
        QString box;
        QString notOverwritten;
    } rows[] = {
        {copied,
         QStringLiteral("File ") + copied +
             QStringLiteral(" has not been burnt completely: 1 item(s) could not be overwritten (see the log)."),
         copied + QStringLiteral(" (the file system writes copies elsewhere)")},
        {busyPath,
         QStringLiteral("File ") + busyPath +
             QStringLiteral(" has not been burnt completely: 1 item(s) could not be overwritten (see the log)."),
         busyPath},
        {folder,
         QStringLiteral("Folder ") + folder +
             QStringLiteral(" has not been burnt completely: 1 item(s) could not be overwritten (see the log).\n\n"
                            "Not overwritten:\n") +
             refused,
         refused},
    };
    for (const auto& row : rows) {
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        const auto data = fileData(row.dropped);
        ASSERT_TRUE(dropOn(window.get(), data.get()));
        ASSERT_EQ(answers.seen.size(), 2);
        EXPECT_EQ(answers.seen[1].text.toStdString(), row.box.toStdString());
        EXPECT_TRUE(
            window->textEdit_Log->toPlainText().contains(QStringLiteral("not overwritten: ") + row.notOverwritten))
            << qPrintable(window->textEdit_Log->toPlainText());
        EXPECT_FALSE(QFileInfo::exists(row.dropped));
    }
}

// A volume whose journal keeps file contents (D61) is told once per wipe,
// however many of its files the wipe burns, and again by the next wipe; the
// files were overwritten all the same, so they are burnt.
TEST_F(Cindral, AJournalledVolumeIsToldOncePerWipe)
{
    useRealShredder();
    wipetest::ScopedFaultyFileSystem faulty;
    platform::DataPlacement journalled;
    journalled.journal = QStringLiteral("/volume");
    faulty.fs.setPlacement(platform::FaultInjectingFileSystem::any(), journalled);
    const QString folder = base + QStringLiteral("/folder");
    for (int wipe = 1; wipe <= 2; ++wipe) {
        for (const char* name : {"a.txt", "b.txt", "sub/c.txt"})
            makeFile(QStringLiteral("folder/") + QLatin1String(name));
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        const auto data = fileData(folder);
        ASSERT_TRUE(dropOn(window.get(), data.get()));
        ASSERT_EQ(answers.seen.size(), 2);
        EXPECT_EQ(answers.seen[1].text, QStringLiteral("Folder ") + folder + QStringLiteral(" has been burnt!"));
        EXPECT_EQ(logLines(window.get()).filter(QStringLiteral("journal keeps copies: /volume (")).size(), wipe);
    }
}

// The bytes this process has handed to write calls so far.
quint64 bytesWrittenByThisProcess()
{
    for (const QByteArray& line : qortest::readFile(QStringLiteral("/proc/self/io")).split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toULongLong();
    }
    return 0;
}

// On a real ext4 image through a loop device, as a person drops the files:
// a running program's file cannot be overwritten, and the box and the log
// say so; a sparse file much larger than the disk has its data tail
// overwritten (found nowhere in the raw image afterwards) by writes no
// larger than the room it takes, and is burnt.
TEST_F(Cindral, OnARealDiskABusyFileIsToldAndASparseFilesTailIsGone)
{
    useRealShredder();
    const QString image = this->env->path() + QStringLiteral("/disk.img");
    const QString drive = this->env->path() + QStringLiteral("/mnt");
    enginetest::ScopedMount mount;
    if (!mount.mountExt4Image(image, drive, quint64(64) << 20))
        GTEST_SKIP() << "no ext4 image could be mounted here: " << mount.error.toStdString();

    const QString busyPath = drive + QStringLiteral("/busy.bin");
    {
        qortest::BusyProgram busy(busyPath);
        ASSERT_TRUE(busy.running()) << busy.error.toStdString();
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        const auto data = fileData(busyPath);
        ASSERT_TRUE(dropOn(window.get(), data.get()));
        ASSERT_EQ(answers.seen.size(), 2);
        EXPECT_EQ(answers.seen[1].text.toStdString(),
                  (QStringLiteral("File ") + busyPath +
                   QStringLiteral(" has not been burnt completely: 1 item(s) could not be overwritten (see the log)."))
                      .toStdString());
        EXPECT_TRUE(window->textEdit_Log->toPlainText().contains(QStringLiteral("not overwritten: ") + busyPath));
    }

    const QByteArray marker = "QOR-TAIL-" + QUuid::createUuid().toByteArray(QUuid::Id128) + ' ';
    QByteArray tail;
    while (tail.size() < 8192)
        tail += marker;
    tail.truncate(8192);
    const quint64 size = quint64(2) << 30;
    const QString sparse = drive + QStringLiteral("/sparse.bin");
    ASSERT_TRUE(wipetest::makeSparseFile(sparse, size, {size - 8192}, tail));
    const quint64 allocated = wipetest::allocatedBytes(sparse);
    ::sync();
    ASSERT_TRUE(wipetest::contentOf(image).contains(marker)) << "the tail never reached the image";
    {
        BoxAnswers answers({QMessageBox::Yes, QMessageBox::Yes});
        const auto data = fileData(sparse);
        const quint64 before = bytesWrittenByThisProcess();
        ASSERT_TRUE(dropOn(window.get(), data.get()));
        // Beside the file's writes, the process writes a few bytes of its own
        // (the event loop's wake-ups).
        EXPECT_LE(bytesWrittenByThisProcess() - before, allocated + 4096);
        ASSERT_EQ(answers.seen.size(), 2);
        EXPECT_EQ(answers.seen[1].text.toStdString(),
                  (QStringLiteral("File ") + sparse + QStringLiteral(" has been burnt!")).toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(sparse));
    ASSERT_TRUE(mount.unmount()) << mount.error.toStdString();
    EXPECT_FALSE(wipetest::contentOf(image).contains(marker));
}

}  // namespace
