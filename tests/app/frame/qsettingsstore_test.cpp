/*
 * Checks a store of texts by key that sits on the application's QSettings, and the reading of
 * on/off settings through it. Stores are built without arguments, so several of them, and plain
 * QSettings objects, meet in the same settings place within a test. QSettings objects of one
 * process share their state in memory, so the restart tests call test::rereadSettingsFileAsANewRun
 * between two stores to make the later one depend on the file. The last test uses an in-memory
 * store instead, since settingFlag works on either.
 */
#include "app/frame/qsettingsstore.h"

#include "support/memorysettings.h"
#include "support/settingsfile.h"

#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

TEST(QSettingsStore, TellsAnAbsentKeyFromAnEmptyText)
{
    QSettingsStore store;
    EXPECT_EQ(store.value(u"general/reopenLast"), std::nullopt);
    EXPECT_FALSE(store.contains(u"general/reopenLast"));

    // A null QString still creates the key, so value returns an optional that holds an empty text
    // and not nullopt.
    store.setValue(u"manuscript/penName", QString());
    EXPECT_EQ(store.value(u"manuscript/penName"), std::optional<QString>(QString()));
    EXPECT_TRUE(store.contains(u"manuscript/penName"));

    // A second write replaces the whole text: after /a|/b and then /c the value is /c, with
    // nothing appended.
    store.setValue(u"recentProjects", u"/a|/b"_s);
    store.setValue(u"recentProjects", u"/c"_s);
    EXPECT_EQ(store.value(u"recentProjects"), u"/c"_s);
}

TEST(QSettingsStore, SharesThePlatformStoreOfTheApplication)
{
    {
        QSettingsStore store;
        store.setValue(u"appearance/theme", u"Sepia"_s);
    }
    EXPECT_EQ(QSettings().value(u"appearance/theme"_s).toString(), u"Sepia"_s);

    // Values written past the interface read back as their text.
    QSettings direct;
    direct.setValue(u"onboarding/welcomed"_s, true);
    direct.setValue(u"a11y/uiFontScale"_s, 1.5);
    direct.sync();
    QSettingsStore store;
    EXPECT_EQ(store.value(u"onboarding/welcomed"), u"true"_s);
    EXPECT_EQ(store.value(u"a11y/uiFontScale"), u"1.5"_s);
}

TEST(QSettingsStore, RemovingAGroupRemovesEveryKeyBelowIt)
{
    QSettingsStore store;
    store.setValue(u"shortcuts/file.open", u"Ctrl+O"_s);
    store.setValue(u"shortcuts/file.save", u"Ctrl+S"_s);
    store.setValue(u"toolbars/codex/a0", u"0"_s);

    // Removing an absent key must leave its neighbours in the same group alone.
    store.remove(u"shortcuts/file.missing");
    EXPECT_TRUE(store.contains(u"shortcuts/file.open"));

    store.remove(u"shortcuts/file.open");
    EXPECT_FALSE(store.contains(u"shortcuts/file.open"));
    EXPECT_TRUE(store.contains(u"shortcuts/file.save"));

    // No value was stored under the group name itself; removing it takes file.save along, while
    // the key under toolbars stays.
    store.remove(u"shortcuts");
    EXPECT_FALSE(store.contains(u"shortcuts/file.save"));
    EXPECT_EQ(store.value(u"toolbars/codex/a0"), u"0"_s);
}

// Two stores over one file, as two runs of the program: what the first wrote and synced is
// what the second reads from the file. Qt's INI files write a group named "general" as
// "[%General]" and read it back as "General", so this is where a key can silently go missing.
TEST(QSettingsStore, EveryGroupSurvivesARestart)
{
    // recentProjects has no group, and QSettings puts such keys in the General section of an INI
    // file, so they must stay apart from the group named general.
    const QStringList keys{u"general/reopenLast"_s,      u"general/autoUpdateCheck"_s,
                           u"general/lastUpdateCheck"_s, u"general/updateServer"_s,
                           u"appearance/theme"_s,        u"recentProjects"_s};
    {
        QSettingsStore first;
        for (const QString& key : keys)
            first.setValue(key, key + u" value"_s);
    }
    // Without this step the second store could be answered from memory, and a key lost in the file
    // would go unnoticed.
    ASSERT_TRUE(test::rereadSettingsFileAsANewRun());
    {
        QSettingsStore second;
        for (const QString& key : keys) {
            EXPECT_TRUE(second.contains(key)) << key.toStdString();
            EXPECT_EQ(second.value(key), key + u" value"_s) << key.toStdString();
        }
        // These keys came from the file, so a store that finds a key under one spelling but
        // changes it under another is caught by the third run.
        second.remove(u"general/autoUpdateCheck");
        second.setValue(u"general/reopenLast", u"true"_s);
    }
    ASSERT_TRUE(test::rereadSettingsFileAsANewRun());
    QSettingsStore third;
    EXPECT_FALSE(third.contains(u"general/autoUpdateCheck"));
    EXPECT_EQ(third.value(u"general/reopenLast"), u"true"_s);
    third.remove(u"general");
    EXPECT_FALSE(third.contains(u"general/reopenLast"));
    EXPECT_EQ(third.value(u"appearance/theme"), u"appearance/theme value"_s);
}

// Where an earlier version wrote its general settings, the store still finds them.
TEST(QSettingsStore, ReadsTheGeneralGroupAsEarlierVersionsWroteIt)
{
    {
        QSettings earlier;
        // Written through QSettings directly, so the store has no part in how the group is
        // spelled.
        earlier.setValue(u"general/reopenLast"_s, u"false"_s);
        earlier.setValue(u"general/autoUpdateCheck"_s, u"false"_s);
    }
    ASSERT_TRUE(test::rereadSettingsFileAsANewRun());
    QSettingsStore store;
    EXPECT_EQ(store.value(u"general/reopenLast"), u"false"_s);
    // The default is true, so a false result proves the stored text was found.
    EXPECT_FALSE(settingFlag(store, u"general/autoUpdateCheck", true));
}

TEST(SettingFlag, OnlyTheExactOppositeOfTheDefaultTurnsASettingOver)
{
    struct Case
    {
        const char* name;
        std::optional<QString> stored;
        bool defaultOn;
        bool expected;
    };
    // Only the text false beats a default of true, and only true beats a default of false. Other
    // texts leave the default: 0 with a default of true stays true.
    const std::vector<Case> cases = {
        {"absent, on by default", std::nullopt, true, true},
        {"false turns it off", u"false"_s, true, false},
        {"False with a capital keeps it on", u"False"_s, true, true},
        {"0 keeps it on", u"0"_s, true, true},
        {"empty keeps it on", QString(), true, true},
        {"absent, off by default", std::nullopt, false, false},
        {"true turns it on", u"true"_s, false, true},
        {"TRUE keeps it off", u"TRUE"_s, false, false},
        {"1 keeps it off", u"1"_s, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MemorySettings store;
        if (c.stored)
            store.setValue(u"general/reopenLast", *c.stored);
        EXPECT_EQ(settingFlag(store, u"general/reopenLast", c.defaultOn), c.expected);
    }
}

} // namespace
} // namespace ks::app
