#pragma once

// Application plug-ins of the test's making: each detector reads what it
// finds from a table the test owns and may change between scans.

#include "engine/CoreController.h"
#include "engine/KnownAppPlugin.h"

#include <QString>
#include <QStringList>

#include <map>

namespace qortest {

// What a plug-in's detector finds: that many entries, and its program or not.
struct Findings
{
    int entries;
    bool installed;
};
using FakeApps = std::map<QString, Findings>;

// A known application whose detector reads its findings from the test's
// table, each time it runs; its cleaner is the real one.
class FakeApp : public KnownAppPlugin
{
public:
    FakeApp(const QString& name, const FakeApps* fakes, int* loads)
        : KnownAppPlugin(name), m_fakes(fakes), m_loads(loads)
    {}

    void load() override
    {
        if (isLoaded())
            return;
        setLoaded();
        ++*m_loads;
        clearEntries();
        const Findings fake = m_fakes->at(name());
        for (int i = 0; i < fake.entries; ++i)
            addEntry(QStringLiteral("C:\\%1\\%2.txt").arg(name()).arg(i));
        if (fake.installed)
            setInstalled();
    }

private:
    const FakeApps* m_fakes;
    int* m_loads;
};

// The next discovery offers the plug-ins `fakes` names as it names them at
// that time; both tables must outlive the discovery. Undo with
// CoreController::setApplicationSourceForTest(nullptr, nullptr).
inline void useFakeApps(const FakeApps* fakes, int* loads)
{
    CoreController::setApplicationSourceForTest(
        [fakes] {
            QStringList names;
            for (const auto& [name, fake] : *fakes)
                names << name;
            return names;
        },
        [fakes, loads](const QString& name) -> AppPlugin* { return new FakeApp(name, fakes, loads); });
}

}  // namespace qortest
