/*
 * Checks that a registry ties each id to one action and builds menus and tool bars from lists of
 * ids. Misuse is reported through a callback, which the fixture points at a list, so a test can
 * compare the exact messages and then see that the registry still works. The actions belong to an
 * owner object that the fixture keeps alive longer than the registry.
 */
#include "desktop/mainwindow/actionregistry.h"

#include "support/qtprinters.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ks::desktop::ActionRegistry;

// The failures go into a list instead of stopping the program.
class ActionRegistryTest : public testing::Test
{
protected:
    // Turns a widget's actions into plain strings, with separators as "---", so that order and
    // content are compared in one step.
    static QStringList texts(const QWidget* widget)
    {
        QStringList result;
        for (const QAction* action : widget->actions())
            result << (action->isSeparator() ? u"---"_s : action->text());
        return result;
    }

    // The registry is declared last because it takes the owner's address and its callback writes
    // to the list; it is also destroyed first.
    QObject owner_;
    QStringList failures_;
    ActionRegistry registry_{&owner_, [this](const QString& message) { failures_ << message; }};
};

TEST_F(ActionRegistryTest, AnIdNamesOneActionForGood)
{
    QAction* save = registry_.create(u"file.save"_s, u"&Save"_s, u"Save it"_s);
    EXPECT_EQ(save->parent(), &owner_);
    EXPECT_EQ(save->objectName(), u"file.save"_s);
    EXPECT_EQ(save->toolTip(), u"Save it"_s);
    EXPECT_EQ(registry_.action(u"file.save"_s), save);

    struct Case
    {
        const char* name;
        std::function<void()> run;
        QString failure;
    };
    // Each case must report exactly one failure and leave "file.save" naming the first action. The
    // refused QAction has owner_ as its parent, so it is freed with it.
    const std::vector<Case> cases{
        {"a second action under a taken id",
         [this] { registry_.create(u"file.save"_s, u"Other"_s); },
         u"the id \"file.save\" is registered twice"_s},
        {"an action made elsewhere under a taken id",
         [this] { registry_.add(u"file.save"_s, new QAction(&owner_)); },
         u"the id \"file.save\" is registered twice"_s},
        {"the separator mark as an id", [this] { registry_.create(u"-"_s, u"Line"_s); },
         u"\"-\" cannot name an action"_s},
        {"no action", [this] { registry_.add(u"file.none"_s, nullptr); },
         u"no action given for \"file.none\""_s},
        {"an unknown id asked for", [this] { registry_.require(u"file.missing"_s); },
         u"no action is registered as \"file.missing\""_s},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        failures_.clear();
        each.run();
        EXPECT_EQ(failures_, QStringList{each.failure});
        EXPECT_EQ(registry_.action(u"file.save"_s), save);
    }
    // None of the refused calls left an id behind.
    EXPECT_EQ(registry_.ids(), QStringList{u"file.save"_s});
    EXPECT_EQ(registry_.action(u"file.missing"_s), nullptr);
}

TEST_F(ActionRegistryTest, MenusAndToolBarsAreBuiltFromIds)
{
    registry_.create(u"a"_s, u"Alpha"_s);
    registry_.create(u"b"_s, u"Beta"_s);
    QMenu* drop = registry_.createMenuButton(u"more"_s, u"More ▾"_s);
    ASSERT_NE(drop, nullptr);

    QMenu menu;
    // An unknown id is reported and skipped, and the rest still goes in: four ids give three
    // entries.
    registry_.fill(&menu, {u"a"_s, u"-"_s, u"b"_s, u"unknown"_s});
    EXPECT_EQ(texts(&menu), (QStringList{u"Alpha"_s, u"---"_s, u"Beta"_s}));
    EXPECT_EQ(failures_, QStringList{u"no action is registered as \"unknown\""_s});

    QToolBar toolBar;
    registry_.fill(&toolBar, {u"b"_s, u"-"_s, u"more"_s});
    EXPECT_EQ(texts(&toolBar), (QStringList{u"Beta"_s, u"---"_s, u"More ▾"_s}));
    // The drop-down is a button that opens its menu at once.
    auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(registry_.action(u"more"_s)));
    // The cast gives null if the tool bar made some other widget, and the lines below would then
    // dereference it.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), drop);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    // The same action in both: one trigger, one handler.
    int triggered = 0;
    QObject::connect(registry_.action(u"b"_s), &QAction::triggered, [&triggered] { ++triggered; });
    // The separator takes index 1, so index 2 is Beta. The handler was connected to the registry's
    // action, and triggering the menu's entry reaches it.
    menu.actions().at(2)->trigger();
    EXPECT_EQ(triggered, 1);
}

} // namespace
