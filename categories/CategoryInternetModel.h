#pragma once

#include <QString>
#include <QStringList>

class QIcon;
class QStandardItemModel;
class WipeInternet;

// The model part of the internet activity category: a row per found browser
// with six child rows, one per trace kind, built by buildModel and deleted
// with the category.
//
// Browser rows: column 0 the browser's name and icon and a check box, which
// a click turns on and off (partly checked only shows); column 1 empty.
// Trace rows: column 0 the kind's name and such a check box; column
// 1 empty, except on the "Cookies" row of a browser with a cookie-exclusion
// list (all but Opera and Safari), where it is the Tune cell (user role + 1
// true) that opens that list. Sorted by column 0 at every level, so child k
// of a browser row stands for bit k of the browser's trace mask. No cell is
// editable.
class CategoryInternetModel
{
public:
    CategoryInternetModel() = default;
    virtual ~CategoryInternetModel();
    CategoryInternetModel(const CategoryInternetModel&) = delete;
    CategoryInternetModel& operator=(const CategoryInternetModel&) = delete;

    // Replaces the model (and with it its ticks) with a new one: a row per
    // browser of the discovery controller that has a name. The rows of
    // browsers without one stay empty, after the others.
    void buildModel();

    // Column 0 of `row`: the browser's name and icon, unchecked; the items
    // are disabled when `enabled` is false.
    static void addBrowserRow(QStandardItemModel* model, int row, const QString& name, const QIcon& icon, bool enabled);
    // The children of browser row `row`, which has room for them, one per
    // name in the order given; the "Cookies" row gets the Tune cell unless
    // `browser` is Opera or Safari.
    static void addTraceRows(QStandardItemModel* model, int row, const QStringList& traceNames, bool enabled,
                             const WipeInternet* browser);

    // Null until built.
    QStandardItemModel* model = nullptr;
};
