// The Script Console dock of the real window: a script typed into it and run with Ctrl+Return
// reports what it threw as a failure, whatever the value, and the console goes on working.

#include "windowscenario.h"

#include "desktop/codex/scriptconsolepanel.h"
#include "desktop/mainwindow/panels.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ScriptConsoleWindowTest : public ks::test::WindowScenario
{
protected:
    // The script typed over the editor's text and run with the keyboard; the lines the output
    // gained.
    QStringList run(const QString& script)
    {
        QPlainTextEdit* editor = nullptr;
        QPlainTextEdit* output = nullptr;
        for (QPlainTextEdit* edit : window().panels().scriptConsole->findChildren<QPlainTextEdit*>())
            (edit->isReadOnly() ? output : editor) = edit;
        if (!editor || !output) {
            ADD_FAILURE() << "no script editor or output";
            return {};
        }
        const qsizetype before = output->toPlainText().split(u'\n', Qt::SkipEmptyParts).size();
        click(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        type(script);
        pressKey(Qt::Key_Return, Qt::ControlModifier);
        return output->toPlainText().split(u'\n', Qt::SkipEmptyParts).mid(before);
    }
};

TEST_F(ScriptConsoleWindowTest, AThrownValueIsAFailureShowingTheValue)
{
    raiseDock(u"Script Console"_s);
    settle();
    struct Case
    {
        const char* name;
        QString script;
        QStringList output;
    };
    const std::vector<Case> cases = {
        {"a string", u"console.log('start'); throw 'boom'"_s,
         {u"start"_s, u"Error: Uncaught exception: boom (line 1)"_s}},
        {"an object", u"throw {code: 7}"_s,
         {u"Error: Uncaught exception: {\"code\":7} (line 1)"_s}},
        {"an Error", u"throw new RangeError('far')"_s, {u"Error: RangeError: far (line 1)"_s}},
        // The engine's own words for the watchdog's stop were "Error: Error: Interrupted
        // (line 0)".
        {"a script that runs past its time limit", u"console.log('spinning'); for (;;) {}"_s,
         {u"spinning"_s, u"Stopped: the script ran longer than its limit of 5 seconds."_s}},
        {"a value, after", u"world.entityIds().length > 0"_s, {u"true"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.script), c.output);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

} // namespace
