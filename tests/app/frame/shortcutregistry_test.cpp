/*
 * Checks a registry that ties command ids to the shortcuts of QActions and keeps the user's
 * changes as texts under shortcuts/ plus the id. Registration takes the stored override, or else
 * the default, and applies it to the action; later changes go to the store and the action
 * together. The fixture gives each test its own in-memory store, shared with the registry by
 * pointer, so a test can prepare overrides before registering and inspect them afterwards.
 */
#include "app/frame/shortcutregistry.h"

#include "support/memorysettings.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

// Reads the text as portable, not native, so Ctrl+O gives the same sequence whatever the language
// of the machine; the registry writes its overrides in this form too.
QKeySequence keys(const char* text)
{
    return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText);
}

class ShortcutRegistryTest : public testing::Test
{
protected:
    // Declared before the registry, which takes its address: members are destroyed in reverse
    // order, so the store outlives the registry.
    test::MemorySettings settings;
    ShortcutRegistry registry{&settings};
    QAction open;
    QAction save;
    QAction find;
};

TEST_F(ShortcutRegistryTest, RegistrationAppliesTheStoredOverrideOrTheDefault)
{
    settings.setValue(u"shortcuts/file.save", u"Ctrl+Shift+S"_s);
    // An empty text is an override that unbinds the command, unlike an absent key: edit.find ends
    // up without keys although its default is Ctrl+F.
    settings.setValue(u"shortcuts/edit.find", QString());
    registry.registerAction(u"file.open"_s, u"Open"_s, &open, keys("Ctrl+O"));
    registry.registerAction(u"file.save"_s, u"Save"_s, &save, keys("Ctrl+S"));
    registry.registerAction(u"edit.find"_s, u"Find"_s, &find, keys("Ctrl+F"));
    // A command may have no action at all; it is still listed with its keys.
    registry.registerAction(u"view.none"_s, u"No action"_s, nullptr, keys("F9"));

    EXPECT_EQ(open.shortcut(), keys("Ctrl+O"));
    EXPECT_EQ(save.shortcut(), keys("Ctrl+Shift+S"));
    EXPECT_TRUE(find.shortcut().isEmpty());

    // An entry holds id, name, current keys and default keys, and the list follows the order of
    // registration.
    const std::vector<ShortcutEntry> expected = {
        {u"file.open"_s, u"Open"_s, keys("Ctrl+O"), keys("Ctrl+O")},
        {u"file.save"_s, u"Save"_s, keys("Ctrl+Shift+S"), keys("Ctrl+S")},
        {u"edit.find"_s, u"Find"_s, QKeySequence(), keys("Ctrl+F")},
        {u"view.none"_s, u"No action"_s, keys("F9"), keys("F9")},
    };
    EXPECT_EQ(registry.entries(), expected);
}

TEST_F(ShortcutRegistryTest, RebindingStoresPortableTextAndResetRestoresTheDefault)
{
    registry.registerAction(u"file.open"_s, u"Open"_s, &open, keys("Ctrl+O"));
    registry.registerAction(u"file.save"_s, u"Save"_s, &save, keys("Ctrl+S"));

    registry.setShortcut(u"file.open"_s, keys("Ctrl+Shift+F"));
    // Unbinding stores an empty text and does not remove the key, because an absent key means the
    // default, here Ctrl+S.
    registry.setShortcut(u"file.save"_s, QKeySequence());
    EXPECT_EQ(settings.value(u"shortcuts/file.open"), u"Ctrl+Shift+F"_s);
    EXPECT_EQ(settings.value(u"shortcuts/file.save"), QString());
    EXPECT_EQ(open.shortcut(), keys("Ctrl+Shift+F"));
    EXPECT_TRUE(save.shortcut().isEmpty());

    registry.resetShortcut(u"file.open"_s);
    EXPECT_FALSE(settings.contains(u"shortcuts/file.open"));
    EXPECT_EQ(open.shortcut(), keys("Ctrl+O"));
    // Resetting one command leaves the other overrides alone.
    EXPECT_TRUE(settings.contains(u"shortcuts/file.save"));

    // Unknown ids change nothing.
    registry.setShortcut(u"file.unknown"_s, keys("F5"));
    registry.resetShortcut(u"file.unknown"_s);
    EXPECT_FALSE(settings.contains(u"shortcuts/file.unknown"));
}

TEST_F(ShortcutRegistryTest, DestroyedActionsAreSkippedButTheirOverridesStillChange)
{
    auto gone = std::make_unique<QAction>();
    registry.registerAction(u"ai.chat"_s, u"Chat"_s, gone.get(), keys("Ctrl+J"));
    registry.registerAction(u"file.open"_s, u"Open"_s, &open, keys("Ctrl+O"));
    // The action dies while its record stays, so the registry must notice and not use a dangling
    // pointer; the override for ai.chat is still written.
    gone.reset();

    registry.setShortcut(u"ai.chat"_s, keys("Ctrl+K"));
    EXPECT_EQ(settings.value(u"shortcuts/ai.chat"), u"Ctrl+K"_s);
    registry.setShortcut(u"file.open"_s, keys("Ctrl+P"));

    // This also clears the override of the command whose action is gone, and takes the live action
    // from Ctrl+P back to Ctrl+O.
    registry.resetAll();
    EXPECT_TRUE(settings.all().empty());
    EXPECT_EQ(open.shortcut(), keys("Ctrl+O"));
}

TEST_F(ShortcutRegistryTest, ConflictsAreOtherCommandsWithTheSameCurrentKeys)
{
    QAction third;
    registry.registerAction(u"a.first"_s, u"First"_s, &open, keys("Ctrl+D"));
    registry.registerAction(u"a.second"_s, u"Second"_s, &save, keys("Ctrl+D"));
    registry.registerAction(u"a.third"_s, u"Third"_s, &third, keys("Ctrl+T"));
    registry.registerAction(u"a.moved"_s, u"Moved"_s, &find, keys("Ctrl+M"));
    // From here a.moved has Ctrl+Y as its current keys and Ctrl+M only as its default, so a lookup
    // of Ctrl+M must find nothing.
    registry.setShortcut(u"a.moved"_s, keys("Ctrl+Y"));

    struct Case
    {
        const char* name;
        QKeySequence keys;
        QString editing;
        QString conflict;
    };
    // The result is the first command in registration order, other than the edited one, whose
    // current keys match, or an empty text. Ctrl+D gives a.first while a.third is edited, but
    // a.second while a.first is edited.
    const std::vector<Case> cases = {
        {"untouched default of another command", keys("Ctrl+T"), u"a.first"_s, u"a.third"_s},
        {"first of two in registration order", keys("Ctrl+D"), u"a.third"_s, u"a.first"_s},
        {"own keys are no conflict", keys("Ctrl+T"), u"a.third"_s, QString()},
        {"a shared default skips the edited one", keys("Ctrl+D"), u"a.first"_s, u"a.second"_s},
        {"an override replaces the default", keys("Ctrl+M"), u"a.first"_s, QString()},
        {"the override itself collides", keys("Ctrl+Y"), u"a.first"_s, u"a.moved"_s},
        {"empty keys never conflict", QKeySequence(), u"a.first"_s, QString()},
        {"free keys", keys("Ctrl+Alt+Q"), u"a.first"_s, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry.conflictingCommand(c.keys, c.editing), c.conflict);
    }
}

TEST_F(ShortcutRegistryTest, LookupsByIdFindTheFirstRecord)
{
    registry.registerAction(u"file.open"_s, u"Open"_s, &open, keys("Ctrl+O"));
    // A repeated id is not refused: both records are listed, but setShortcut applies the new keys
    // to the first one's action.
    registry.registerAction(u"file.open"_s, u"Open again"_s, &save, keys("Ctrl+Shift+O"));
    EXPECT_EQ(registry.entries().size(), 2u);

    registry.setShortcut(u"file.open"_s, keys("F3"));
    EXPECT_EQ(open.shortcut(), keys("F3"));
    // The second record reads the same override but was not applied to its action.
    EXPECT_EQ(save.shortcut(), keys("Ctrl+Shift+O"));
}

} // namespace
} // namespace ks::desktop
