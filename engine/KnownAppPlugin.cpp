#include "engine/KnownAppPlugin.h"

namespace {

const QStringList& knownNames()
{
    static const QStringList names;
    return names;
}

}  // namespace

KnownAppPlugin::KnownAppPlugin(const QString& name) : AppPlugin(name)
{
    knownNames();
}

KnownAppPlugin::~KnownAppPlugin() = default;

void KnownAppPlugin::load()
{
    if (isLoaded())
        return;
    setLoaded();
}

bool KnownAppPlugin::clean(WipingThread*)
{
    return true;
}

int KnownAppPlugin::knownNameCount()
{
    return int(knownNames().size());
}

QString KnownAppPlugin::knownName(int index)
{
    return index >= 0 && index < knownNameCount() ? knownNames().at(index) : QString();
}
