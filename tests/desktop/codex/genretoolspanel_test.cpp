/*
 * Exercises the genre tools panel: encounter budget, dice, initiative order, name, word and prompt
 * generators, and saving a generated name as an entity. Tests look up widgets by object name, fill
 * them, and trigger actions by calling the panel's methods or clicking its buttons. Random results
 * come from a replaceable seed source, and category choice and notices go through handlers. Most
 * tools work without a project; saving a name needs a session with a workspace.
 */
#include "desktop/codex/genretoolspanel.h"

#include "codextesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using test::fixedId;

class GenreToolsPanelTest : public testing::Test
{
protected:
    // Finds a widget by type and object name together; a name that belongs to another type gives
    // null.
    template <typename T>
    T* child(const char* name)
    {
        return panel.findChild<T*>(QString::fromLatin1(name));
    }

    // Returns the list's rows as text, top to bottom; a list that is not found gives an empty
    // result.
    QStringList rows(const char* name)
    {
        QStringList texts;
        auto* list = child<QListWidget>(name);
        for (int i = 0; list && i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }

    GenreToolsPanel panel;
};

TEST_F(GenreToolsPanelTest, EncounterStartsTrivialAndListsFoes)
{
    EXPECT_EQ(child<QLabel>("encounterResult")->text(),
              QStringLiteral("Difficulty: Trivial  ·  adjusted XP 0 (raw 0 × 100%)\n"
                             "Party budget — Easy 100 · Medium 200 · Hard 300 · Deadly 400\n"
                             "Suggested treasure: 0 gp"));
    // Two foes at 50 XP make the raw total of 100 that the result label is checked for.
    child<QSpinBox>("foeXp")->setValue(50);
    child<QSpinBox>("foeCount")->setValue(2);
    // A blank foe name is replaced by "Foe" instead of being refused.
    child<QLineEdit>("foeName")->setText(QStringLiteral("   "));
    panel.addFoe();
    EXPECT_EQ(rows("foes"), QStringList{QStringLiteral("2x Foe — 50 XP each")});
    EXPECT_TRUE(child<QLabel>("encounterResult")->text().contains(QStringLiteral("raw 100")));
    // The remove button works on the selected foe, so a row is chosen first.
    child<QListWidget>("foes")->setCurrentRow(0);
    child<QPushButton>("removeFoe")->click();
    EXPECT_TRUE(rows("foes").isEmpty());
}

TEST_F(GenreToolsPanelTest, DiceShowTotalKeptDiceAndModifierOrGuidance)
{
    // A constant seed makes the rolls repeatable. The patterns test the layout of the detail text
    // and not particular numbers.
    panel.setSeedSource([] { return std::uint64_t{42}; });
    struct Case
    {
        const char* expression;
        const char* pattern; // of the detail in parentheses
    };
    for (const Case& c : {Case{"1d20", "^\\d+$"}, Case{"2d6-1", "^\\d, \\d  -1$"},
                          Case{"3d6+2", "^\\d, \\d, \\d  \\+2$"},
                          Case{"4d6kh3", "^\\d, \\d, \\d$"}}) {
        child<QLineEdit>("diceExpression")->setText(QString::fromLatin1(c.expression));
        panel.rollDice();
        // Captures the total in group 1 and the detail between the parentheses in group 2.
        const QRegularExpression shape(
            QStringLiteral("^<b>(-?\\d+)</b>&nbsp;&nbsp;\\((.*)\\)$"));
        const auto match = shape.match(child<QLabel>("diceResult")->text());
        ASSERT_TRUE(match.hasMatch()) << c.expression;
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern))
                        .match(match.captured(2))
                        .hasMatch())
            << c.expression << " " << match.captured(2).toStdString();
        // Building a std::string makes this a comparison of characters; two const char pointers
        // would compare addresses.
        if (c.expression == std::string("4d6kh3")) {
            int sum = 0;
            // The detail lists just the three kept dice of the four rolled, so their sum has to
            // equal the total shown.
            for (const QString& die : match.captured(2).split(QStringLiteral(", ")))
                sum += die.toInt();
            EXPECT_EQ(match.captured(1).toInt(), sum);
        }
    }
    // These lack a count, lack sides, use the wrong separator, or are empty; each shows the
    // guidance text instead of a total.
    for (const char* bad : {"d6", "3d", "3x6", ""}) {
        child<QLineEdit>("diceExpression")->setText(QString::fromLatin1(bad));
        panel.rollDice();
        EXPECT_EQ(child<QLabel>("diceResult")->text(),
                  QStringLiteral("Enter dice like 3d6+2, 1d20, or 4d6kh3 (keep highest 3)."))
            << bad;
    }
}

TEST_F(GenreToolsPanelTest, InitiativeOrderWrapsAndRemovesTheCurrentTurn)
{
    // Enters the combatant through the input widgets, the same fields that addCombatant() reads.
    auto add = [&](const QString& name, int initiative) {
        child<QLineEdit>("combatantName")->setText(name);
        child<QSpinBox>("initiative")->setValue(initiative);
        panel.addCombatant();
    };
    add(QStringLiteral("Ann"), 12);
    EXPECT_EQ(child<QListWidget>("order")->currentRow(), 0);
    add(QStringLiteral("Bo"), 8);
    // The blank name is ignored; with initiative 30 it would otherwise have headed the list.
    add(QStringLiteral("  "), 30);
    EXPECT_EQ(rows("order"), (QStringList{QStringLiteral("12  —  Ann"),
                                          QStringLiteral("8  —  Bo")}));
    // From Ann, the first click moves to Bo and the second wraps round to Ann at row 0.
    child<QPushButton>("nextTurn")->click();
    child<QPushButton>("nextTurn")->click();
    EXPECT_EQ(child<QListWidget>("order")->currentRow(), 0);
    // Stepping back from row 0 wraps to the last row, Bo, who is then the one removed.
    child<QPushButton>("previousTurn")->click();
    EXPECT_EQ(child<QListWidget>("order")->currentRow(), 1);
    child<QPushButton>("removeCombatant")->click();
    EXPECT_EQ(rows("order"), QStringList{QStringLiteral("12  —  Ann")});
}

TEST_F(GenreToolsPanelTest, GeneratorsFillTheirListsWithFreshResults)
{
    std::uint64_t next = 1;
    // Every request gets a new seed, so the second batch of names differs from the first.
    panel.setSeedSource([&] { return next++; });
    panel.generateNames();
    const QStringList first = rows("names");
    EXPECT_EQ(first.size(), 8);
    panel.generateNames();
    EXPECT_NE(rows("names"), first);
    panel.generateWords();
    EXPECT_EQ(rows("words").size(), 8);
    panel.generatePrompts();
    EXPECT_EQ(rows("prompts").size(), 5);
}

TEST_F(GenreToolsPanelTest, SavingANameAddsAnEntityToTheChosenCategory)
{
    auto workspace = test::makeWorkspace(std::make_unique<core::Project>());
    panel.setSession(workspace.get());
    QStringList notices;
    panel.setNoticeHandler([&](const QString&, const QString& text) { notices.append(text); });
    panel.generateNames();
    child<QListWidget>("names")->setCurrentRow(0);
    const QString name = child<QListWidget>("names")->item(0)->text();
    panel.saveNameAsEntity();
    // The project has no categories yet, so saving ends with a notice.
    EXPECT_EQ(notices.size(), 1);

    // Two categories share a name on purpose: the prompt has to number the second one so the
    // choice stays unambiguous.
    workspace->project()->taxonomy().addCategory(core::Category(fixedId(1), "People"));
    workspace->project()->taxonomy().addCategory(core::Category(fixedId(2), "People"));
    QStringList offered;
    std::optional<QString> answer;
    // The lambda holds answer by reference, so assigning it later changes the reply without a new
    // prompt. While it is empty, the prompt counts as cancelled.
    panel.setCategoryPrompt([&](const QString&, const QString&, const QStringList& labels) {
        offered = labels;
        return answer;
    });
    panel.saveNameAsEntity();
    EXPECT_EQ(workspace->undoStack().count(), 0);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("People"), QStringLiteral("People (2)")}));

    QSignalSpy changed(&panel, &GenreToolsPanel::codexChanged);
    answer = QStringLiteral("People (2)");
    panel.saveNameAsEntity();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Add object"));
    const core::Entity* saved = nullptr;
    // The saved entity is the project's sole object, which makes the loop's last value the right
    // one and the cast valid.
    for (const auto& [id, object] : workspace->project()->objects())
        saved = static_cast<const core::Entity*>(object.get());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->name(), name);
    // The label "People (2)" has to lead back to the second category's id, not to the first with
    // that name.
    EXPECT_EQ(saved->categoryId(), fixedId(2));
    workspace->undoStack().undo();
    EXPECT_TRUE(workspace->project()->objects().empty());
}

} // namespace
} // namespace ks::desktop
