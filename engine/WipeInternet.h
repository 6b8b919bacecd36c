#pragma once

// The cleaner of one found browser: the browser entry of the settings
// store's browser list at its index, its display name, type image and
// program's process names, the was-running mark that the scheduler's
// browser-closing trigger keeps, and the cleaning of its six trace kinds
// (BrowserTraces.h).

#include "engine/wipe/WipeOptions.h"

#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>

class QAbstractFileIconProvider;
class WipingThread;

class WipeInternet
{
public:
    // Reads the entry with that index from the settings store's browser list
    // (none without a store or outside the list). An entry named exactly
    // (case-sensitive) "Internet Explorer", "Mozilla Firefox", "Google
    // Chrome", "Opera" or "Safari" gives that display name, its type image
    // and its process names; any other name leaves all three empty. The
    // program icon is taken when the entry's program path, in lower case,
    // ends with ".exe"; a Firefox or Chrome of the Linux desktop (an entry
    // with a host path) shows its desktop theme's icon, else the type image.
    explicit WipeInternet(int browserIndex);
    virtual ~WipeInternet();
    WipeInternet(const WipeInternet&) = delete;
    WipeInternet& operator=(const WipeInternet&) = delete;

    QString name() const { return m_name; }
    // The file names of the browser's program: the Windows one
    // ("firefox.exe", which the scheduler also matches without ".exe"), and
    // the Linux desktop's where it differs ("firefox-esr").
    QStringList processNames() const { return m_processNames; }
    // The resource path of the browser-type image.
    QString typeIconPath() const { return m_typeIconPath; }
    // The icon the platform gives for the browser's program file; a null
    // icon when the program path names no file ending with ".exe" and is
    // no desktop browser's host path.
    const QIcon& icon() const { return m_icon; }
    // Whether one of the process names is among `runningNames` (the file
    // names of running programs): equal ignoring case, or equal to it
    // without its ".exe" (the name a Linux program has).
    bool runsAmong(const QStringList& runningNames) const;
    // Set when the scheduler saw one of the process names running, cleared
    // when it saw them all gone; false at construction.
    bool wasRunning() const { return m_wasRunning; }
    void setWasRunning(bool running) { m_wasRunning = running; }
    // The index of its entry in the settings store's browser list.
    int browserIndex() const { return m_browserIndex; }

    // Cleans the trace kinds whose bits are set in `mask` (bit 0 cookies ..
    // bit 5 temporary internet files), in bit order, each only while no stop
    // is asked; `thread` is the running worker, or null for a run without
    // one. Files are wiped with `options` while wipeBeforeDelete is set.
    // Always true.
    //
    // A browser that runs is left alone (D63): nothing on Linux keeps its
    // files from changing under it, and it does not survive that. When one
    // of its programs runs (the layer's process list), no kind runs and the
    // log says "not removed: <browser> is running (close it first)"
    // instead, once per run: `toldRunning` holds the browsers a run has
    // told of so far (null: this call is the run).
    bool clean(WipingThread* thread, int mask, const WipeOptions& options = WipeOptions(),
               QSet<QString>* toldRunning = nullptr);

    // The kind's line: the verb (by browser and kind; "Wiping" or "Deleting"
    // by wipeBeforeDelete where both serve), the kind's name and the browser
    // in parentheses: "Deleting Cookies (Opera)". Empty for another browser
    // name or a bit outside 0 to 5.
    static QString kindMessage(const QString& browserName, int bit);
    // "Cookies", "Download History", "Entered Site Addresses History", "Form
    // Data and Passwords", "History", "Temporary Internet Files".
    static QString kindName(int bit);

    // Tests stand in for the platform's file icons (null gives them back);
    // objects built afterwards take their icon from it.
    static void setIconProviderForTest(const QAbstractFileIconProvider* provider);

private:
    QString m_name;
    QStringList m_processNames;
    QString m_typeIconPath;
    bool m_wasRunning = false;
    QIcon m_icon;
    int m_browserIndex = 0;
};
