#include "engine/AppPlugin.h"

AppPlugin::AppPlugin(const QString& name) : m_name(name) {}

AppPlugin::~AppPlugin() = default;

void AppPlugin::load()
{
    m_loaded = true;
}

QStringList* AppPlugin::entries()
{
    load();
    return &m_entries;
}
