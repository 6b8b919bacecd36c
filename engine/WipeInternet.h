#pragma once

// The cleaner of one found browser. For now only what the scheduler's
// browser-closing trigger reads of it: its display name, its program's
// process names and the was-running mark; the cleaning itself comes with the
// browser cleaners.

#include <QString>
#include <QStringList>

class WipeInternet
{
public:
    // `name` is one of the five known browser names ("Internet Explorer",
    // "Mozilla Firefox", "Google Chrome", "Opera", "Safari"); any other name
    // gives an object with an empty name and no process names.
    explicit WipeInternet(const QString& name);
    virtual ~WipeInternet();

    QString name() const { return m_name; }
    // The file names of the browser's program ("firefox.exe").
    QStringList processNames() const { return m_processNames; }
    // Set when the scheduler saw one of the process names running, cleared
    // when it saw them all gone; false at construction.
    bool wasRunning() const { return m_wasRunning; }
    void setWasRunning(bool running) { m_wasRunning = running; }

private:
    QString m_name;
    QStringList m_processNames;
    bool m_wasRunning = false;
};
