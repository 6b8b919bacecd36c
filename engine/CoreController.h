#pragma once

// Everything that can be cleaned on this computer, found once. For now the
// least of it: the found browsers, which nothing finds yet; tests add their
// own. Discovery, drives, system items and applications come later.

#include <QString>

#include <memory>
#include <vector>

class WipeInternet;

class CoreController
{
public:
    // The one controller, created on the first call.
    static CoreController* instance();

    int browserCount() const { return int(m_browsers.size()); }
    // Null outside 0 .. browserCount - 1.
    WipeInternet* browser(int index) const;
    // Scans the items of a category again (2 system items, 3 applications);
    // nothing is found yet, so nothing is scanned.
    void rescan(int category);

    // Tests: adds a found browser by name (the controller owns it), or
    // forgets every one.
    WipeInternet* addBrowserForTest(const QString& name);
    void clearBrowsersForTest();

private:
    CoreController();
    ~CoreController();
    CoreController(const CoreController&) = delete;
    CoreController& operator=(const CoreController&) = delete;

    std::vector<std::unique_ptr<WipeInternet>> m_browsers;
};
