/*
 * Turns a folder of library files into registered plug-ins, one file at a time. A candidate has to
 * load, expose the plug-in interface and report the exact API version before it may touch the
 * context. A failed step ends in a record with its error, while success also keeps the loader in
 * the host.
 */
#include "app/frame/pluginhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QObject>
#include <QPluginLoader>

using namespace Qt::StringLiterals;

namespace ks::app {

PluginHost::PluginHost() = default;

// Defined here, where QPluginLoader is a complete type, because destroying the unique_ptr elements
// needs its destructor.
PluginHost::~PluginHost() = default;

QString pluginsFolder()
{
    return QCoreApplication::applicationDirPath() + u"/plugins"_s;
}

void loadPlugins(PluginHost& host, const QString& folder, PluginContext& context)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        // Judges by the file name's suffix alone, so a damaged library still reaches the loader
        // and gets an error record.
        if (!QLibrary::isLibrary(file.fileName()))
            continue;
        PluginInfo record;
        record.fileName = file.fileName();
        auto loader = std::make_unique<QPluginLoader>(file.absoluteFilePath());
        QObject* instance = loader->instance();
        if (!instance) {
            record.error = loader->errorString();
            host.plugins.push_back(std::move(record));
            continue;
        }
        // The cast goes by interface id and yields a pointer already adjusted to the Plugin part,
        // which a plain cast from QObject could not find.
        auto* plugin = static_cast<Plugin*>(instance->qt_metacast(pluginInterfaceId));
        if (!plugin) {
            record.error = u"not an Kestrine plugin"_s;
            loader->unload();
            host.plugins.push_back(std::move(record));
            continue;
        }
        const int version = plugin->apiVersion();
        if (version != pluginApiVersion) {
            record.error = u"incompatible plugin API version %1 (this app supports %2)"_s
                               .arg(version)
                               .arg(pluginApiVersion);
            // Unloading may destroy the plug-in object, so the version was copied out first and
            // plugin is not used again.
            loader->unload();
            host.plugins.push_back(std::move(record));
            continue;
        }
        plugin->registerContributions(context);
        record.loaded = true;
        record.metadata = plugin->info();
        host.plugins.push_back(std::move(record));
        host.loaders.push_back(std::move(loader));
    }
}

} // namespace ks::app
