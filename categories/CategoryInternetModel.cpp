#include "categories/CategoryInternetModel.h"

#include "engine/CoreController.h"
#include "engine/WipeInternet.h"

#include <QIcon>
#include <QStandardItemModel>

namespace {

constexpr int kTraceKinds = 6;
constexpr int kOpensCookiesRole = Qt::UserRole + 1;

const char kFallbackIcon[] = ":/icons/types/res/icon_types_firefox.png";
const char kTraceIcon[] = ":/icons/subtypes/res/icon_subtypes_all.png";
const char kTuneIcon[] = ":/icons/subtypes/res/icon_subtypes_cookies.png";

// Opera and Safari keep no cookie-exclusion list, so their "Cookies" rows
// have nothing to tune.
bool hasCookieExclusions(const WipeInternet* browser)
{
    const QString type = browser ? browser->typeIconPath() : QString();
    return type != QLatin1String(":/icons/types/res/icon_types_opera.png") &&
           type != QLatin1String(":/icons/types/res/icon_types_safari.png");
}


QStandardItem* readOnlyItem(const QString& text, bool enabled)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    item->setEnabled(enabled);
    return item;
}

// A check box a click turns on and off. Partly checked is only ever shown,
// never a click's stop: the run cleans fully checked rows alone, so a click
// that left a row partly checked would clean nothing.
QStandardItem* tickableItem(const QString& text, bool enabled)
{
    QStandardItem* item = readOnlyItem(text, enabled);
    item->setCheckable(true);
    item->setCheckState(Qt::Unchecked);
    return item;
}

}  // namespace

CategoryInternetModel::~CategoryInternetModel()
{
    delete model;
}

void CategoryInternetModel::addBrowserRow(QStandardItemModel* model, int row, const QString& name, const QIcon& icon,
                                          bool enabled)
{
    QStandardItem* item = tickableItem(name, enabled);
    item->setIcon(icon.isNull() ? QIcon(QString::fromLatin1(kFallbackIcon)) : icon);
    model->setItem(row, 0, item);
    // An empty cell of the model would be editable.
    model->setItem(row, 1, readOnlyItem(QString(), enabled));
}

void CategoryInternetModel::addTraceRows(QStandardItemModel* model, int row, const QStringList& traceNames,
                                         bool enabled, const WipeInternet* browser)
{
    QStandardItem* parent = model->item(row, 0);
    if (!parent)
        return;
    const QIcon traceIcon(QString::fromLatin1(kTraceIcon));
    for (int k = 0; k < traceNames.size(); ++k) {
        QStandardItem* trace = tickableItem(traceNames.at(k), enabled);
        trace->setIcon(traceIcon);
        parent->setChild(k, 0, trace);
        QStandardItem* tune = readOnlyItem(QString(), enabled);
        if (traceNames.at(k) == QLatin1String("Cookies") && hasCookieExclusions(browser)) {
            tune->setIcon(QIcon(QString::fromLatin1(kTuneIcon)));
            tune->setData(true, kOpensCookiesRole);
        }
        parent->setChild(k, 1, tune);
    }
}

void CategoryInternetModel::buildModel()
{
    delete model;
    const CoreController* core = CoreController::instance();
    const int count = core->browserCount();
    model = new QStandardItemModel(count, 2);
    model->setObjectName(QStringLiteral("CategoryInternetModel"));

    // Sorting puts these in the order of the trace mask's bits.
    const QStringList traceNames = {QStringLiteral("Temporary Internet Files"),
                                    QStringLiteral("Cookies"),
                                    QStringLiteral("History"),
                                    QStringLiteral("Entered Site Addresses"),
                                    QStringLiteral("Form data and Passwords"),
                                    QStringLiteral("Download History")};
    int row = 0;
    for (int b = 0; b < count; ++b) {
        const WipeInternet* browser = core->browser(b);
        if (!browser || browser->name().isEmpty())
            continue;
        addBrowserRow(model, row, browser->name(), browser->icon(), true);
        QStandardItem* parent = model->item(row, 0);
        parent->setRowCount(kTraceKinds);
        parent->setColumnCount(2);
        addTraceRows(model, row, traceNames, true, browser);
        ++row;
    }
    // These two headers are not translated.
    model->setHorizontalHeaderLabels({QStringLiteral("Items to burn"), QStringLiteral("Tune")});
    // Rows left empty have no items and sort after the others.
    model->sort(0, Qt::AscendingOrder);
}
