#pragma once

// The texts of the Info pane and of the mode tips, translated in the
// "ProgressController" context. They are shown as QTextEdit::setText shows a
// text: rich text when it starts like markup, else plain text whose "\n" are
// line feeds.

#include <QString>

namespace DescriptionTexts {

// "Current disk wiping settings" with the names of the free-space and files
// algorithms filled in, in one step: a name holding "%1" or "%2" stays as it
// stands.
QString freeSpace(const QString& spaceAlgorithm, const QString& filesAlgorithm);
// The overview of category 1..4 (internet, system, applications, wipe list);
// any other index gives anotherWipingContext(). Category 0's overview is
// freeSpace().
QString categoryOverview(int index);
// A browser's trace row by its row (the trace kind's BrowserTraceMask bit,
// 0 cookies .. 5 temporary internet files); the cookies text tells how to
// keep some cookies, except for "Opera" and "Safari", which cannot.
QString browserTrace(int row, const QString& browserName);
// A system item by its row in the fixed list of system items; an item that
// only an elevated administrator can clean says so unless `elevated`.
QString systemItem(int row, bool elevated);
// What a row without a text of its own shows.
QString anotherWipingContext();

// The Info pane after a mode radio button was clicked.
QString manualModeText();
QString sliderModeText();

// The tips dialog's title, and its text when ticking by hand leaves slider
// mode, when the manual and when the slider radio button is clicked.
QString tipsTitle();
QString switchToManualTip();
QString manualModeTip();
QString sliderModeTip();

}  // namespace DescriptionTexts
