#pragma once

#include "ui_CookiesDialog.h"

#include <QDialog>
#include <QString>

#include <functional>

class QIcon;
class QShowEvent;

// The cookies that cookie cleaning of one browser must keep. One non-modal
// instance, owned by the main window, which opens it for a browser with
// setIcon, clearList, setBrowser and showList in that order.
//
// The list is filled 200 ms after the dialog is shown, so the empty dialog
// paints before the blocking fill: every cookie line the browser's sources
// give (CookieListSources), ticked where it equals a saved exclusion, then
// every saved exclusion no line equals, ticked, so that Ok keeps it (D22).
// Sources that exist but could not be read are told in one warning after
// the fill. Ok saves the ticked lines as the browser's exclusions; the close
// box and Esc save nothing.
class CookiesDialog : public QDialog, public Ui::CookiesDialogClass
{
    Q_OBJECT

public:
    CookiesDialog(QWidget* parent, Qt::WindowFlags flags);

    // The icon's 32 x 32 picture (normal, off).
    void setIcon(const QIcon& icon);
    void clearList();
    void setBrowser(const QString& name) { browserName = name; }
    QString browser() const { return browserName; }
    // Makes line 0 current and shows the dialog without waiting. Asked
    // while the dialog is already shown (for another browser), it fills the
    // list at once: no show event would come to fill it, and Ok would then
    // save the new browser's exclusions from an empty list.
    void showList();

    // The row callbacks of the cookie and bookmark queries (the sqlite3_exec
    // form), which the browser cleaners share: see SqlRowCallbacks.
    static int addFirefoxCookieRow(void* head, int count, char** values, char** names);
    static int addChromeCookieRow(void* head, int count, char** values, char** names);
    static int addBookmarkFkRow(void* head, int count, char** values, char** names);

    // Tests only: called at the start of each fill, while the waiting title
    // is shown.
    static std::function<void(CookiesDialog*)> fillStartedHook;

public slots:
    // Fills the list under the waiting title, then sets the final one.
    void slotContinueAfterShow();
    void on_unselectAllButton_clicked();
    void on_selectAllButton_clicked();
    // Runs after the form's accept() has hidden the dialog. A list that
    // could not be saved, or ticked lines the file cannot hold, are told in
    // a warning.
    void on_pushButton_OK_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
    void setAllChecked(bool checked);

    QString browserName;
    // Ok saves only a list that was filled with the saved exclusions read:
    // before the fill, or with an INI file that could not be read, it would
    // drop exclusions the user never saw.
    bool m_filled = false;
    bool m_filling = false;
};
