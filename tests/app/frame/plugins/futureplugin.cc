// A plug-in written for a newer plug-in API: it must not get to register anything.

#include "app/frame/plugin.h"

#include <QObject>

using namespace Qt::StringLiterals;

class FuturePlugin : public QObject, public ks::app::Plugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KS_PLUGIN_IID)
    Q_INTERFACES(ks::app::Plugin)

public:
    int apiVersion() const override { return 2; }
    ks::app::PluginMetadata info() const override
    {
        return {u"test.future"_s, u"Future"_s, u"9.0"_s, {}, {}};
    }
    void registerContributions(ks::app::PluginContext& context) override
    {
        context.addTheme({u"Future"_s, false, {}, {}, {}, {}, {}, {}, {}, {}, {}});
        context.addPromptCommand({u"Future"_s, u"From the future."_s});
    }
};

#include "futureplugin.moc"
