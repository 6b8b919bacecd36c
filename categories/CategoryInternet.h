#pragma once

#include "categories/Category.h"
#include "categories/CategoryInternetModel.h"
#include "categories/CateroryInternetView.h"

#include <QSet>
#include <QString>

class WipeInternet;
class WipingThread;
struct RunSnapshot;
struct WipeOptions;

// Category 1 of a task, internet activity: a row per browser with a child row
// per trace kind; child k of a browser numbered b is bit 6 b + k of
// "Task<n>StateInet", the browser numbered by its name.
class CategoryInternet : public CateroryInternetView, public CategoryInternetModel, public Category
{
public:
    CategoryInternet();

    // Builds the model when missing, shows it in the category tree and loads
    // the current task's ticks.
    void show();
    // The category's part of a run; it reads only the snapshot. Every found
    // browser is cleaned, in discovery order, with the kinds ticked under
    // the rows of its name (none ticked: mask 0); a stop ends the loop after
    // the browser being cleaned. True.
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // The ticks of the model under "<prefix>StateInet"; nothing without a model.
    void saveStates(const QString& prefix);
    // Reads "Task<taskNumber>StateInet" once and ticks the rows (task 0 or 1).
    void loadStates(int taskNumber);

protected:
    // One browser's part of a run: WipeInternet::clean. Tests count the
    // calls here.
    virtual void cleanBrowser(WipeInternet& browser, WipingThread* thread, int mask, const WipeOptions& options);

private:
    // The running browsers this run has told of: each once, however many
    // entries it has (one per Firefox profile).
    QSet<QString> m_toldRunning;
};
