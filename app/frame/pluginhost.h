#pragma once
// Loading the plug-ins of the program's plugins folder, once, while the main window is
// built. Every library file found leaves a record for the Plugins page, loaded or not.

#include "app/frame/plugin.h"

#include <QString>

#include <memory>
#include <vector>

class QPluginLoader;

namespace ks::app {

struct PluginInfo
{
    QString fileName; // without folder
    bool loaded = false; // accepted and registered
    PluginMetadata metadata; // what info() returned; empty when not loaded
    QString error; // why the library was skipped; empty when loaded
};

// The records of one loading pass and the loaders that keep accepted libraries loaded.
// Deleting a loader does not unload its library, so accepted plug-ins stay in memory until
// the process ends.
class PluginHost
{
public:
    PluginHost();
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    std::vector<PluginInfo> plugins; // one per library file, in folder order
    std::vector<std::unique_ptr<QPluginLoader>> loaders; // of the accepted plug-ins
};

// The only folder plug-ins are loaded from: "plugins" beside the program.
QString pluginsFolder();

// Loads every library of the folder, in name order, and lets each accepted plug-in register
// into the context. Files that are no library are skipped without a record; a missing
// folder gives no records. Failures never stop the loading of the other files.
void loadPlugins(PluginHost& host, const QString& folder, PluginContext& context);

} // namespace ks::app
