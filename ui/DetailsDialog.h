#pragma once

#include <QDialog>

class QIcon;
class QLabel;
class QListWidget;
class QPushButton;

// The entries found for one item of the category tree: its icon, its name and
// one plain line per entry. One non-modal instance, owned by the main window.
//
// Minimal for now: the widgets under their form names and the operations the
// window uses; the Designer form is still to come.
class DetailsDialog : public QDialog
{
    Q_OBJECT

public:
    DetailsDialog(QWidget* parent, Qt::WindowFlags flags);

    // The icon's 32 x 32 picture.
    void setIcon(const QIcon& icon);
    void clearList();
    // Makes line 0 current and shows the dialog without waiting.
    void showList();
    void addItem(const QString& text);

    QLabel* widget_Icon = nullptr;
    QLabel* label = nullptr;  // the caption
    QListWidget* listWidget_Details = nullptr;
    QPushButton* pushButton_OK = nullptr;
};
