#pragma once

// One known desktop application as the Applications category offers it: its
// display name, the traces its detector found, its program's icon and
// whether its program is installed. The detector runs on the first entries()
// and again after resetLoaded(); KnownAppPlugin supplies the detectors and
// cleaners. Detectors, icons and the icon provider are GUI-thread business
// (D18).

#include <QIcon>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {
class RegistrySettings;
}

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
    // The program's icon; a null one is first replaced by the generic
    // application icon ":/icons/misc/res/icon_unknownapp.png".
    QIcon* icon();
    // Takes ownership of icon (null is a null icon) and frees the previous one.
    void setIcon(QIcon* icon);
    bool isInstalled() const { return m_installed; }
    // Whether the user may tick the plug-in: its program is there or it left
    // traces. Runs the detector first, which also finds the program.
    bool isAvailable() { return !entries()->isEmpty() || isInstalled(); }
    // The program is gone and its traces remain (detector first, likewise).
    bool onlyTracesRemain() { return !entries()->isEmpty() && !isInstalled(); }
    bool isLoaded() const { return m_loaded; }
    void resetLoaded() { m_loaded = false; }
    void addEntry(const QString& text) { m_entries << text; }

    // The program lookup: path is empty, a full path in Windows form (or a
    // host path), or a bare program file name looked up under App Paths.
    // Sets installed when the program file exists; returns a new icon (null
    // when nothing was found), which the caller hands to setIcon.
    QIcon* setIconFromExe(const QString& path);

    // A registry key given as "HKEY_CURRENT_USER\..." or
    // "HKEY_LOCAL_MACHINE\..." (those spellings only): a settings view of it
    // when the key exists and opens for reading, else null.
    static std::unique_ptr<platform::RegistrySettings> openRegistryPath(const QString& keyPath);
    // The value's data as text; empty when the key or the value is missing.
    static QString readRegistryString(const QString& keyPath, const QString& valueName);

protected:
    void setLoaded() { m_loaded = true; }
    void setInstalled() { m_installed = true; }
    void clearEntries() { m_entries.clear(); }

private:
    // The icon of a program path in Windows (or host) form; sets installed
    // when the file exists.
    QIcon* iconOfProgram(const QString& path);

    QString m_name;
    std::unique_ptr<QIcon> m_icon;
    bool m_loaded = false;
    bool m_installed = false;
    QStringList m_entries;
};
