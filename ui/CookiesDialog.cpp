/*
 * Builds one browser's cookie exclusion list from its cookie lines and saved exclusions, and
 * writes the ticked lines back on Ok. showEvent schedules slotContinueAfterShow, which turns away
 * re-entry and wraps fillList in a waiting title. m_filled is set only by a fill that read the
 * saved exclusions, and Ok saves nothing without it. The three static row callbacks only forward
 * to SqlRowCallbacks.
 */
#include "ui/CookiesDialog.h"

#include "core/IniFilePath.h"
#include "engine/CookieExclusions.h"
#include "engine/CookieListSources.h"
#include "engine/SqlRowCallbacks.h"

#include "platform/SystemFacts.h"

#include <QIcon>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QSet>
#include <QShowEvent>

// Empty unless a test sets it; fillList calls it only when it is set.
std::function<void(CookiesDialog*)> CookiesDialog::fillStartedHook;

namespace {

void appendLine(QListWidget* list, const QString& text, bool checked)
{
    // Passing the list inserts the item at its end, and the list owns it.
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

CookiesDialog::CookiesDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
}

void CookiesDialog::setIcon(const QIcon& icon)
{
    widget_Icon->setPixmap(icon.pixmap(32, 32, QIcon::Normal, QIcon::Off));
}

void CookiesDialog::clearList()
{
    listWidget_Cookies->clear();
    // Clearing drops the filled state, so Ok saves nothing until the next fill.
    m_filled = false;
}

void CookiesDialog::showList()
{
    listWidget_Cookies->setCurrentRow(0);
    if (!isVisible()) {
        show();
        return;
    }
    slotContinueAfterShow();
    // The fill replaced every row, so the current row is set again on the new lines.
    listWidget_Cookies->setCurrentRow(0);
}

void CookiesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show queues its own timer; the 200 ms let the empty dialog paint before the fill
    // blocks.
    platform::singleShot(200, this, SLOT(slotContinueAfterShow()));
}

void CookiesDialog::slotContinueAfterShow()
{
    // The warning's own event loop may let an earlier show's timer in.
    if (m_filling)
        return;
    m_filling = true;
    setWindowTitle(browserName + tr(" Cookies - Exclusions   (Please white while the list is being populated ...)"));
    fillList();
    m_filling = false;
}

void CookiesDialog::fillList()
{
    // A timer of an earlier show may come after a fill at once: the list is
    // the sources' as they are now, never twice.
    listWidget_Cookies->clear();
    m_filled = false;
    if (fillStartedHook)
        fillStartedHook(this);
    // An empty prefix leaves the list empty and m_filled false, so Ok then saves nothing.
    const QString prefix = cookieExclusionPrefix(browserName);
    CookieListing listing;
    if (!prefix.isEmpty()) {
        const CookieExclusions saved = CookieExclusions::read(prefix);
        listing = listCookieLines(browserName);
        for (const QString& line : listing.lines)
            appendLine(listWidget_Cookies, line, saved.keeps(line));
        // Exclusions no line shows stay saved unless the user unticks them.
        const QSet<QString> shown(listing.lines.cbegin(), listing.lines.cend());
        // Keeps a saved entry listed twice from giving two rows: with saved a, b, b and shown
        // lines {a}, only one row b is appended.
        QSet<QString> appended;
        for (const QString& entry : saved.entries()) {
            if (entry.isEmpty() || shown.contains(entry) || appended.contains(entry))
                continue;
            appended.insert(entry);
            appendLine(listWidget_Cookies, entry, true);
        }
        // Readable sources with an unreadable INI file leave m_filled false, and the INI path
        // heads the warning's list.
        if (saved.readable)
            m_filled = true;
        else
            listing.unreadable.prepend(iniFilePathToRead());
    }
    setWindowTitle(browserName + tr(" Cookies - Exclusions"));
    // The warning's event loop may run a pending show timer, which m_filling turns away until this
    // fill returns.
    if (!listing.unreadable.isEmpty()) {
        QMessageBox::warning(this, tr("Exclusions"),
                             tr("These sources could not be read; their saved exclusions are kept:") +
                                 QLatin1Char('\n') + listing.unreadable.join(QLatin1Char('\n')));
    }
}

void CookiesDialog::setAllChecked(bool checked)
{
    for (int row = 0; row < listWidget_Cookies->count(); ++row)
        listWidget_Cookies->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CookiesDialog::on_unselectAllButton_clicked()
{
    setAllChecked(false);
}

void CookiesDialog::on_selectAllButton_clicked()
{
    setAllChecked(true);
}

void CookiesDialog::on_pushButton_OK_clicked()
{
    const QString prefix = cookieExclusionPrefix(browserName);
    // Nothing is saved when the browser has no prefix or the last fill did not read the saved
    // exclusions.
    if (prefix.isEmpty() || !m_filled)
        return;
    QStringList ticked;
    for (int row = 0; row < listWidget_Cookies->count(); ++row) {
        const QListWidgetItem* item = listWidget_Cookies->item(row);
        if (item->checkState() == Qt::Checked)
            ticked << item->text();
    }
    // What cannot be kept is said, not dropped in silence.
    QStringList notSaved;
    QString whyNot;
    // A failed save is told with its reason; only a successful save goes on to report the ticked
    // lines that were left out.
    if (!CookieExclusions::save(prefix, ticked, &notSaved, &whyNot)) {
        QMessageBox::warning(this, tr("Exclusions"),
                             tr("The exclusions could not be saved in:") + QLatin1Char('\n') + iniFilePathToRead() +
                                 QStringLiteral("\n\n") + whyNot + QLatin1Char('.'));
    } else if (!notSaved.isEmpty()) {
        QMessageBox::warning(
            this, tr("Exclusions"),
            tr("These exclusions cannot be saved:") + QLatin1Char('\n') + notSaved.join(QLatin1Char('\n')));
    }
}

int CookiesDialog::addFirefoxCookieRow(void* head, int count, char** values, char** names)
{
    // The three callbacks forward their arguments unchanged and return SqlRowCallbacks' result to
    // sqlite3_exec.
    return SqlRowCallbacks::addFirefoxCookieRow(head, count, values, names);
}

int CookiesDialog::addChromeCookieRow(void* head, int count, char** values, char** names)
{
    return SqlRowCallbacks::addChromeCookieRow(head, count, values, names);
}

int CookiesDialog::addBookmarkFkRow(void* head, int count, char** values, char** names)
{
    return SqlRowCallbacks::addBookmarkFkRow(head, count, values, names);
}
