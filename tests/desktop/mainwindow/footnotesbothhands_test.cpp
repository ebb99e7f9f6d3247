// The writer (Insert ▸ Footnote in the window) and an agent (add_footnote through a real server
// left running beside the window) add notes to one chapter, each unaware of the other's newest:
// both number theirs alike. When the window takes the agent's notes in, every note of both is
// kept and each reference points at its own note, with no question.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "desktop/editor/footnotespanel.h"
#include "desktop/mainwindow/panels.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ks::test::WindowScenario;

struct BothHandsRow
{
    const char* name;
    bool folder;
    // In order: W the writer writes a line and puts a note at its end, or n the same with the
    // note's last words left to b, which writes them and goes back to the text; A the agent
    // adds a note and then a line that refers to it; T the writer types a few words elsewhere
    // (the window then holds unsaved edits, so the agent's change waits to be merged rather
    // than read in); S the writer saves, where the keyboard is.
    const char* steps;
};

std::ostream& operator<<(std::ostream& out, const BothHandsRow& row)
{
    return out << row.name;
}

class FootnotesFromBothHands : public WindowScenario,
                               public testing::WithParamInterface<BothHandsRow>
{
protected:
    QString chapterFile() const
    {
        return u"objects/"_s + documentTitled(u"Chapter One"_s)->id().toString() + u".json"_s;
    }
};

TEST_P(FootnotesFromBothHands, EveryNoteIsKeptAndReferencedWithoutAQuestion)
{
    const BothHandsRow& row = GetParam();
    if (row.folder) {
        openAsFolder();
        ASSERT_FALSE(HasFatalFailure());
    }
    const QString project = window().workspace().projectPath();
    openDocument(u"Chapter One"_s);
    const QString file = chapterFile();
    // The writer writes after the second paragraph, the agent after the last: the lines of
    // the two never meet, only their notes' numbers do.
    QString writerAt = u"Coriander told her gently."_s;
    struct Note
    {
        QString line;
        QString text;
    };
    std::vector<Note> notes;
    int writer = 0;
    int agent = 0;
    {
        ks::test::McpServerProcess server(serverProgram(), folder().path(), project);
        ASSERT_TRUE(server.started());
        for (const char step : std::string(row.steps)) {
            SCOPED_TRACE(std::string("step ") + step);
            const auto writeNote = [&] {
                // Words no entity's name begins with: no completion pops up to take the keys.
                const QString line = u"Penned line %1."_s.arg(++writer);
                clickAtEndOfParagraph(writerAt);
                ASSERT_FALSE(HasFatalFailure());
                pressEnter();
                type(line);
                trigger(u"insert.footnote"_s);
                // The note's text field takes the keyboard once its dock shows.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        QWidget* focus = QApplication::focusWidget();
                        return focus && window().panels().footnotes->isAncestorOf(focus);
                    },
                    10000));
                type(u"Writer note %1"_s.arg(writer));
                writerAt = line;
                notes.push_back({line, u"Writer note %1, written on"_s.arg(writer)});
            };
            const auto backToTheText = [&] {
                // The note's last words, where the keyboard still is; then back to the text,
                // where the writer goes on.
                ASSERT_TRUE(window().panels().footnotes->isAncestorOf(
                    QApplication::focusWidget()));
                type(u", written on"_s);
                clickAtEndOfParagraph(writerAt);
            };
            switch (step) {
            case 'W':
                writeNote();
                ASSERT_FALSE(HasFatalFailure());
                backToTheText();
                ASSERT_FALSE(HasFatalFailure());
                break;
            case 'n':
                writeNote();
                ASSERT_FALSE(HasFatalFailure());
                break;
            case 'b':
                backToTheText();
                ASSERT_FALSE(HasFatalFailure());
                break;
            case 'A': {
                const QString text = u"Agent note %1"_s.arg(++agent);
                bool failed = true;
                const QString added = server.callTool(
                    u"add_footnote"_s, {{u"title"_s, u"Chapter One"_s}, {u"text"_s, text}},
                    &failed);
                ASSERT_FALSE(failed) << added.toStdString();
                static const QRegularExpression reference(u"\\[\\^([^\\]]+)\\]"_s);
                const QString id = reference.match(added).captured(1);
                ASSERT_FALSE(id.isEmpty()) << added.toStdString();
                const QString line = u"Agent line %1."_s.arg(agent);
                const QString appended = server.callTool(
                    u"append_to_document"_s,
                    {{u"title"_s, u"Chapter One"_s}, {u"text"_s, line + u"[^"_s + id + u']'}},
                    &failed);
                ASSERT_FALSE(failed) << appended.toStdString();
                notes.push_back({line, text});
                break;
            }
            case 'T':
                clickAtEndOfParagraph(u"moved politely."_s);
                ASSERT_FALSE(HasFatalFailure());
                type(u" She said nothing more."_s);
                break;
            case 'S':
                pressKey(Qt::Key_S, Qt::ControlModifier);
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return !window().workspace().isModified() && settleOpening(); },
                    30000))
                    << window().statusBar()->currentMessage().toStdString();
                break;
            }
        }
    }
    // The last of the agent's changes is taken in as the writer saves.
    pressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !window().workspace().isModified() && settleOpening(); }, 30000))
        << window().statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(unexpectedCount(), 0);

    const auto chapter = ks::test::OutsideProgram(project).readObject(file);
    ASSERT_TRUE(chapter.has_value());
    QHash<QString, QString> idOf; // a note's text to its id
    for (const QJsonValue value : chapter->value(u"footnotes"_s).toArray()) {
        const QJsonObject note = value.toObject();
        EXPECT_FALSE(idOf.contains(note.value(u"text"_s).toString()))
            << note.value(u"text"_s).toString().toStdString() << " twice";
        idOf.insert(note.value(u"text"_s).toString(), note.value(u"id"_s).toString());
    }
    const QString text =
        ks::test::storedBodyText(chapter->value(u"body"_s).toString(), false);
    for (const Note& note : notes) {
        ASSERT_TRUE(idOf.contains(note.text))
            << note.text.toStdString() << " is not in the file; it holds "
            << QStringList(idOf.keys()).join(u", "_s).toStdString();
        const QString cited = note.line + u"[^"_s + idOf.value(note.text) + u']';
        EXPECT_TRUE(text.contains(cited))
            << cited.toStdString() << " is not in the text: " << text.toStdString();
    }
    // The editor shows each note's reference where the file has it.
    expectAgreement(u"at the end"_s);
    typeIntoEditor(u" The end."_s);
    save();
    EXPECT_TRUE(documentTitled(u"Chapter One"_s)->body().contains(u"The end."_s));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FootnotesFromBothHands,
    testing::Values(BothHandsRow{"WindowThenAgentFolder", true, "WA"},
                    BothHandsRow{"WindowThenAgentFile", false, "WA"},
                    BothHandsRow{"AgentThenWindowFolder", true, "TAW"},
                    BothHandsRow{"AgentThenWindowFile", false, "TAW"},
                    BothHandsRow{"SeveralOfEachFolder", true, "WAWAAWW"},
                    BothHandsRow{"SeveralOfEachFile", false, "WAWAAWW"},
                    BothHandsRow{"SavingBetweenFolder", true, "WASAWSWA"},
                    BothHandsRow{"SavingBetweenFile", false, "WASAWSWA"},
                    BothHandsRow{"SavingInTheNoteFolder", true, "TnASb"},
                    BothHandsRow{"SavingInTheNoteFile", false, "TnASb"}),
    [](const testing::TestParamInfo<BothHandsRow>& info) { return std::string(info.param.name); });

} // namespace
