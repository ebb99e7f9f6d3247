/*
 * Runs the plug-in loader against real libraries built for the tests. Each one is copied into the
 * plugins folder of a temporary directory, loadPlugins goes through that folder, and the test then
 * reads the two things it fills: the host's records, one for each library whether it loaded or
 * not, and the registry with what accepted plug-ins contributed.
 */
#include "app/frame/pluginhost.h"

#include "support/tempproject.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

// Copies the test libraries into a fresh plugins folder under the names given.
bool install(const test::TempDir& dir, const char* library, const QString& name)
{
    const QString source = QStringLiteral(KS_TEST_PLUGIN_LIBRARIES) + u'/'
                           + QString::fromUtf8(library);
    // QFile::copy neither creates the target folder nor overwrites a file, so plugins must exist
    // before the first call and each name can be used once.
    return QFile::copy(source, dir.filePath(u"plugins/"_s + name));
}

// Keeps the order of the records, so one comparison checks both which files were recorded and in
// what order.
QStringList fileNames(const PluginHost& host)
{
    QStringList names;
    for (const PluginInfo& info : host.plugins)
        names.append(info.fileName);
    return names;
}

TEST(PluginHost, LoadsAcceptedPluginsAndRecordsWhyOthersWereSkipped)
{
    test::TempDir dir;
    // A file that is no library gets no record at all, unlike a library that is refused.
    ASSERT_TRUE(dir.write(u"plugins/readme.txt"_s, "not a library"));
    // Names chosen so that folder order differs from the order of installation.
    ASSERT_TRUE(install(dir, KS_TEST_FUTURE_PLUGIN, u"libb_future.so"_s));
    ASSERT_TRUE(install(dir, KS_TEST_ACCEPTED_PLUGIN, u"libd_ember.so"_s));
    ASSERT_TRUE(install(dir, KS_TEST_FOREIGN_PLUGIN, u"liba_foreign.so"_s));
    ASSERT_TRUE(install(dir, KS_TEST_PLAIN_LIBRARY, u"libc_plain.so"_s));

    PluginHost host;
    ContributionRegistry registry;
    loadPlugins(host, dir.filePath(u"plugins"_s), registry);

    ASSERT_EQ(fileNames(host), (QStringList{u"liba_foreign.so"_s, u"libb_future.so"_s,
                                            u"libc_plain.so"_s, u"libd_ember.so"_s}));
    const std::vector<PluginInfo>& records = host.plugins;

    EXPECT_FALSE(records[0].loaded);
    EXPECT_EQ(records[0].error, u"not an Kestrine plugin"_s);
    // A plug-in with another interface is never asked for its details, so the metadata stays at
    // its defaults.
    EXPECT_EQ(records[0].metadata, PluginMetadata());

    EXPECT_FALSE(records[1].loaded);
    EXPECT_EQ(records[1].error, u"incompatible plugin API version 2 (this app supports 1)"_s);

    EXPECT_FALSE(records[2].loaded);
    EXPECT_FALSE(records[2].error.isEmpty()); // the loader's own reason

    EXPECT_TRUE(records[3].loaded);
    EXPECT_TRUE(records[3].error.isEmpty());
    EXPECT_EQ(records[3].metadata, (PluginMetadata{u"test.ember"_s, u"Ember"_s, u"1.4"_s,
                                                   u"Tester"_s, u"Warm colours"_s}));

    // Only the accepted plug-in contributed; its "Light" is kept but never listed.
    ASSERT_EQ(registry.themes().size(), 2u);
    EXPECT_EQ(registry.themes()[0].name, u"Ember"_s);
    EXPECT_EQ(registry.themes()[1].name, u"Light"_s);
    EXPECT_EQ(registry.promptCommands(),
              (std::vector<PromptCommand>{{u"Warm up"_s, u"Make the passage warmer."_s}}));
    const std::vector<Theme> themes = allThemes(registry);
    // Four built-in themes and Ember. The plug-in's "Light" would make six if it were listed, and
    // the next check shows that it did not replace the built-in one either.
    ASSERT_EQ(themes.size(), 5u);
    EXPECT_EQ(themes[0], lightTheme());
    EXPECT_EQ(themes[4].name, u"Ember"_s);
    EXPECT_EQ(findTheme(u"Ember"_s, registry).window, u"#201010"_s);
}

TEST(PluginHost, MissingOrEmptyFolderGivesNoRecords)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write(u"empty/readme.txt"_s, "no libraries here"));
    // An absent folder, a folder without libraries and a null path are all normal: no plug-ins, no
    // error records. Host and registry are made anew for each, so nothing carries over.
    for (const QString& folder :
         {dir.filePath(u"absent"_s), dir.filePath(u"empty"_s), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        PluginHost host;
        ContributionRegistry registry;
        loadPlugins(host, folder, registry);
        EXPECT_TRUE(host.plugins.empty());
        EXPECT_TRUE(registry.themes().empty());
    }
}

TEST(PluginHost, PluginsComeFromTheProgramsOwnFolder)
{
    // applicationDirPath needs a QCoreApplication, so the test program must have created one
    // before this runs.
    EXPECT_EQ(pluginsFolder(), QCoreApplication::applicationDirPath() + u"/plugins"_s);
}

} // namespace
} // namespace ks::app
