#pragma once
// The interface a plug-in library implements. A plug-in is a Qt plug-in whose root object
// derives from QObject and ks::app::Plugin, declares Q_INTERFACES(ks::app::Plugin) and
// Q_PLUGIN_METADATA(IID KS_PLUGIN_IID), and adds its contributions in registerContributions.
// This header must stay usable on its own: plug-ins compile against it without linking the
// program.

#include "app/frame/contributionregistry.h"

#include <QString>
#include <QtPlugin>

#define KS_PLUGIN_IID "net.fenwarden.kestrine.Plugin/1"

namespace ks::app {

// The plug-in API version this program accepts.
inline constexpr int pluginApiVersion = 1;
inline constexpr char pluginInterfaceId[] = KS_PLUGIN_IID;

struct PluginMetadata
{
    QString id;
    QString name;
    QString version;
    QString author;
    QString description;

    friend bool operator==(const PluginMetadata&, const PluginMetadata&) = default;
};

class Plugin
{
public:
    virtual ~Plugin() = default;
    // Must be pluginApiVersion; a plug-in of another version registers nothing.
    virtual int apiVersion() const = 0;
    virtual PluginMetadata info() const = 0;
    virtual void registerContributions(PluginContext& context) = 0;
};

} // namespace ks::app

Q_DECLARE_INTERFACE(ks::app::Plugin, KS_PLUGIN_IID)
