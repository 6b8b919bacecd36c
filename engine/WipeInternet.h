#pragma once

// The cleaner of one found browser: the browser entry of the settings
// store's browser list at its index, its display name, type image and
// program's process names, and the was-running mark that the scheduler's
// browser-closing trigger keeps. The cleaning of the trace kinds comes with
// the browser cleaners; until then clean() removes nothing.

#include <QString>
#include <QStringList>

class WipingThread;

class WipeInternet
{
public:
    // Reads the entry with that index from the settings store's browser list
    // (none without a store or outside the list). An entry named exactly
    // (case-sensitive) "Internet Explorer", "Mozilla Firefox", "Google
    // Chrome", "Opera" or "Safari" gives that display name, its type image
    // and its one process name; any other name leaves all three empty.
    explicit WipeInternet(int browserIndex);
    virtual ~WipeInternet();
    WipeInternet(const WipeInternet&) = delete;
    WipeInternet& operator=(const WipeInternet&) = delete;

    QString name() const { return m_name; }
    // The file names of the browser's program ("firefox.exe").
    QStringList processNames() const { return m_processNames; }
    // The resource path of the browser-type image.
    QString typeIconPath() const { return m_typeIconPath; }
    // Set when the scheduler saw one of the process names running, cleared
    // when it saw them all gone; false at construction.
    bool wasRunning() const { return m_wasRunning; }
    void setWasRunning(bool running) { m_wasRunning = running; }
    // The index of its entry in the settings store's browser list.
    int browserIndex() const { return m_browserIndex; }

    // Cleans the trace kinds whose bits are set in `mask` (bit 0 cookies ..
    // bit 5 temporary internet files); `thread` is the running worker, or
    // null for a run without one. Always true.
    bool clean(WipingThread* thread, int mask);

private:
    QString m_name;
    QStringList m_processNames;
    QString m_typeIconPath;
    bool m_wasRunning = false;
    int m_browserIndex = 0;
};
