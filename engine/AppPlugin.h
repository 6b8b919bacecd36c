#pragma once

// One known desktop application as the Applications category offers it: its
// display name, the traces its detector found and whether its program is
// installed. The detector runs on the first entries() and again after
// resetLoaded(); KnownAppPlugin supplies the detectors and cleaners.

#include <QString>
#include <QStringList>

class AppPlugin
{
public:
    explicit AppPlugin(const QString& name);
    virtual ~AppPlugin();
    AppPlugin(const AppPlugin&) = delete;
    AppPlugin& operator=(const AppPlugin&) = delete;

    // Runs the detector; the base only marks the plug-in loaded.
    virtual void load();

    QString name() const { return m_name; }
    // load(), then the plug-in's own list (valid while the plug-in lives; the
    // next detector run replaces its content).
    QStringList* entries();
    bool isInstalled() const { return m_installed; }
    bool isLoaded() const { return m_loaded; }
    void resetLoaded() { m_loaded = false; }
    void addEntry(const QString& text) { m_entries << text; }

protected:
    void setLoaded() { m_loaded = true; }
    void setInstalled() { m_installed = true; }
    void clearEntries() { m_entries.clear(); }

private:
    QString m_name;
    bool m_loaded = false;
    bool m_installed = false;
    QStringList m_entries;
};
