// A plug-in the program accepts: it adds a new theme, a theme under a built-in name and a
// prompt command.

#include "app/frame/plugin.h"

#include <QObject>

using namespace Qt::StringLiterals;

class AcceptedPlugin : public QObject, public ks::app::Plugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KS_PLUGIN_IID)
    Q_INTERFACES(ks::app::Plugin)

public:
    // Must equal the version the program supports; the plug-in that returns 2 is refused.
    int apiVersion() const override { return 1; }
    ks::app::PluginMetadata info() const override
    {
        return {u"test.ember"_s, u"Ember"_s, u"1.4"_s, u"Tester"_s, u"Warm colours"_s};
    }
    void registerContributions(ks::app::PluginContext& context) override
    {
        // Strings made with _s point at characters inside this library, and copies share them, so
        // they are valid only while the library stays loaded.
        context.addTheme({u"Ember"_s, true, u"#201010"_s, u"#ffeedd"_s, u"#180c0c"_s,
                          u"#ffeedd"_s, u"#301818"_s, u"#ffeedd"_s, u"#c04020"_s,
                          u"#ffffff"_s, u"#ff9060"_s});
        // One colour throughout, so that it cannot be mistaken for the built-in theme of that
        // name.
        context.addTheme({u"Light"_s, false, u"#000001"_s, u"#000001"_s, u"#000001"_s,
                          u"#000001"_s, u"#000001"_s, u"#000001"_s, u"#000001"_s,
                          u"#000001"_s, u"#000001"_s});
        context.addPromptCommand({u"Warm up"_s, u"Make the passage warmer."_s});
    }
};

#include "acceptedplugin.moc"
