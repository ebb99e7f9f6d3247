/*
 * Checks how ScriptRunner turns a script into a ScriptResult, and how the list of script macros is
 * loaded from and saved to settings. A result keeps the console output, the value of the last
 * expression and the error apart, so a failing script can still show what it printed. One runner
 * keeps its script globals from run to run, but each run starts with empty output. The macro tests
 * use settings held in memory and treat a missing or unusable list as a request for the built-in
 * examples.
 */
#include "app/script/scriptrunner.h"

#include "support/memorysettings.h"

#include <QObject>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

TEST(ScriptRunner, ConsoleOutput)
{
    struct Case
    {
        const char* name;
        QString script;
        QString output;
    };
    // Strings print bare while objects and arrays print as JSON. JSON cannot express a cycle, so
    // such an object prints in its plain string form. The last case replaces the buffer that
    // collects output with a number: the next log call has to start afresh instead of failing, and
    // only "lost" is gone.
    const Case cases[] = {
        {"every kind of argument on one line",
         QStringLiteral("console.log('text', 42, null, undefined, {a: 1, b: 'x'}, [1, 'two']);"),
         QStringLiteral("text 42 null undefined {\"a\":1,\"b\":\"x\"} [1,\"two\"]")},
        {"prefixes, and no trailing line feed",
         QStringLiteral("console.info('i'); console.debug('d'); console.warn('careful');\n"
                        "console.error('broken', 1);"),
         QStringLiteral("i\nd\n[warn] careful\n[error] broken 1")},
        {"a cyclic object falls back to its string form",
         QStringLiteral("var o = {}; o.self = o; console.log(o);"),
         QStringLiteral("[object Object]")},
        {"overwriting the buffer loses earlier output only",
         QStringLiteral("console.log('lost'); __ksConsoleBuffer = 5; console.log('kept');"),
         QStringLiteral("kept")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runner for each case, because globals outlive a run and one script here overwrites
        // the console buffer itself.
        ScriptRunner runner;
        const ScriptResult result = runner.run(c.script);
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.output, c.output);
        // console calls return undefined, which is reported as an empty value and not as the word
        // "undefined".
        EXPECT_EQ(result.value, QString());
    }
}

TEST(ScriptRunner, ValuesOfTheLastExpression)
{
    struct Case
    {
        const char* name;
        QString script;
        QString value;
    };
    // A declaration alone has no value, while "var a = 3; a * 2" gives that of its last
    // expression, 6. An exception the script catches itself leaves no trace in the error.
    const Case cases[] = {
        {"log call", QStringLiteral("console.log('x')"), QString()},
        {"declaration", QStringLiteral("var a = 3;"), QString()},
        {"number", QStringLiteral("var a = 3; a * 2"), QStringLiteral("6")},
        {"string", QStringLiteral("'done'"), QStringLiteral("done")},
        {"thrown and caught", QStringLiteral("try { throw 'x'; } catch (e) {} 'after'"),
         QStringLiteral("after")},
    };
    ScriptRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptResult result = runner.run(c.script);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.value, c.value);
        EXPECT_TRUE(result.error.isEmpty());
    }
}

TEST(ScriptRunner, ErrorsNameTheLineAndKeepEarlierOutput)
{
    ScriptRunner runner;
    const ScriptResult result =
        runner.run(QStringLiteral("console.log('before');\n\nmissingName + 1;"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.value.isEmpty());
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("ReferenceError: ")))
        << result.error.toStdString();
    EXPECT_TRUE(result.error.endsWith(QStringLiteral("(line 3)"))) << result.error.toStdString();
    EXPECT_EQ(result.output, QStringLiteral("before"));

    // Text that does not parse is reported through the same fields as an error while running.
    const ScriptResult syntax = runner.run(QStringLiteral("var = ;"));
    EXPECT_FALSE(syntax.ok);
    EXPECT_TRUE(syntax.error.startsWith(QStringLiteral("SyntaxError: ")))
        << syntax.error.toStdString();
}

// Whatever a script throws and does not catch fails the run, with the value it threw and the
// line of the throw in the error; the output written before it is kept.
TEST(ScriptRunner, AnyUncaughtThrowIsAFailureShowingItsValue)
{
    struct Case
    {
        const char* name;
        QString script;
        QString error;
    };
    const Case cases[] = {
        {"string", QStringLiteral("console.log('before');\nthrow 'boom';"),
         QStringLiteral("Uncaught exception: boom (line 2)")},
        {"object", QStringLiteral("console.log('before');\n\nthrow {code: 7};"),
         QStringLiteral("Uncaught exception: {\"code\":7} (line 3)")},
        {"number from a function",
         QStringLiteral("console.log('before');\nfunction f() {\n  throw 42;\n}\nf();"),
         QStringLiteral("Uncaught exception: 42 (line 3)")},
        {"undefined", QStringLiteral("console.log('before');\nthrow undefined;"),
         QStringLiteral("Uncaught exception: undefined (line 2)")},
        {"cyclic object",
         QStringLiteral("console.log('before');\nvar o = {}; o.self = o; throw o;"),
         QStringLiteral("Uncaught exception: [object Object] (line 2)")},
    };
    // Shared by all cases and by the runs after the loop, so a failure that left something behind
    // would show in the next result.
    ScriptRunner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptResult result = runner.run(c.script);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(result.value.isEmpty()) << result.value.toStdString();
        EXPECT_EQ(result.output, QStringLiteral("before"));
    }
    // A thrown Error keeps its own name, message and line.
    const ScriptResult thrownError = runner.run(QStringLiteral("\nthrow new TypeError('t');"));
    EXPECT_FALSE(thrownError.ok);
    EXPECT_EQ(thrownError.error, QStringLiteral("TypeError: t (line 2)"));
    // The runner goes on normally afterwards.
    const ScriptResult next = runner.run(QStringLiteral("1 + 1"));
    EXPECT_TRUE(next.ok);
    EXPECT_EQ(next.value, QStringLiteral("2"));
}

TEST(ScriptRunner, GlobalsSurviveBetweenRunsAndTheBufferDoesNot)
{
    ScriptRunner runner;
    runner.run(QStringLiteral("var kept = 41; function next() { return kept + 1; } "
                              "console.log('first');"));
    const ScriptResult second = runner.run(QStringLiteral("next()"));
    // next() and kept both come from the first run: 41 + 1 is 42. The "first" printed there must
    // not appear again in the second output.
    EXPECT_EQ(second.value, QStringLiteral("42"));
    EXPECT_TRUE(second.output.isEmpty());
}

TEST(ScriptRunner, WatchdogStopsARunawayScriptAndTheRunnerStaysUsable)
{
    ScriptRunner runner;
    // The message expected below speaks of 5 seconds, so the default is checked first. The test
    // really takes that long, since the endless loop ends only when the limit stops it.
    ASSERT_EQ(runner.timeoutMs(), 5000);
    const ScriptResult stuck =
        runner.run(QStringLiteral("console.log('spinning'); for (;;) {}"));
    EXPECT_FALSE(stuck.ok);
    EXPECT_TRUE(stuck.timedOut);
    // The engine's own words for the stop ("Error: Interrupted", line 0) say nothing of why.
    EXPECT_EQ(stuck.error, QStringLiteral("The script was stopped: it ran longer than 5 seconds."));
    EXPECT_EQ(stuck.output, QStringLiteral("spinning"));

    // An interruption still in force would stop this run too, so success shows it was lifted.
    const ScriptResult next = runner.run(QStringLiteral("1 + 1"));
    EXPECT_TRUE(next.ok) << next.error.toStdString();
    EXPECT_EQ(next.value, QStringLiteral("2"));
}

TEST(ScriptRunner, ExposedObjectsStayOwnedByTheCaller)
{
    ScriptRunner runner;
    // Lives on the stack: if the script engine took ownership, garbage collection would try to
    // delete it.
    QObject target;
    target.setObjectName(QStringLiteral("visible"));
    runner.expose(QStringLiteral("thing"), &target);
    // An empty name and a null object must both be ignored. typeof gives "undefined" for a name
    // that does not exist, where reading it directly would throw.
    runner.expose(QString(), &target);
    runner.expose(QStringLiteral("nothing"), nullptr);
    EXPECT_EQ(runner.run(QStringLiteral("thing.objectName")).value, QStringLiteral("visible"));
    EXPECT_EQ(runner.run(QStringLiteral("typeof nothing")).value, QStringLiteral("undefined"));
    // Drops the script's reference and forces a collection, the moment at which an object owned by
    // the engine would be deleted. Reading the name at the end of the test shows that the target
    // is still there.
    runner.run(QStringLiteral("thing = null; gc();"));

    // Exposed again because the script has just set the name to null; withdraw() has to remove a
    // live entry.
    runner.expose(QStringLiteral("thing"), &target);
    runner.withdraw(QStringLiteral("thing"));
    EXPECT_EQ(runner.run(QStringLiteral("typeof thing")).value, QStringLiteral("undefined"));
    EXPECT_EQ(target.objectName(), QStringLiteral("visible"));
}

TEST(ScriptMacros, ExamplesUseTheWorld)
{
    const std::vector<ScriptMacro> examples = exampleScripts();
    // Asserted, because the lines below index the list.
    ASSERT_EQ(examples.size(), 3u);
    EXPECT_EQ(examples[0].name, QStringLiteral("Set a field on every entity"));
    EXPECT_EQ(examples[1].name, QStringLiteral("List entities missing a Summary"));
    EXPECT_EQ(examples[2].name, QStringLiteral("List all documents"));
    for (const ScriptMacro& macro : examples)
        EXPECT_TRUE(macro.script.startsWith(QStringLiteral("//")));
}

TEST(ScriptMacros, UnusableStoredListsLoadAsTheExamples)
{
    // Valid JSON is not enough: a single object is no list, and an empty array holds nothing to
    // offer. The last case has the key present with empty text, unlike the settings below, where
    // the key was never written.
    const std::pair<const char*, QString> cases[] = {
        {"empty array", QStringLiteral("[]")},
        {"not JSON", QStringLiteral("macros!")},
        {"object", QStringLiteral("{\"name\":\"x\",\"script\":\"y\"}")},
        {"empty text", QString()},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        test::MemorySettings settings;
        settings.setValue(u"scripts/macros", stored);
        EXPECT_EQ(loadScriptMacros(settings), exampleScripts());
    }
    test::MemorySettings absent;
    EXPECT_EQ(loadScriptMacros(absent), exampleScripts());
}

TEST(ScriptMacros, ElementsWithMissingMembersAreKept)
{
    test::MemorySettings settings;
    // The number 7 is not an object, yet it still takes its place in the list as a macro with an
    // empty name and script. The other element lacks only its script, which loads as empty text.
    settings.setValue(u"scripts/macros", QStringLiteral("[{\"name\":\"Only a name\"},7]"));
    const std::vector<ScriptMacro> loaded = loadScriptMacros(settings);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0], (ScriptMacro{QStringLiteral("Only a name"), QString()}));
    EXPECT_EQ(loaded[1], (ScriptMacro{}));
}

TEST(ScriptMacros, SaveWritesCompactJsonAndAnEmptyListRemovesTheKey)
{
    test::MemorySettings settings;
    const std::vector<ScriptMacro> macros = {{QStringLiteral("A"), QStringLiteral("1;\n2;")},
                                             {QStringLiteral("B"), QString()}};
    // The line feed in the first script is stored as the two characters \n, and an empty script is
    // written out and not left away. Loading has to give back the same list in the same order.
    saveScriptMacros(settings, macros);
    EXPECT_EQ(settings.value(u"scripts/macros"),
              QStringLiteral("[{\"name\":\"A\",\"script\":\"1;\\n2;\"},"
                             "{\"name\":\"B\",\"script\":\"\"}]"));
    EXPECT_EQ(loadScriptMacros(settings), macros);

    // Saving no macros removes the key, so the next load brings the examples back and not an empty
    // list.
    saveScriptMacros(settings, {});
    EXPECT_FALSE(settings.contains(u"scripts/macros"));
    EXPECT_EQ(loadScriptMacros(settings), exampleScripts());
}

} // namespace
} // namespace ks::app
