// The resolve dialog the writer meets in the real window when a save meets an agent's edit of
// the same paragraph: beside the one conflict, it names what else the merge takes from disk
// without asking, and says nothing of the kind when nothing else changed there (the writer's
// own words of the day, written with the save, are no change from outside).

#include "windowscenario.h"

#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/externalchangesdialog.h"
#include "support/qtprinters.h"

#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using ks::test::WindowScenario;

struct SummaryCase
{
    std::string name;
    // The agent's edit beside the paragraph it rewrites, if any.
    QString tool;
    QJsonObject arguments;
    // What the summary's second line names, or empty when it has no second line.
    QString named;
};

void PrintTo(const SummaryCase& row, std::ostream* out)
{
    *out << row.name;
}

class ResolveSummary : public WindowScenario, public testing::WithParamInterface<SummaryCase>
{
protected:
    void callServerOk(const QString& tool, const QJsonObject& arguments)
    {
        const QByteArray reply = callServer(tool, arguments);
        ASSERT_FALSE(reply.isEmpty());
        ASSERT_FALSE(reply.contains("\"isError\":true")) << reply.toStdString();
    }
};

TEST_P(ResolveSummary, NamesWhatElseComesFromDisk)
{
    const SummaryCase& row = GetParam();
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Saved before."_s);
    save();
    QStringList paragraphs =
        ks::app::htmlToReadableText(documentTitled(u"Chapter One"_s)->body()).split(u"\n\n"_s);
    ASSERT_GE(paragraphs.size(), 3);

    // The writer types at the end of the third paragraph, unsaved.
    ks::desktop::DocumentEditor& shown = editor();
    QTextCursor third(shown.document()->findBlockByNumber(2));
    third.movePosition(QTextCursor::EndOfBlock);
    click(shown.viewport(), shown.cursorRect(third).center() + QPoint(-2, 0));
    ASSERT_EQ(focusWidget(), &shown);
    pressKey(Qt::Key_End);
    type(u" The writer adds a clause."_s);

    // The agent rewrites that paragraph, and changes something else too.
    paragraphs[2] = u"\"The stair moved,\" the agent wrote instead."_s;
    callServerOk(u"update_document"_s,
                 {{u"title"_s, u"Chapter One"_s}, {u"body"_s, paragraphs.join(u"\n\n"_s)}});
    if (!row.tool.isEmpty())
        callServerOk(row.tool, row.arguments);
    ASSERT_FALSE(HasFatalFailure());

    QString summary;
    int conflicts = -1;
    answerDialog([&](QDialog& dialog) {
        auto* resolve = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
        EXPECT_NE(resolve, nullptr);
        if (!resolve)
            return int(QDialog::Rejected);
        summary = resolve->summaryLabel()->text();
        conflicts = resolve->conflictTable()->rowCount();
        return int(QDialog::Rejected);
    });
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());

    EXPECT_EQ(conflicts, 1) << "no resolve dialog";
    const QStringList lines = summary.split(u'\n');
    if (row.named.isEmpty()) {
        EXPECT_EQ(lines.size(), 1) << summary.toStdString();
    } else {
        ASSERT_EQ(lines.size(), 2) << summary.toStdString();
        // Counted as one (the plural's words come from the translation) and named.
        EXPECT_TRUE(lines[1].startsWith(u"1 other external change"_s)) << summary.toStdString();
        EXPECT_TRUE(lines[1].endsWith(u" will be merged in automatically: "_s + row.named + u'.'))
            << summary.toStdString();
    }
    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    AgentAndWriterInOneParagraph, ResolveSummary,
    testing::Values(
        SummaryCase{"OnlyTheChapterChanged", {}, {}, {}},
        SummaryCase{"AnEntryRenamedBesideIt", u"update_entity"_s,
                    {{u"entity"_s, u"Wren the Charter"_s}, {u"new_name"_s, u"Wren Tallow"_s}},
                    u"Codex entry “Wren Tallow”"_s},
        SummaryCase{"ATaskAddedBesideIt", u"create_task"_s,
                    {{u"title"_s, u"Check the tide tables"_s}},
                    u"Task “Check the tide tables”"_s}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return info.param.name; });

} // namespace
