/*
 * Drives the script console panel: its editor, its run button and its list of saved macros.
 * Scripts run against the workspace given by setSession(), and macros are stored through
 * setSettings(); SetUp attaches neither, so a test chooses which half it needs. The name and
 * confirmation prompts are replaced by callbacks that log their texts to one shared list, which
 * lets a test check both what was asked and that nothing was. Output accumulates over the runs of
 * a test, so later checks look at lines by their position.
 */
#include "desktop/codex/scriptconsolepanel.h"

#include "codextesting.h"
#include "support/memorysettings.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <deque>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

QStringList comboTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

class ScriptConsolePanelTest : public testing::Test
{
protected:
    // The two entities give the scripts something to count and rename. The session is left unset,
    // so the tests about macros run without a world.
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        test::addEntity(*project, test::fixedId(1), {}, QStringLiteral("Anna"));
        test::addEntity(*project, test::fixedId(2), {}, QStringLiteral("Bea"));
        workspace = test::makeWorkspace(std::move(project));
        // Each call logs "title|label|initial" and takes the next name from the queue. An empty
        // queue and a null text both mean cancel, while a text of only spaces is a real answer
        // that the panel itself has to reject.
        panel.setNamePrompt([this](const QString& title, const QString& label,
                                   const QString& initial) {
            prompts.append(title + u'|' + label + u'|' + initial);
            if (names.empty())
                return std::optional<QString>();
            const QString name = names.front();
            names.pop_front();
            return name.isNull() ? std::optional<QString>() : std::optional<QString>(name);
        });
        // Shares the log with the name prompt, so an empty log proves that neither was shown.
        panel.setConfirmation([this](const QString& title, const QString& question) {
            prompts.append(title + u'|' + question);
            return confirm;
        });
    }

    // Clicks the real button, found by its object name, so the wiring from button to run is
    // covered too. Renaming the button would make findChild() return null here.
    void runScript(const QString& script)
    {
        panel.editor()->setPlainText(script);
        panel.findChild<QPushButton*>(QStringLiteral("runButton"))->click();
    }

    // The workspace and the settings come before the panel, which holds pointers to them, so they
    // are destroyed after it.
    std::unique_ptr<app::Workspace> workspace;
    test::MemorySettings settings;
    ScriptConsolePanel panel;
    // A null text stands for Cancel.
    std::deque<QString> names;
    QStringList prompts;
    bool confirm = true;
};

// With neither settings nor session, the panel offers the built-in examples, and choosing an entry
// loads its script into the editor.
TEST_F(ScriptConsolePanelTest, StartsWithTheExamples)
{
    EXPECT_EQ(comboTexts(*panel.macroCombo()),
              (QStringList{QStringLiteral("Set a field on every entity"),
                           QStringLiteral("List entities missing a Summary"),
                           QStringLiteral("List all documents")}));
    EXPECT_EQ(panel.editor()->toPlainText(), app::exampleScripts()[0].script);
    panel.macroCombo()->setCurrentIndex(2);
    EXPECT_EQ(panel.editor()->toPlainText(), app::exampleScripts()[2].script);
}

TEST_F(ScriptConsolePanelTest, RunAppendsOutputAndResultAndReportsEveryRun)
{
    panel.setSession(workspace.get());
    QSignalSpy mutated(&panel, &ScriptConsolePanel::worldMutated);

    // Spaces, tabs and line breaks alone do not count as a run: no signal and no output.
    runScript(QStringLiteral(" \n\t\n"));
    EXPECT_EQ(mutated.count(), 0);
    EXPECT_TRUE(panel.output()->toPlainText().isEmpty());

    // Console lines come first and the result last. console.log() returns undefined, which is
    // shown as "(ok)".
    runScript(QStringLiteral("console.log('one'); console.log('two');"));
    EXPECT_EQ(panel.output()->toPlainText(), QStringLiteral("one\ntwo\n(ok)"));
    runScript(QStringLiteral("world.entityIds().length"));
    runScript(QStringLiteral("world.renameEntity(world.findEntity('Anna'), 'Ann');\n"
                             "undefinedThing()"));
    // The signal follows every run that took place, including the one that only reads and the one
    // that fails.
    EXPECT_EQ(mutated.count(), 3);
    const QStringList lines = panel.output()->toPlainText().split(u'\n');
    // Three lines from the first run and one from each of the other two. Index 3 is the count of
    // Anna and Bea.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], QStringLiteral("2"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Error: ReferenceError:")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("(line 2)")));
    // The edit before the failure stays, as its own undo step.
    EXPECT_EQ(workspace->undoStack().count(), 1);
    EXPECT_EQ(workspace->undoStack().undoText(), QStringLiteral("Rename entity"));
}

TEST_F(ScriptConsolePanelTest, WorldFollowsTheSession)
{
    panel.setSession(workspace.get());
    // Keeps a second reference to the world object in a script variable, to see whether it
    // outlives the session.
    runScript(QStringLiteral("var remembered = world; typeof world"));
    panel.setSession(nullptr);
    runScript(QStringLiteral("typeof world"));
    // The remembered object must not reach the old project once the session is gone. Any error
    // text will do; only the prefix is checked.
    runScript(QStringLiteral("remembered.entityIds()"));
    const QStringList lines = panel.output()->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("object"));
    EXPECT_EQ(lines[1], QStringLiteral("undefined"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Error: "))) << lines[2].toStdString();

    auto other = test::makeWorkspace(std::make_unique<core::Project>());
    panel.setSession(other.get());
    // The second project starts empty, so a count of 1 shows the new world in use. The two undo
    // stacks confirm that the edit landed in the second workspace only.
    runScript(QStringLiteral("world.createEntity('New'); world.entityIds().length"));
    EXPECT_TRUE(panel.output()->toPlainText().endsWith(QStringLiteral("\n1")));
    EXPECT_EQ(other->undoStack().count(), 1);
    EXPECT_EQ(workspace->undoStack().count(), 0);
}

TEST_F(ScriptConsolePanelTest, SettingsLoadTheStoredMacros)
{
    // A stored but empty list counts as no macros, and the three examples are offered instead.
    settings.setValue(u"scripts/macros", QStringLiteral("[]"));
    panel.setSettings(&settings);
    EXPECT_EQ(panel.macroCombo()->count(), 3);

    app::saveScriptMacros(settings, {{QStringLiteral("Mine"), QStringLiteral("1")}});
    // Passing the same settings object again must reload the macros and replace the text in the
    // editor, even though it was not saved.
    panel.editor()->setPlainText(QStringLiteral("unsaved"));
    panel.setSettings(&settings);
    EXPECT_EQ(comboTexts(*panel.macroCombo()), QStringList{QStringLiteral("Mine")});
    EXPECT_EQ(panel.editor()->toPlainText(), QStringLiteral("1"));
}

// With a macro selected, saving needs no name. An empty script is a valid one, and the whole list
// is written, including the two examples that were not touched.
TEST_F(ScriptConsolePanelTest, SaveWritesTheEditorIntoTheSelectedMacro)
{
    panel.setSettings(&settings);
    panel.macroCombo()->setCurrentIndex(1);
    panel.editor()->setPlainText(QString());
    panel.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    EXPECT_TRUE(prompts.isEmpty());
    const std::vector<app::ScriptMacro> stored = app::loadScriptMacros(settings);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].script, QString());
    EXPECT_EQ(panel.macroCombo()->currentIndex(), 1);
}

TEST_F(ScriptConsolePanelTest, SaveAsReplacesAMacroOfTheSameTrimmedName)
{
    panel.setSettings(&settings);
    panel.macroCombo()->setCurrentIndex(2);
    panel.editor()->setPlainText(QStringLiteral("'replaced'"));
    // Once trimmed, this is the name of the first macro, so its script is replaced, the count
    // stays at 3 and the selection moves from index 2 to 0.
    names = {QStringLiteral("  Set a field on every entity ")};
    panel.findChild<QPushButton*>(QStringLiteral("saveAsButton"))->click();
    EXPECT_EQ(prompts, QStringList{QStringLiteral("Save Macro|Macro name:|List all documents")});
    EXPECT_EQ(panel.macroCombo()->count(), 3);
    EXPECT_EQ(panel.macroCombo()->currentIndex(), 0);
    EXPECT_EQ(panel.macros()[0].script, QStringLiteral("'replaced'"));
    EXPECT_EQ(panel.editor()->toPlainText(), QStringLiteral("'replaced'"));

    // A name not in use adds a fourth macro and selects it.
    names = {QStringLiteral("Fresh")};
    panel.saveAs();
    EXPECT_EQ(panel.macroCombo()->currentText(), QStringLiteral("Fresh"));
    EXPECT_EQ(app::loadScriptMacros(settings).size(), 4u);

    // Blank and cancelled names both leave the four macros as they are.
    names = {QStringLiteral("   ")};
    panel.saveAs();
    names = {QString()};
    panel.saveAs();
    EXPECT_EQ(panel.macros().size(), 4u);
}

TEST_F(ScriptConsolePanelTest, DeleteAsksFirstAndSelectsTheNextMacro)
{
    panel.setSettings(&settings);
    panel.macroCombo()->setCurrentIndex(1);
    confirm = false;
    panel.deleteMacro();
    EXPECT_EQ(prompts,
              QStringList{QStringLiteral("Delete Macro|Delete the macro \"List entities missing a "
                                         "Summary\"?")});
    EXPECT_EQ(panel.macros().size(), 3u);

    confirm = true;
    // Index 1 is removed and the macro that followed it moves into its place and is selected.
    panel.deleteMacro();
    EXPECT_EQ(panel.macroCombo()->currentText(), QStringLiteral("List all documents"));
    EXPECT_EQ(panel.editor()->toPlainText(), app::exampleScripts()[2].script);
    // The last entry has no successor, so the selection falls back to the one macro left.
    panel.deleteMacro();
    EXPECT_EQ(panel.macroCombo()->currentText(), QStringLiteral("Set a field on every entity"));
    // Removing the final macro empties the combo, drops the settings key rather than storing an
    // empty list, and puts the first example in the editor.
    panel.deleteMacro();
    EXPECT_EQ(panel.macroCombo()->count(), 0);
    EXPECT_EQ(panel.editor()->toPlainText(), app::exampleScripts()[0].script);
    EXPECT_FALSE(settings.contains(u"scripts/macros"));

    // With nothing left to save into, Save asks for a name.
    prompts.clear();
    names = {QStringLiteral("Back")};
    panel.save();
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(comboTexts(*panel.macroCombo()), QStringList{QStringLiteral("Back")});
}

TEST_F(ScriptConsolePanelTest, CtrlReturnRunsFromTheEditor)
{
    panel.setSession(workspace.get());
    QSignalSpy mutated(&panel, &ScriptConsolePanel::worldMutated);
    panel.editor()->setPlainText(QStringLiteral("6 * 7"));
    // The key goes through the real event path, and Qt matches shortcuts only in an active window.
    // The panel is therefore shown and activated first, and the test stops here if that never
    // happens.
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.editor()->setFocus();
    // A key click is a press and a release, and together they must cause just one run.
    QTest::keyClick(panel.editor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(mutated.count(), 1);
    EXPECT_EQ(panel.output()->toPlainText(), QStringLiteral("42"));
}

} // namespace
} // namespace ks::desktop
