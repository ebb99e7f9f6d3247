/*
 * Exercises how the document editor finds, makes, follows and removes links, and how it takes in
 * dropped items and image files. Apart from the drop test, the tests call show() to bind the
 * workspace and put up a document, then drive the editor and read back its text, character
 * formats, signals or undo stack. Entities go into the project first, so that their ids and names
 * exist when the editor looks for them. Image import copies into a project folder, so that test
 * has a fixture which supplies one.
 */
#include "editortesting.h"

#include "app/storage/assets.h"
#include "core/media.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QDesktopServices>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace ks::test {
namespace {

class EditorLinks : public EditorTest
{
protected:
    // Builds a new menu on every call, so the texts reflect the selection at that moment. The
    // caller owns the returned menu, and the unique_ptr deletes it once the texts are copied.
    QStringList contextMenuTexts()
    {
        std::unique_ptr<QMenu> menu(editor.createEditorContextMenu(QPoint(2, 2)));
        QStringList texts;
        for (QAction* action : menu->actions())
            texts.append(action->text());
        return texts;
    }
};

TEST_F(EditorLinks, MentionsAreUnderlinedAndNavigatedWithWrapAround)
{
    const core::ContentId mara = addEntity(QStringLiteral("Mara"));
    show(QStringLiteral("Mara met Mara by the sea."));
    editor.refreshEntityNames();
    // The name stands at positions 0 and 9 of the sentence; the navigation below is checked
    // against these two starts.
    ASSERT_EQ(editor.sortedMentions().size(), 2u);
    const auto selections = editor.extraSelections();
    ASSERT_EQ(selections.size(), 2);
    EXPECT_EQ(selections.at(0).format.underlineStyle(), QTextCharFormat::DotLine);

    QSignalSpy activated(&editor, &desktop::DocumentEditor::entityLinkActivated);
    // Position 20 is past both mentions, so the first step forward has to wrap to 0 before the
    // second reaches 9. Going back from 0 wraps the other way, to 9.
    placeCursor(20);
    editor.nextMention();
    EXPECT_EQ(editor.textCursor().selectionStart(), 0);
    editor.nextMention();
    EXPECT_EQ(editor.textCursor().selectionStart(), 9);
    placeCursor(0);
    editor.previousMention();
    EXPECT_EQ(editor.textCursor().selectionStart(), 9);
    // Three moves gave three signals: stepping to a mention also activates it, including when the
    // step wrapped.
    ASSERT_EQ(activated.size(), 3);
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), mara);

    // Focus mode raises the count from 2 to 4 and the dotted underline is expected at index 2, so
    // the mentions come after the selections that focus mode brings.
    editor.setFocusMode(true);
    EXPECT_EQ(editor.extraSelections().size(), 4);
    EXPECT_EQ(editor.extraSelections().at(2).format.underlineStyle(),
              QTextCharFormat::DotLine);
}

TEST_F(EditorLinks, NoMentionsMeansNavigationDoesNothing)
{
    // No entity is added, so there is nothing to wrap around to, and the cursor must stay where it
    // was.
    show(QStringLiteral("Nobody here."));
    placeCursor(3);
    editor.nextMention();
    editor.previousMention();
    EXPECT_EQ(editor.textCursor().position(), 3);
}

TEST_F(EditorLinks, LinkingASelectionMakesAnObjectLink)
{
    const core::ContentId mara = addEntity(QStringLiteral("Mara"));
    show(QStringLiteral("the captain sleeps"));
    // The arguments are start and length: 7 characters from position 4 are "captain".
    editor.selectRange(4, 7);
    EXPECT_FALSE(contextMenuTexts().contains(QStringLiteral("Remove Link")));
    EXPECT_TRUE(contextMenuTexts().contains(QStringLiteral("Create Entity from Selection")));
    editor.linkSelectionToEntity(mara);
    QTextCursor inside(editor.document());
    // A cursor's charFormat() describes the character before it. Position 6 reads the "a" at index
    // 5, inside the link, while position 4 would read the space in front of it.
    inside.setPosition(6);
    EXPECT_EQ(inside.charFormat().anchorHref(), core::objectUrl(mara));
    EXPECT_EQ(inside.charFormat().underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_TRUE(contextMenuTexts().contains(QStringLiteral("Remove Link")));

    // Linking must leave the selection in place, because the signal is expected to carry the
    // selected word after the link was made.
    QSignalSpy create(&editor, &desktop::DocumentEditor::createEntityRequested);
    std::unique_ptr<QMenu> menu(editor.createEditorContextMenu(QPoint(2, 2)));
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Create Entity from Selection"))
            action->trigger();
    }
    ASSERT_EQ(create.size(), 1);
    EXPECT_EQ(create.at(0).at(0).toString(), QStringLiteral("captain"));

    editor.removeLinkFromSelection();
    // The cursor reads the live document, so it sees the format change without being set again.
    EXPECT_FALSE(inside.charFormat().isAnchor());
    EXPECT_FALSE(contextMenuTexts().contains(QStringLiteral("Remove Link")));
}

TEST_F(EditorLinks, InsertLinkWithoutTextUsesTheAddressAndTypingLeavesTheLink)
{
    show(QString());
    // The address comes first and the shown text second. Without an address nothing is inserted,
    // even though a text was given.
    editor.insertLink(QString(), QStringLiteral("ignored"));
    EXPECT_TRUE(editor.toPlainText().isEmpty());
    editor.insertLink(QStringLiteral("https://example.org"), QString());
    // The character typed after the link must not inherit its anchor format, or the link would
    // grow with the sentence. At the end of the document charFormat() reads this "!".
    editor.insertTextAtCursor(QStringLiteral("!"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("https://example.org!"));
    QTextCursor cursor(editor.document());
    cursor.setPosition(3);
    EXPECT_EQ(cursor.charFormat().anchorHref(), QStringLiteral("https://example.org"));
    cursor.movePosition(QTextCursor::End);
    EXPECT_FALSE(cursor.charFormat().isAnchor());
}

TEST_F(EditorLinks, CtrlClickOpensOnlyWebAndMailAddresses)
{
    // Each browser's setSource slot records what the desktop's handler was asked to open.
    QTextBrowser web;
    QTextBrowser local;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "setSource");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &local, "setSource");
    show(QString());
    editor.insertLink(QStringLiteral("https://example.org/"), QStringLiteral("website"));
    editor.insertTextAtCursor(QStringLiteral(" and "));
    editor.insertLink(QStringLiteral("file:///tmp/run.sh"), QStringLiteral("script"));
    // Clicks are aimed by on-screen geometry, so the window has to be exposed and laid out first.
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Turns a text position into a click. cursorRect() is in viewport coordinates, so the click
    // goes to the viewport, and the 2 pixels to the right move it off the boundary onto the
    // following character.
    auto clickAt = [this](int position) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        const QPoint point = editor.cursorRect(cursor).center() + QPoint(2, 0);
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    };
    // The text is "website and script", so 15 falls in "script" and 2 in "website". The web click
    // proves that clicks do arrive, which gives the empty source of the file handler its meaning.
    clickAt(15);
    clickAt(2);
    // URL handlers are registered for the whole process, so they are taken out again before the
    // results are read.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(web.source(), QUrl(QStringLiteral("https://example.org/")));
    EXPECT_TRUE(local.source().isEmpty());
}

TEST_F(EditorLinks, DroppedItemTextIsTheFirstUserRoleText)
{
    QStandardItemModel model;
    auto* item = new QStandardItem(QStringLiteral("Shown"));
    item->setData(QStringLiteral("0e7d3c1a-1111-2222-3333-444455556666"), Qt::UserRole);
    model.appendRow(item);
    // The model encodes the item as it would for a drag, with both the display text and the user
    // role. The lookup therefore has to go by role and pass over "Shown".
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(0, 0)}));
    EXPECT_EQ(desktop::DocumentEditor::droppedItemText(
                  data->data(QStringLiteral("application/x-qabstractitemmodeldatalist"))),
              QStringLiteral("0e7d3c1a-1111-2222-3333-444455556666"));
    // Bytes that are not an encoded item list give an empty text.
    EXPECT_TRUE(desktop::DocumentEditor::droppedItemText(QByteArray("junk")).isEmpty());
}

// The folder is a base so that it exists before the workspace is built over it.
struct ProjectFolderHolder
{
    TempDir projectFolder;
};

// Bases are built in the order listed and destroyed in reverse, so the folder also outlives the
// workspace and the editor. Swapping the two bases would pass the path of a folder not yet
// constructed.
class EditorImageFiles : protected ProjectFolderHolder, public EditorTest
{
protected:
    EditorImageFiles() : EditorTest(projectFolder.path()) {}

    // Holds the source image, apart from the project folder, so that finding it under assets/
    // shows a real import.
    TempDir outside;
};

TEST_F(EditorImageFiles, ImageFileIsCopiedIntoTheProjectAsOneUndoStep)
{
    show(QStringLiteral("text"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = outside.filePath(QStringLiteral("harbour.png"));
    ASSERT_TRUE(image.save(path));
    // Compared with the count afterwards: the new media object and the change to the body must
    // share one undo step.
    const int steps = workspace.undoStack().count();
    ASSERT_TRUE(editor.insertImageFile(path));
    EXPECT_EQ(workspace.undoStack().count(), steps + 1);
    const core::ContentId media =
        app::findMediaByAssetPath(*workspace.project(), QStringLiteral("assets/harbour.png"));
    ASSERT_FALSE(media.isNull());
    // The caption is the file name without its extension.
    EXPECT_EQ(workspace.project()->findAs<core::Media>(media)->caption(),
              QStringLiteral("harbour"));
    EXPECT_TRUE(editor.storedBody().contains(QStringLiteral("assets/harbour.png")));
    EXPECT_FALSE(editor.insertImageFile(outside.filePath(QStringLiteral("missing.png"))));
}

TEST_F(EditorLinks, ImageFileNeedsASavedProject)
{
    // This fixture gives the workspace no folder. The image itself exists and is valid, so the
    // refusal can only come from the project, and it must leave no undo step behind.
    show(QStringLiteral("text"));
    TempDir outside;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(outside.filePath(QStringLiteral("a.png"))));
    EXPECT_FALSE(editor.insertImageFile(outside.filePath(QStringLiteral("a.png"))));
    EXPECT_EQ(workspace.undoStack().count(), 0);
}

} // namespace
} // namespace ks::test
