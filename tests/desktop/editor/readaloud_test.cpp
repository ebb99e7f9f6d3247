/*
 * Exercises two parts of reading aloud: turning a cursor's text into plain speakable text, and the
 * lifetime of the speech engine behind a reader. The text cases build a document, optionally
 * select in it, and compare the resulting string. The engine cases mostly name an engine that is
 * not installed, so they run the same on a machine with no speech support. They follow the engine
 * pointer from null, through creation on first use, to being reused and owned by the right parent.
 */
#include "desktop/editor/readaloud.h"

#include "support/qtprinters.h"

#include <QObject>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextToSpeech>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace ks::desktop {
namespace {

TEST(ReadAloudText, BreaksBecomeLineFeeds)
{
    struct Case
    {
        const char* name;
        // Fills an empty document through its cursor. The loop drops whatever selection this
        // leaves before select runs.
        std::function<void(QTextCursor&)> build;
        // Selects in the built document; null leaves the cursor without a selection.
        std::function<void(QTextCursor&)> select;
        QString expected;
    };
    const auto selectAll = [](QTextCursor& c) { c.select(QTextCursor::Document); };
    const Case cases[] = {
        {"a selection over two paragraphs",
         [](QTextCursor& c) {
             c.insertText(u"First one."_s);
             c.insertBlock();
             c.insertText(u"Second one."_s);
         },
         [](QTextCursor& c) {
             // Positions count the paragraph break as one character: "First one." covers 0 to 10
             // and "Second" covers 11 to 17. The range 6 to 17 is therefore "one.", the break and
             // "Second".
             c.setPosition(6);
             c.setPosition(17, QTextCursor::KeepAnchor);
         },
         u"one.\nSecond"_s},
        {"no selection reads the whole document",
         [](QTextCursor& c) {
             c.insertText(u"One"_s);
             c.insertBlock();
             c.insertText(u"Two"_s);
         },
         nullptr, u"One\nTwo"_s},
        {"a line break inside a paragraph",
         [](QTextCursor& c) { c.insertText(u"Roses\u2028violets"_s); }, selectAll,
         u"Roses\nviolets"_s},
        {"table cells each on a line",
         [](QTextCursor& c) {
             c.insertText(u"Before"_s);
             // insertTable leaves the cursor in the first cell, so A goes there without a move.
             // End then leaves the table for the paragraph after it.
             c.insertTable(1, 2);
             c.insertText(u"A"_s);
             c.movePosition(QTextCursor::NextCell);
             c.insertText(u"B"_s);
             c.movePosition(QTextCursor::End);
             c.insertText(u"After"_s);
         },
         selectAll, u"Before\nA\nB\nAfter"_s},
        {"an inline image is not read",
         [](QTextCursor& c) {
             c.insertText(u"See "_s);
             // Qt stores an inline image as one object replacement character. Dropping it leaves
             // the spaces from both sides, hence the two in the expected text.
             c.insertImage(u"map.png"_s);
             c.insertText(u" here"_s);
         },
         nullptr, u"See  here"_s},
        {"an empty document", [](QTextCursor&) {}, nullptr, QString()},
    };
    for (const Case& c : cases) {
        QTextDocument document;
        QTextCursor cursor(&document);
        c.build(cursor);
        cursor.clearSelection();
        if (c.select)
            c.select(cursor);
        EXPECT_EQ(readAloudText(cursor), c.expected) << c.name;
    }
}

TEST(ReadAloud, WithoutAWorkingEngineNothingIsSpokenAndNothingBreaks)
{
    QObject window;
    ReadAloud reader(&window, u"no-such-engine"_s);
    QSignalSpy changes(&reader, &ReadAloud::availabilityChanged);
    EXPECT_FALSE(reader.isAvailable());
    // With no engine created yet, the reason names the missing engine. Once say() has created one
    // that fails, the reason changes to the "not working" text checked below.
    EXPECT_EQ(reader.unavailableReason(),
              u"The text-to-speech engine \"no-such-engine\" is not installed."_s);
    reader.stop();
    EXPECT_EQ(reader.engine(), nullptr) << "stopping does not create the engine";

    // Unlike checkEngine(), say() creates an engine object even for a name that is not installed.
    // It returns false because that engine cannot speak.
    EXPECT_FALSE(reader.say(u"Hello there."_s));
    ASSERT_NE(reader.engine(), nullptr) << "the first use creates the engine";
    EXPECT_EQ(reader.engine()->parent(), &window);
    // A lower bound, since the number of signals sent while the engine fails is not fixed here.
    EXPECT_GE(changes.count(), 1);
    EXPECT_FALSE(reader.isAvailable());
    const QString reason = reader.unavailableReason();
    EXPECT_TRUE(reason.startsWith(u"The text-to-speech engine is not working"_s))
        << reason.toStdString();
    QTextToSpeech* engine = reader.engine();
    EXPECT_FALSE(reader.say(u"Again."_s));
    EXPECT_EQ(reader.engine(), engine) << "the engine is kept";
    reader.stop();
}

// Checking makes the engine, so that a fault it reports at once (no audio device) shows
// before anything is read; it speaks nothing, and a missing engine is not made.
TEST(ReadAloud, CheckingMakesTheEngineWithoutSpeaking)
{
    QObject window;
    ReadAloud missing(&window, u"no-such-engine"_s);
    EXPECT_FALSE(missing.checkEngine());
    EXPECT_EQ(missing.engine(), nullptr);

    ReadAloud platform(&window);
    const bool works = platform.checkEngine();
    // Without any installed engine the default reader behaves like the misnamed one: the check
    // fails and creates nothing.
    if (QTextToSpeech::availableEngines().isEmpty()) {
        EXPECT_FALSE(works);
        EXPECT_EQ(platform.engine(), nullptr);
        return;
    }
    ASSERT_NE(platform.engine(), nullptr);
    QTextToSpeech* engine = platform.engine();
    // Both conditions are needed for a working engine: a state other than Error and no recorded
    // error reason. The expected value comes from the engine itself, so the test holds with or
    // without an audio device.
    EXPECT_EQ(works, engine->state() != QTextToSpeech::Error
                         && engine->errorReason() == QTextToSpeech::ErrorReason::NoError);
    EXPECT_NE(engine->state(), QTextToSpeech::Speaking);
    EXPECT_EQ(platform.unavailableReason().isEmpty(), works);
    platform.checkEngine();
    EXPECT_EQ(platform.engine(), engine) << "the engine is kept";
}

TEST(ReadAloud, WithoutAParentTheEngineBelongsToTheReader)
{
    // With no parent given, the engine becomes a child of the reader and is deleted with it
    // through Qt's parent ownership.
    ReadAloud reader(nullptr, u"no-such-engine"_s);
    reader.say(u"Hello"_s);
    ASSERT_NE(reader.engine(), nullptr);
    EXPECT_EQ(reader.engine()->parent(), &reader);
}

} // namespace
} // namespace ks::desktop
