#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

// A hint with a "Don't show again" box. Each caller sets the title line and
// the text, runs it modally, stores showAgain() into its tip flag when the
// dialog was accepted, and deletes it.
//
// Minimal for now: the widgets under their form names and their behaviour;
// the Designer form with its fonts and colours is still to come.
class TipsDialog : public QDialog
{
    Q_OBJECT

public:
    TipsDialog(QWidget* parent, Qt::WindowFlags flags);

    // False when "Don't show again" is ticked.
    bool showAgain() const;

    QLabel* label = nullptr;              // the title line
    QTextBrowser* textBrowser = nullptr;  // the tip, rich text
    QCheckBox* checkBox = nullptr;        // "Don't show again"
    QPushButton* pushButton = nullptr;    // "Ok": accepts
};
