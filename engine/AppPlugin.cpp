#include "engine/AppPlugin.h"

#include "platform/RegistrySettings.h"

AppPlugin::AppPlugin(const QString& name) : m_name(name), m_icon(std::make_unique<QIcon>()) {}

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

QIcon* AppPlugin::icon()
{
    if (m_icon->isNull())
        *m_icon = QIcon(QStringLiteral(":/icons/misc/res/icon_unknownapp.png"));
    return m_icon.get();
}

void AppPlugin::setIcon(QIcon* icon)
{
    m_icon.reset(icon ? icon : new QIcon);
}

QIcon* AppPlugin::setIconFromExe(const QString&)
{
    return new QIcon;
}

std::unique_ptr<platform::RegistrySettings> AppPlugin::openRegistryPath(const QString&)
{
    return nullptr;
}

QString AppPlugin::readRegistryString(const QString&, const QString&)
{
    return QString();
}
