/*
 * Checks that a footnotes panel, the editor's footnote references and the document's stored notes
 * stay in step. Tests load a body and its notes, point the panel at the document, act through the
 * panel or the editor, and then compare rows, stored notes and the undo count. A reference may
 * lack a stored note and a stored note may lack a reference, and several tests depend on that
 * difference.
 */
#include "desktop/editor/footnotespanel.h"

#include "editortesting.h"
#include "support/qtprinters.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ks::test {
namespace {

class FootnotesPanelTest : public EditorTest
{
protected:
    FootnotesPanelTest()
    {
        desktop::PanelPrompts prompts;
        // Answers yes without opening a dialog, so a deletion runs to its end, and counts the
        // calls so a test can prove the question was asked.
        prompts.confirm = [this](QWidget*, const QString&, const QString&) {
            ++confirmations;
            return true;
        };
        panel.setPrompts(prompts);
        panel.setEditor(&editor);
        panel.setSession(&workspace);
    }

    core::ContentId showWithNotes(const QString& body, std::vector<core::Footnote> notes)
    {
        const core::ContentId id = show(body);
        // The notes go straight into the document rather than through a command, so the undo stack
        // is still empty when a test begins. They are set before the panel is given the document,
        // so its first listing includes them.
        document(id)->setFootnotes(std::move(notes));
        panel.setCurrentDocument(id);
        return id;
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < panel.noteList()->count(); ++row)
            texts.append(panel.noteList()->item(row)->text());
        return texts;
    }

    void leaveNoteText()
    {
        // Delivers the focus loss directly, which commits the note text without needing an active
        // window or real focus.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(panel.noteText(), &out);
    }

    desktop::FootnotesPanel panel;
    int confirmations = 0;
};

TEST_F(FootnotesPanelTest, ListsReferencedNotesInTextOrderThenUnusedOnes)
{
    const QString longText(61, QLatin1Char('n'));
    // The second [^fn1] adds no row. fn2 has a reference but no stored note, so it shows as empty;
    // fn3 is stored but never referenced, so it comes last. The 61-character text is cut to 60
    // plus an ellipsis, while the text of exactly 60 stays whole.
    showWithNotes(QStringLiteral("a [^fn1] b [^fn2] c [^fn1]"),
                  {{QStringLiteral("fn1"), longText, false},
                   {QStringLiteral("fn3"), QString(60, QLatin1Char('m')), true}});
    EXPECT_EQ(panel.headerLabel()->text(), QStringLiteral("Footnotes — D"));
    EXPECT_EQ(rows(), (QStringList{"1. " + QString(60, 'n') + QChar(0x2026), "2. (empty)",
                                   "(unused) " + QString(60, 'm') + " [endnote]"}));
    EXPECT_EQ(panel.noteList()->currentRow(), 0);
    EXPECT_EQ(panel.noteText()->toPlainText(), longText);
}

TEST_F(FootnotesPanelTest, ScreenplayHasNoFootnotes)
{
    const core::ContentId id = show(QStringLiteral("INT. HALL"), core::DocumentKind::Screenplay);
    panel.setCurrentDocument(id);
    EXPECT_EQ(panel.headerLabel()->text(),
              QStringLiteral("Footnotes are not available in a screenplay."));
    EXPECT_EQ(panel.noteList()->count(), 0);
    EXPECT_FALSE(panel.addButton()->isEnabled());
}

TEST_F(FootnotesPanelTest, AddingTakesTheFirstFreeIdAndInsertsTheReference)
{
    const core::ContentId id = showWithNotes(
        QStringLiteral("text"), {{QStringLiteral("fn1"), "one", false}, {"fn3", "three", false}});
    editor.moveCursor(QTextCursor::End);
    panel.addFootnote();
    ASSERT_EQ(document(id)->footnotes().size(), 3u);
    EXPECT_EQ(document(id)->footnotes().back().id, QStringLiteral("fn2"));
    EXPECT_EQ(editor.footnoteIdsInOrder(), QStringList{"fn2"});
    EXPECT_EQ(panel.noteList()->currentItem()->data(Qt::UserRole).toString(),
              QStringLiteral("fn2"));
    // The new note and its reference in the text share one undo entry.
    EXPECT_EQ(workspace.undoStack().count(), 1);
}

TEST_F(FootnotesPanelTest, EditsCommitOnceAndOnlyWhenChanged)
{
    const core::ContentId id = showWithNotes(QStringLiteral("x [^fn1] y [^fn2]"),
                                             {{QStringLiteral("fn1"), "one", false}});
    leaveNoteText();
    EXPECT_EQ(workspace.undoStack().count(), 0);

    // fn2 exists only as a reference, so leaving its text field stores a note for it, even though
    // nothing was typed.
    panel.selectNote(QStringLiteral("fn2"));
    leaveNoteText();
    EXPECT_EQ(workspace.undoStack().count(), 1);
    ASSERT_EQ(document(id)->footnotes().size(), 2u);
    EXPECT_EQ(document(id)->footnotes().back().id, QStringLiteral("fn2"));

    panel.selectNote(QStringLiteral("fn1"));
    // Ticking the box commits at once, without a focus change, and adds the second undo entry.
    panel.endnoteBox()->setChecked(true);
    EXPECT_TRUE(document(id)->footnotes().front().endnote);
    EXPECT_TRUE(rows().at(0).endsWith(QStringLiteral(" [endnote]")));
    EXPECT_EQ(workspace.undoStack().count(), 2);
}

TEST_F(FootnotesPanelTest, DeletingAReferenceOnlyNoteStillAsksAndPushes)
{
    const core::ContentId id = showWithNotes(QStringLiteral("x [^fn1] y [^fn2]"),
                                             {{QStringLiteral("fn1"), "one", false}});
    // There is no stored note to remove here, only the reference, yet the panel still asks and
    // pushes one undo entry.
    panel.selectNote(QStringLiteral("fn2"));
    panel.deleteFootnote();
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(editor.footnoteIdsInOrder(), QStringList{"fn1"});
    EXPECT_EQ(document(id)->footnotes().size(), 1u);
    EXPECT_EQ(workspace.undoStack().count(), 1);
    EXPECT_EQ(rows(), QStringList{"1. one"});
}

TEST_F(FootnotesPanelTest, JumpSelectsTheReferenceAndActivationSelectsTheNote)
{
    showWithNotes(QStringLiteral("ab [^fn1] cd [^fn2]"), {});
    panel.selectNote(QStringLiteral("fn2"));
    panel.jumpToReference();
    // A reference takes up one character in the editor: "ab " fills 0 to 2, fn1 is at 3, " cd "
    // fills 4 to 7, and fn2 is at 8.
    EXPECT_EQ(editor.textCursor().selectionStart(), 8);
    Q_EMIT editor.footnoteActivated(QStringLiteral("fn1"));
    EXPECT_EQ(panel.noteList()->currentRow(), 0);
}

} // namespace
} // namespace ks::test
