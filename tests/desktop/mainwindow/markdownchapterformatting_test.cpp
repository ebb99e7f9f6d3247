// A chapter of a folder project stored as Markdown (an agent wrote it through the server), open
// in the window: the writer makes a word bold and another italic with the keyboard and saves
// with Ctrl+S, once with nothing else changed and once after the agent appended a paragraph
// meanwhile. The formatting is still there in the editor, on disk and in a fresh read of the
// folder, the agent's paragraph is kept, and no markup is shown as text.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/mainwindow.h"

#include <QJsonObject>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QString firstParagraph = u"Mara opened the heavy door"_s;
const QString secondParagraph = u"The stair moved beneath her"_s;
const QString appendedParagraph = u"A paragraph the agent appended."_s;

struct FormattingRow
{
    std::string name;
    bool agentAppends;
};

void PrintTo(const FormattingRow& row, std::ostream* out)
{
    *out << row.name;
}

// The character format of the first place the word stands in the text.
QTextCharFormat formatOf(const QTextDocument& document, const QString& word)
{
    const QTextCursor found = document.find(word, 0, QTextDocument::FindWholeWords);
    EXPECT_FALSE(found.isNull()) << "no " << word.toStdString();
    return found.isNull() ? QTextCharFormat() : found.charFormat();
}

// The words the writer formatted are formatted in the document, the agent's paragraph is there
// when expected, and the text shows no markup of either form.
void expectFormattedText(const QTextDocument& document, bool withAgent, const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_GE(formatOf(document, u"door"_s).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(document, u"her"_s).fontItalic());
    EXPECT_FALSE(formatOf(document, u"heavy"_s).fontWeight() >= QFont::Bold);
    EXPECT_FALSE(formatOf(document, u"beneath"_s).fontItalic());
    const QString text = document.toPlainText();
    EXPECT_TRUE(text.contains(firstParagraph)) << text.toStdString();
    EXPECT_TRUE(text.contains(secondParagraph)) << text.toStdString();
    EXPECT_EQ(text.contains(appendedParagraph), withAgent) << text.toStdString();
    for (const QString& markup : {u"*"_s, u"_"_s, u"<"_s, u"&"_s})
        EXPECT_FALSE(text.contains(markup)) << text.toStdString();
}

// A stored body read the way the editor reads it.
void readStored(QTextDocument& document, const QString& body)
{
    if (!body.isEmpty() && !Qt::mightBeRichText(body))
        document.setMarkdown(body);
    else
        document.setHtml(body);
}

class MarkdownChapterFormatting : public ks::test::WindowScenario,
                                  public testing::WithParamInterface<FormattingRow>
{
protected:
    QString folderPath() const { return folder().filePath(u"Sample folder"_s); }

    // Selects the last word of the paragraph with the keyboard and presses the shortcut.
    void formatLastWord(const QString& paragraph, Qt::Key shortcut)
    {
        clickAtEndOfParagraph(paragraph);
        pressKey(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_FALSE(editor().textCursor().selectedText().isEmpty());
        pressKey(shortcut, Qt::ControlModifier);
        settle();
    }
};

TEST_P(MarkdownChapterFormatting, BoldAndItalicSurviveCtrlS)
{
    openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    // The agent writes the chapter; the window, with nothing unsaved, takes it in.
    const QByteArray written = callServer(
        u"update_document"_s,
        {{u"title"_s, u"Chapter One"_s},
         {u"body"_s, firstParagraph + u"\n\n"_s + secondParagraph + u"\n\nThe end."_s}},
        folderPath());
    ASSERT_FALSE(written.isEmpty());
    ASSERT_FALSE(written.contains("\"isError\":true")) << written.toStdString();
    window().externalChanges().checkExternalChanges();
    settle();
    ASSERT_FALSE(Qt::mightBeRichText(documentTitled(u"Chapter One"_s)->body()));

    openDocument(u"Chapter One"_s);
    formatLastWord(firstParagraph, Qt::Key_B);
    formatLastWord(secondParagraph, Qt::Key_I);
    ASSERT_FALSE(HasFatalFailure());
    expectFormattedText(*editor().document(), false, "the editor before the save");

    if (GetParam().agentAppends) {
        const QByteArray appended = callServer(
            u"append_to_document"_s,
            {{u"title"_s, u"Chapter One"_s}, {u"text"_s, appendedParagraph}}, folderPath());
        ASSERT_FALSE(appended.isEmpty());
        ASSERT_FALSE(appended.contains("\"isError\":true")) << appended.toStdString();
    }

    pressKey(Qt::Key_S, Qt::ControlModifier);
    settle(50);
    ASSERT_TRUE(settleOpening());
    settle();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u"\n"_s).toStdString();
    EXPECT_FALSE(window().workspace().isModified());

    const bool withAgent = GetParam().agentAppends;
    expectFormattedText(*editor().document(), withAgent, "the editor after the save");

    auto fresh = ks::app::Workspace::open(folderPath());
    ASSERT_TRUE(fresh.has_value());
    const ks::core::Document* stored = nullptr;
    for (const auto& [id, object] : (*fresh)->project()->objects())
        if (auto* candidate = (*fresh)->project()->findAs<ks::core::Document>(id);
            candidate && candidate->title() == u"Chapter One"_s)
            stored = candidate;
    ASSERT_NE(stored, nullptr);
    QTextDocument onDisk;
    readStored(onDisk, stored->body());
    expectFormattedText(onDisk, withAgent, "a fresh read of the folder");
    if (!Qt::mightBeRichText(stored->body())) {
        EXPECT_TRUE(stored->body().contains(u"**door**"_s)) << stored->body().toStdString();
        EXPECT_TRUE(stored->body().contains(u"*her*"_s)) << stored->body().toStdString();
    }
    expectAgreement(u"after Ctrl+S"_s);
}

INSTANTIATE_TEST_SUITE_P(Saves, MarkdownChapterFormatting,
                         testing::Values(FormattingRow{"NothingElseChanged", false},
                                         FormattingRow{"AfterTheAgentAppended", true}),
                         [](const testing::TestParamInfo<FormattingRow>& info) {
                             return info.param.name;
                         });

} // namespace
