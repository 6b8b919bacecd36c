// The Cindral panel: files and folders the user chooses or drops on the
// window are wiped at once, on the GUI thread, without a worker.

#include "ui/MainWindow.h"

#include "core/ProgressController.h"
#include "engine/CoreController.h"
#include "engine/DirectLogSink.h"
#include "engine/FileShredder.h"
#include "engine/ShredItem.h"
#include "engine/ShredList.h"
#include "engine/wipe/WipeRun.h"

#include "platform/Directory.h"
#include "platform/FileSystem.h"
#include "platform/PickedPath.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

namespace {

const QString kCindralTitle = QStringLiteral("Cindral");

enum class DroppedKind {
    None,  // nothing there, several things, or no local path
    File,  // anything but a folder: a link, even to a folder, goes alone (D1, D45)
    Folder,
};

// What a path the person picked names, the last component not followed.
DroppedKind pickedKind(const QString& path)
{
    if (path.isEmpty())
        return DroppedKind::None;
    platform::Directory dir;
    QByteArray name;
    const platform::FsStatus opened = openShredItemFolder(ShredItem::picked(path), &dir, &name);
    if (name.isEmpty()) {
        // The root: a folder with no name in another.
        platform::Directory root;
        return platform::fileSystem().openDirectory(path, &root).ok() ? DroppedKind::Folder : DroppedKind::None;
    }
    if (!opened.ok())
        return DroppedKind::None;
    platform::EntryInfo info;
    if (!platform::fileSystem().entryInfo(dir, name, &info).ok())
        return DroppedKind::None;
    return info.type == platform::EntryType::Directory ? DroppedKind::Folder : DroppedKind::File;
}

// The one local path a drag carries, when it carries exactly one URL. A
// name that is not valid UTF-8 would come out of the URL as a lookalike
// (U+FFFD in place of its bytes), the name of another file: such a drag
// carries nothing (D51); so does one naming a host. ".." in the path is
// what the system makes of it (D45).
QString droppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QUrl& url = urls.first();
    const QString path = url.toLocalFile();
    const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (QFile::encodeName(path) != raw)
        return QString();
    return platform::resolvePickedPath(path);
}

// The chosen paths that name what the person saw, ".." in them resolved by
// the system (D45); each other one is told in the log and left alone.
QStringList exactChosenPaths(const QStringList& chosen)
{
    QStringList exact;
    DirectLogSink sink(0);
    for (const QString& choice : chosen) {
        const QString path = platform::resolvePickedPath(choice);
        if (chosenPathIsExact(path))
            exact.append(path);
        else
            sink.reportProblem(QString::fromLatin1(WipeProgressSink::NotOverwritten), path,
                               QStringLiteral("the name is not valid UTF-8"));
    }
    if (exact.size() != chosen.size())
        ProgressController::instance()->writeToLogNL();
    return exact;
}

bool askToWipe(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, kCindralTitle, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

FileShredder* shredder()
{
    return CoreController::instance()->fileShredder();
}

// The most items a result box names.
constexpr int kNamedItems = 10;

// The result of a wipe, true to what is left and to what was not
// overwritten, though it may be gone (D25, D54): "has been burnt!" only when
// neither holds anything. The items not overwritten are named, but for the
// chosen path itself, which the text names already.
QString burntText(const QString& what, const QString& path, int left, const QStringList& notOverwritten)
{
    if (left == 0 && notOverwritten.isEmpty())
        return what + path + QStringLiteral(" has been burnt!");
    QStringList counts;
    if (!notOverwritten.isEmpty())
        counts << QStringLiteral("%1 item(s) could not be overwritten").arg(notOverwritten.size());
    if (left > 0)
        counts << QStringLiteral("%1 item(s) could not be removed").arg(left);
    QString text = what + path + QStringLiteral(" has not been burnt completely: ") + counts.join(QStringLiteral(", ")) +
                   QStringLiteral(" (see the log).");
    QStringList named = notOverwritten;
    named.removeAll(path);
    if (!named.isEmpty()) {
        text += QStringLiteral("\n\nNot overwritten:\n") + named.mid(0, kNamedItems).join(QLatin1Char('\n'));
        if (named.size() > kNamedItems)
            text += QStringLiteral("\n...");
    }
    return text;
}

// The result box of a drop.
void showBurnt(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, kCindralTitle, text, QMessageBox::Yes);
}

// The most results the page lists; a line then says how many more there are.
const int kShownResults = 5;

int countStillThere(const QList<ShredItem>& items)
{
    int left = 0;
    for (const ShredItem& item : items) {
        if (item.stillThere())
            ++left;
    }
    return left;
}

}  // namespace

void MainWindow::whenCindralIdle(std::function<void()> action)
{
    if (!action)
        return;
    if (!m_cindralRunning && m_cindralIdleActions.empty()) {
        action();
        return;
    }
    m_cindralIdleActions.push_back(std::move(action));
}

void MainWindow::showCindralResults(QStringList results)
{
    if (results.size() > kShownResults) {
        const qsizetype more = results.size() - kShownResults;
        results.erase(results.begin() + kShownResults, results.end());
        results << QStringLiteral("(and %1 more)").arg(more);
    }
    label_ShredderResult->setText(results.join(QLatin1Char('\n')));
}

void MainWindow::runCindralWipe(const std::function<void()>& wipe)
{
    // The page shows the last wipe's result: none while one goes on.
    label_ShredderResult->clear();
    m_cindralRunning = true;
    {
        const WipeRun run;
        wipe();
    }
    m_cindralRunning = false;
    // An action may start another wipe, which then holds the rest.
    while (!m_cindralRunning && !m_cindralIdleActions.empty()) {
        std::function<void()> action = std::move(m_cindralIdleActions.front());
        m_cindralIdleActions.pop_front();
        action();
    }
}

void MainWindow::slotAddFilesToShredder()
{
    if (isCindralRunning())
        return;
    // "*.*" is every file here, one without a dot too (D26); as a Qt filter
    // it would hide "Makefile", so the dialog matches "*" under that name.
    const QStringList paths = exactChosenPaths(
        QFileDialog::getOpenFileNames(this, tr("Select Files"), QStringLiteral("/"), tr("*.*") + QStringLiteral(" (*)"),
                                      nullptr, QFileDialog::HideNameFilterDetails));
    if (paths.isEmpty())
        return;
    if (!askToWipe(this, QStringLiteral("Do you want to wipe it?")))
        return;
    runCindralWipe([this, &paths] {
        // The paths wiped in order as wipePaths wipes them, each one's result
        // told apart: one that was not overwritten is never called burnt.
        QList<ShredItem> items;
        for (const QString& path : paths)
            items << ShredItem::picked(path);
        QStringList notOverwritten;
        shredder()->wipeItems(nullptr, items, 0, &notOverwritten);
        ProgressController::instance()->writeToLogNL();
        // What was not burnt first, so that a cut list keeps it.
        QStringList unburnt;
        QStringList burnt;
        for (const ShredItem& item : items) {
            const int left = item.stillThere() ? 1 : 0;
            const QStringList missed = notOverwritten.contains(item.path) ? QStringList{item.path} : QStringList();
            (left > 0 || !missed.isEmpty() ? unburnt : burnt)
                << burntText(QStringLiteral("File "), item.path, left, missed);
        }
        showCindralResults(unburnt + burnt);
    });
}

void MainWindow::slotAddDirToShredder()
{
    if (isCindralRunning())
        return;
    const QString chosen =
        QFileDialog::getExistingDirectory(this, tr("Select Directory"), QStringLiteral("/"),
                                          QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    const QStringList exact = chosen.isEmpty() ? QStringList() : exactChosenPaths({chosen});
    if (exact.isEmpty())
        return;
    const QString& folder = exact.first();
    // The contents first, hidden ones too, each folder after what it holds,
    // and the folder last, so that each folder is empty when its turn comes (D25).
    const QList<ShredItem> items = shredListOfFolder(folder);
    if (!askToWipe(this, QStringLiteral("Do you want to wipe it?")))
        return;
    runCindralWipe([this, &folder, &items] {
        QStringList notOverwritten;
        shredder()->wipeItems(nullptr, items, 0, &notOverwritten);
        ProgressController::instance()->writeToLogNL();
        showCindralResults({burntText(QStringLiteral("Folder "), folder, countStillThere(items), notOverwritten)});
    });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!isCindralRunning() && pickedKind(droppedPath(event->mimeData())) != DroppedKind::None)
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (isCindralRunning())
        return;
    const QString path = droppedPath(event->mimeData());
    const DroppedKind kind = pickedKind(path);
    if (kind == DroppedKind::None)
        return;
    event->acceptProposedAction();

    if (kind == DroppedKind::File) {
        if (!askToWipe(this,
                       QStringLiteral("Do you really want to burn (wipe) this file? You won't be able to recover it!")))
            return;
        runCindralWipe([this, &path] {
            const bool wiped = shredder()->wipePath(nullptr, path);
            ProgressController::instance()->writeToLogNL();
            const QString result = burntText(QStringLiteral("File "), path,
                                             ShredItem::picked(path).stillThere() ? 1 : 0,
                                             wiped ? QStringList() : QStringList{path});
            showCindralResults({result});
            showBurnt(this, result);
        });
        return;
    }

    const QList<ShredItem> items = shredListOfFolder(path);
    if (!askToWipe(this,
                   QStringLiteral("Do you really want to burn (wipe) this folder? You won't be able to recover it!")))
        return;
    runCindralWipe([this, &path, &items] {
        QStringList notOverwritten;
        shredder()->wipeItems(nullptr, items, 0, &notOverwritten);
        ProgressController::instance()->writeToLogNL();
        const QString result = burntText(QStringLiteral("Folder "), path, countStillThere(items), notOverwritten);
        showCindralResults({result});
        showBurnt(this, result);
    });
}
