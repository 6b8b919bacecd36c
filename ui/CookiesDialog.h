#pragma once

#include <QDialog>

class QIcon;
class QLabel;
class QListWidget;
class QPushButton;

// The cookies that cookie cleaning of one browser must keep. One non-modal
// instance, owned by the main window.
//
// Minimal for now: the widgets under their form names and the operations the
// window uses to open it; listing the browser's cookies and saving the
// exclusions are still to come.
class CookiesDialog : public QDialog
{
    Q_OBJECT

public:
    CookiesDialog(QWidget* parent, Qt::WindowFlags flags);

    // The icon's 32 x 32 picture.
    void setIcon(const QIcon& icon);
    void clearList();
    void setBrowser(const QString& name) { browserName = name; }
    QString browser() const { return browserName; }
    // Makes line 0 current and shows the dialog without waiting.
    void showList();

    // The row callbacks of the cookie and bookmark queries (the sqlite3_exec
    // form), which the browser cleaners share: see SqlRowCallbacks.
    static int addFirefoxCookieRow(void* head, int count, char** values, char** names);
    static int addChromeCookieRow(void* head, int count, char** values, char** names);
    static int addBookmarkFkRow(void* head, int count, char** values, char** names);

    QLabel* widget_Icon = nullptr;
    QLabel* label = nullptr;
    QListWidget* listWidget_Cookies = nullptr;
    QPushButton* pushButton_OK = nullptr;

private:
    QString browserName;
};
