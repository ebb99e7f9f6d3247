/*
 * Exercises the registry that lets toolbar buttons be shown or hidden and remembers the choice in
 * settings. A choice is stored as "0" or "1" under a key made of the toolbar's and the button's
 * ids, and a button without a stored choice follows its default. Registering an action reads that
 * choice and applies it to the action, so the tests that need an earlier choice write it before
 * registering.
 */
#include "app/frame/toolbarregistry.h"

#include "support/memorysettings.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

TEST(ToolbarSettings, StoredChoiceReadsAsShownUnlessExactlyZero)
{
    struct Case
    {
        const char* name;
        std::optional<QString> stored;
        bool defaultVisible;
        bool visible;
    };
    // The optional separates "no choice", where the default decides, from stored text, where it
    // does not. Each stored case has the opposite default to the expected result, so falling back
    // to the default would fail.
    const std::vector<Case> cases = {
        {"no choice, shown by default", std::nullopt, true, true},
        {"no choice, hidden by default", std::nullopt, false, false},
        {"0 hides", u"0"_s, true, false},
        {"1 shows", u"1"_s, false, true},
        {"other text shows", u"no"_s, false, true},
        {"empty text shows", QString(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MemorySettings settings;
        if (c.stored)
            settings.setValue(u"toolbars/codex/a0", *c.stored);
        EXPECT_EQ(app::isToolbarButtonVisible(settings, u"codex"_s, u"a0"_s, c.defaultVisible),
                  c.visible);
    }
    EXPECT_EQ(app::toolbarVisibilityKey(u"format"_s, u"a12"_s), u"toolbars/format/a12"_s);
}

class ToolbarRegistryTest : public testing::Test
{
protected:
    // Declared before the registry, which is given its address: members are built in this order
    // and destroyed in reverse.
    test::MemorySettings settings;
    ToolbarRegistry registry{&settings};
    QAction bold{u"Bold"_s};
    QAction italic{u"Italic"_s};
};

TEST_F(ToolbarRegistryTest, RegistrationAppliesTheStoredChoice)
{
    settings.setValue(u"toolbars/format/a1", u"0"_s);
    registry.addAction(u"format"_s, u"Format"_s, u"a0"_s, u"Bold"_s, &bold, true);
    registry.addAction(u"format"_s, u"Format"_s, u"a1"_s, u"Italic"_s, &italic, true);
    EXPECT_TRUE(bold.isVisible());
    EXPECT_FALSE(italic.isVisible());

    // The same pair again is ignored, text and default included.
    registry.addAction(u"format"_s, u"Format"_s, u"a1"_s, u"Other"_s, &bold, false);
    // The last two fields are the current visibility and the default. Italic was hidden by the
    // stored "0" while its default stays true.
    const std::vector<ToolbarButtonEntry> expected = {
        {u"format"_s, u"Format"_s, u"a0"_s, u"Bold"_s, true, true},
        {u"format"_s, u"Format"_s, u"a1"_s, u"Italic"_s, false, true},
    };
    EXPECT_EQ(registry.entries(), expected);
    // Had the repeated registration been taken, the "0" stored for a1 would have hidden Bold.
    EXPECT_TRUE(bold.isVisible());
}

TEST_F(ToolbarRegistryTest, ChoicesAreStoredAppliedAndReset)
{
    QAction other{u"Other"_s};
    // Lies under the same "toolbars/" prefix but belongs to no button, so a reset that cleared the
    // whole prefix would lose it.
    settings.setValue(u"toolbars/unrelated", u"keep"_s);
    registry.addAction(u"format"_s, u"Format"_s, u"a0"_s, u"Bold"_s, &bold, true);
    registry.addAction(u"codex"_s, u"Codex"_s, u"a0"_s, u"Italic"_s, &italic, true);
    registry.addAction(u"codex"_s, u"Codex"_s, u"a1"_s, u"Other"_s, &other, false);
    EXPECT_FALSE(other.isVisible());

    registry.setVisible(u"format"_s, u"a0"_s, false);
    registry.setVisible(u"codex"_s, u"a1"_s, true);
    EXPECT_EQ(settings.value(u"toolbars/format/a0"), u"0"_s);
    EXPECT_EQ(settings.value(u"toolbars/codex/a1"), u"1"_s);
    EXPECT_FALSE(bold.isVisible());
    EXPECT_TRUE(other.isVisible());
    // A hidden action still works.
    bool triggered = false;
    QObject::connect(&bold, &QAction::triggered, [&] { triggered = true; });
    bold.trigger();
    EXPECT_TRUE(triggered);

    // No button a9 was registered, so nothing may be written for it.
    registry.setVisible(u"format"_s, u"a9"_s, false);
    EXPECT_FALSE(settings.contains(u"toolbars/format/a9"));

    registry.resetAll();
    EXPECT_EQ(settings.all().size(), 1u); // only the key no button owns
    EXPECT_TRUE(bold.isVisible());
    EXPECT_TRUE(italic.isVisible());
    EXPECT_FALSE(other.isVisible());
}

TEST_F(ToolbarRegistryTest, DestroyedActionsAreSkipped)
{
    auto gone = std::make_unique<QAction>(u"Gone"_s);
    registry.addAction(u"codex"_s, u"Codex"_s, u"a0"_s, u"Gone"_s, gone.get(), true);
    // The registry was given a plain pointer to this action and still lists the button. From here
    // on, storing, listing and resetting must work without touching the action.
    gone.reset();
    registry.setVisible(u"codex"_s, u"a0"_s, false);
    EXPECT_EQ(settings.value(u"toolbars/codex/a0"), u"0"_s);
    EXPECT_FALSE(registry.entries().front().visible);
    registry.resetAll();
    EXPECT_FALSE(settings.contains(u"toolbars/codex/a0"));
}

TEST_F(ToolbarRegistryTest, ToolbarButtonsAreNumberedOverTheRegisteredOnes)
{
    QAction separator;
    separator.setSeparator(true);
    QAction untitled;
    QAction underline{u"Underline"_s};
    settings.setValue(u"toolbars/format/a1", u"0"_s);
    // The separator, the action without text and the null pointer take no number, so the ids are
    // a0, a1 and a2 and not list positions 1, 4 and 5. The "0" stored for a1 therefore has to
    // reach Italic.
    registerToolbarButtons(registry, u"format"_s, u"Format"_s,
                           {&separator, &bold, &untitled, nullptr, &italic, &underline});

    const std::vector<ToolbarButtonEntry> expected = {
        {u"format"_s, u"Format"_s, u"a0"_s, u"Bold"_s, true, true},
        {u"format"_s, u"Format"_s, u"a1"_s, u"Italic"_s, false, true},
        {u"format"_s, u"Format"_s, u"a2"_s, u"Underline"_s, true, true},
    };
    EXPECT_EQ(registry.entries(), expected);
    EXPECT_FALSE(italic.isVisible());
}

} // namespace
} // namespace ks::desktop
