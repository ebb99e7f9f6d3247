/*
 * Drives the dialogs for personas and prompt commands, two editors of name and text lists that
 * share the NamedTextListDialog interface for their prompts. ScriptedPrompts replaces the input
 * boxes with queued answers and records what was asked, so adding and editing run without a modal
 * loop. A test attaches the script, queues the answers in the order name then text, clicks a
 * button by its object name and compares the resulting list. The command dialog gets one test,
 * which covers its own titles and labels along with the common behaviour.
 */
#include "desktop/assistant/personasdialog.h"
#include "desktop/assistant/promptcommandsdialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <optional>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// One record per prompt shown, kept so that tests can check the wording, the preset text and
// whether a multi-line editor was requested.
struct Asked
{
    QString title;
    QString label;
    QString initial;
    bool multiLine;
};

// Answers the dialog's input prompts from a script (no value = Cancel) and records them.
struct ScriptedPrompts
{
    // The callback captures this object's address, so the script must stay alive and in place for
    // as long as the dialog may prompt.
    void attach(NamedTextListDialog& dialog)
    {
        dialog.setTextPrompt([this](const QString& title, const QString& label,
                                    const QString& initial, bool multiLine) {
            asked.push_back({title, label, initial, multiLine});
            // The prompt is recorded before this point. An unplanned one therefore still shows up
            // in the record, and it is answered with Cancel instead of reading from an empty
            // queue.
            if (answers.empty())
                return std::optional<QString>();
            const QString answer = answers.front();
            answers.pop_front();
            // The test is for null, not for empty: QString() means Cancel, while blanks or an
            // empty non-null text go through as something the user typed.
            return answer.isNull() ? std::optional<QString>() : std::optional<QString>(answer);
        });
    }

    // A null text stands for Cancel.
    std::deque<QString> answers;
    std::vector<Asked> asked;
};

std::vector<app::AiPersona> threePersonas()
{
    return {{QStringLiteral("One"), QStringLiteral("1")},
            {QStringLiteral("Two"), QStringLiteral("2")},
            {QStringLiteral("Three"), QStringLiteral("3")}};
}

// Finds the button by object name, which must exist, as the result is used unchecked. click() has
// no effect on a disabled button, so tests of idle buttons pass whether the button is disabled or
// its handler returns early.
void click(QDialog& dialog, const char* button)
{
    dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

TEST(PersonasDialog, StartsWithNothingSelected)
{
    PersonasDialog dialog(threePersonas());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Manage AI Personas"));
    EXPECT_EQ(dialog.list()->count(), 3);
    EXPECT_EQ(dialog.list()->currentRow(), -1);
    ScriptedPrompts prompts;
    prompts.attach(dialog);
    click(dialog, "editButton");
    click(dialog, "removeButton");
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(dialog.personas(), threePersonas());
}

// Blanks around the name are dropped, but the prompt keeps its trailing line breaks, since they
// may be intended.
TEST(PersonasDialog, AddTrimsTheNameAndKeepsThePromptAsTyped)
{
    PersonasDialog dialog({});
    ScriptedPrompts prompts;
    prompts.attach(dialog);
    prompts.answers = {QStringLiteral("  Sage  "), QStringLiteral("Be wise.\n\n")};
    click(dialog, "addButton");
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].title, QStringLiteral("Persona"));
    EXPECT_EQ(prompts.asked[0].label, QStringLiteral("Name:"));
    EXPECT_FALSE(prompts.asked[0].multiLine);
    EXPECT_EQ(prompts.asked[1].label, QStringLiteral("System prompt:"));
    EXPECT_TRUE(prompts.asked[1].multiLine);
    EXPECT_EQ(dialog.personas(),
              (std::vector<app::AiPersona>{
                  {QStringLiteral("Sage"), QStringLiteral("Be wise.\n\n")}}));
    EXPECT_EQ(dialog.list()->currentRow(), 0);
}

// The number of prompts shows where the editor gives up. A blank or cancelled name ends it after
// one, and a cancelled text after two.
TEST(PersonasDialog, AbandonedEditorsChangeNothing)
{
    struct Case
    {
        const char* name;
        std::deque<QString> answers;
        std::size_t prompts;
    };
    const Case cases[] = {
        {"blank name", {QStringLiteral("   ")}, 1},
        {"cancelled name", {QString()}, 1},
        {"cancelled prompt", {QStringLiteral("Name"), QString()}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PersonasDialog dialog(threePersonas());
        ScriptedPrompts prompts;
        prompts.attach(dialog);
        prompts.answers = c.answers;
        click(dialog, "addButton");
        EXPECT_EQ(prompts.asked.size(), c.prompts);
        dialog.list()->setCurrentRow(1);
        // The first click used up the queue, so it is filled again for the edit, which also needs
        // a selected row. The list must come out unchanged after both attempts.
        prompts.answers = c.answers;
        click(dialog, "editButton");
        EXPECT_EQ(dialog.personas(), threePersonas());
    }
}

TEST(PersonasDialog, EditStartsFromTheEntryAndKeepsTheRow)
{
    PersonasDialog dialog(threePersonas());
    ScriptedPrompts prompts;
    prompts.attach(dialog);
    dialog.list()->setCurrentRow(1);
    prompts.answers = {QStringLiteral("Deux"), QStringLiteral("two")};
    click(dialog, "editButton");
    EXPECT_EQ(prompts.asked[0].initial, QStringLiteral("Two"));
    EXPECT_EQ(prompts.asked[1].initial, QStringLiteral("2"));
    EXPECT_EQ(dialog.personas()[1],
              (app::AiPersona{QStringLiteral("Deux"), QStringLiteral("two")}));
    EXPECT_EQ(dialog.list()->item(1)->text(), QStringLiteral("Deux"));
    EXPECT_EQ(dialog.list()->currentRow(), 1);
}

// Removing "Two" makes "Three" current at the same row. Removing that last entry clears the
// selection rather than falling back to "One", so repeated clicks cannot eat upwards through the
// list.
TEST(PersonasDialog, RemoveMovesTheCurrentRowToTheNextEntry)
{
    PersonasDialog dialog(threePersonas());
    dialog.list()->setCurrentRow(1);
    click(dialog, "removeButton");
    ASSERT_EQ(dialog.list()->count(), 2);
    EXPECT_EQ(dialog.list()->currentItem()->text(), QStringLiteral("Three"));
    click(dialog, "removeButton");
    EXPECT_EQ(dialog.list()->currentRow(), -1);
    EXPECT_EQ(dialog.personas(),
              (std::vector<app::AiPersona>{{QStringLiteral("One"), QStringLiteral("1")}}));
}

TEST(PersonasDialog, DoubleClickDoesNothing)
{
    PersonasDialog dialog(threePersonas());
    ScriptedPrompts prompts;
    prompts.attach(dialog);
    dialog.show();
    QListWidget* list = dialog.list();
    const QRect rect = list->visualItemRect(list->item(0));
    // The item rectangle is in viewport coordinates, so the event goes to the viewport and not to
    // the list itself.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_TRUE(prompts.asked.empty());
}

// The same rules as for personas show here: " Expand " loses its blanks, "Add detail. " keeps its
// last one, and the new entry goes after the existing one.
TEST(PromptCommandsDialog, IsTheTwinWithItsOwnTexts)
{
    PromptCommandsDialog dialog({{QStringLiteral("Tighten"), QStringLiteral("Cut words.")}});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Manage AI Commands"));
    ScriptedPrompts prompts;
    prompts.attach(dialog);
    prompts.answers = {QStringLiteral(" Expand "), QStringLiteral("Add detail. ")};
    click(dialog, "addButton");
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0].title, QStringLiteral("AI Command"));
    EXPECT_EQ(prompts.asked[1].label, QStringLiteral("Instruction:"));
    EXPECT_EQ(dialog.commands(),
              (std::vector<app::PromptCommand>{
                  {QStringLiteral("Tighten"), QStringLiteral("Cut words.")},
                  {QStringLiteral("Expand"), QStringLiteral("Add detail. ")}}));
}

} // namespace
} // namespace ks::desktop
