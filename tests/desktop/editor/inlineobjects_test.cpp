/*
 * Exercises footnote references and embeds that sit in the editor's text as single object
 * characters. Some tests use the editor: they insert or load markers, then check numbering,
 * selection, undo, the stored body and mouse activation. Others call the text object handlers
 * directly with a hand-made format and a scratch document, which needs no visible window.
 * Positions in the assertions count each object as one character, however long its stored marker
 * is.
 */
#include "editortesting.h"

#include "core/chart.h"
#include "desktop/editor/embedtextobject.h"
#include "desktop/editor/footnotereftextobject.h"
#include "support/qtprinters.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>

namespace ks::test {
namespace {

using ks::desktop::kEmbedObjectType;
using ks::desktop::kFootnoteObjectType;

class InlineObjects : public EditorTest
{
protected:
    // The centre of the object character at the position, in viewport coordinates.
    QPoint objectCentre(int position)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        const QRect before = editor.cursorRect(cursor);
        cursor.setPosition(position + 1);
        const QRect after = editor.cursorRect(cursor);
        return QPoint((before.left() + after.left()) / 2, before.center().y());
    }
};

TEST_F(InlineObjects, FootnoteReferencesAreNumberedRemovedAndUndoneAsOneStep)
{
    show(QStringLiteral("Start"));
    editor.moveCursor(QTextCursor::End);
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}) {
        editor.insertTextAtCursor(QStringLiteral(" w"));
        editor.insertFootnoteReference(id);
    }
    // An empty id inserts nothing, which is why three objects are counted below rather than four.
    editor.insertFootnoteReference(QString());
    EXPECT_EQ(editor.footnoteIdsInOrder(), (QStringList{"a", "b"}));
    EXPECT_EQ(objectTypes().size(), 3u);
    // Numbers follow the first appearance of each id, so the repeated "a" takes no new number and
    // "b" is 2.
    EXPECT_EQ(editor.footnoteNumbers().value("b"), 2);
    // Typing after a reference is plain text again.
    editor.insertTextAtCursor(QStringLiteral("z"));
    EXPECT_EQ(editor.textCursor().charFormat().objectType(), 0);

    // Both references to "a" go in one undo step, and "b" moves up from 2 to 1.
    editor.removeFootnoteReferences(QStringLiteral("a"));
    EXPECT_EQ(editor.footnoteIdsInOrder(), QStringList{"b"});
    EXPECT_EQ(editor.footnoteNumbers().value("b"), 1);
    editor.undo();
    EXPECT_EQ(editor.footnoteIdsInOrder(), (QStringList{"a", "b"}));
}

TEST_F(InlineObjects, SelectFootnoteReferenceSelectsTheFirstOne)
{
    show(QStringLiteral("ab [^x] cd [^y] [^y]"));
    editor.selectFootnoteReference(QStringLiteral("y"));
    // The x reference is at 3 and " cd " fills 4 to 7, so the first y is at 8; the second one, at
    // 10, is not chosen.
    EXPECT_EQ(editor.textCursor().selectionStart(), 8);
    EXPECT_EQ(editor.textCursor().selectionEnd(), 9);
    // An unknown id leaves the selection where it was.
    editor.selectFootnoteReference(QStringLiteral("none"));
    EXPECT_EQ(editor.textCursor().selectionStart(), 8);
}

TEST_F(InlineObjects, FootnoteLabelAndMarkerFont)
{
    desktop::FootnoteRefTextObject handler;
    QTextCharFormat format;
    format.setObjectType(kFootnoteObjectType);
    format.setProperty(desktop::kFootnoteIdProperty, QStringLiteral("n"));
    // With no numbers set, the label falls back to an asterisk.
    EXPECT_EQ(handler.labelFor(format), QStringLiteral("*"));
    QHash<QString, int> numbers{{QStringLiteral("n"), 4}};
    handler.setNumbers(&numbers);
    EXPECT_EQ(handler.labelFor(format), QStringLiteral("4"));

    format.setFontPointSize(12);
    // The marker is 0.72 of the text size: 12 points give 8.64. A format with its own point size
    // needs no document.
    EXPECT_DOUBLE_EQ(desktop::FootnoteRefTextObject::markerFont(format, nullptr).pointSizeF(),
                     8.64);
    QTextCharFormat pixels;
    QFont twenty;
    twenty.setPixelSize(20);
    QTextDocument document;
    document.setDefaultFont(twenty);
    // This format has no size, so the document's default font supplies it. 20 pixels times 0.72 is
    // 14.4, and pixel sizes are whole numbers, hence 14.
    EXPECT_EQ(desktop::FootnoteRefTextObject::markerFont(pixels, &document).pixelSize(), 14);
}

TEST_F(InlineObjects, EmbedWithoutWorkspaceIsAPlaceholder)
{
    desktop::EmbedTextObject handler;
    QTextCharFormat format;
    format.setObjectType(kEmbedObjectType);
    format.setProperty(desktop::kEmbedTargetProperty, QStringLiteral("Harbour"));
    QTextDocument scratch;
    handler.layoutEmbed(scratch, format);
    EXPECT_EQ(scratch.toPlainText(), QStringLiteral("Embed"));
    EXPECT_EQ(scratch.textWidth(), 520);

    handler.setSession(&workspace);
    // The same scratch document is laid out again, so the placeholder must be replaced, not added
    // to.
    handler.layoutEmbed(scratch, format);
    EXPECT_NE(scratch.toPlainText(), QStringLiteral("Embed"));
}

TEST_F(InlineObjects, ChartEmbedIsA480By300Picture)
{
    auto chart = std::make_unique<core::Chart>(core::ContentId::generate(), "Sales");
    chart->setCategories({QStringLiteral("A"), QStringLiteral("B")});
    // Take the reference before the move: the local pointer is null afterwards, while the chart
    // itself lives on in the project at the same address.
    const core::Chart& stored = *chart;
    workspace.project()->addObject(std::move(chart));

    const QString html = desktop::EmbedTextObject::chartImageHtml(stored);
    const QString prefix =
        QStringLiteral("<img width=\"480\" height=\"300\" src=\"data:image/png;base64,");
    ASSERT_TRUE(html.startsWith(prefix));
    // Cuts the prefix from the front and the two characters that close the attribute and tag from
    // the end, leaving just the base64 data.
    const QByteArray base64 = html.mid(prefix.size()).chopped(2).toLatin1();
    const QImage picture = QImage::fromData(QByteArray::fromBase64(base64), "PNG");
    EXPECT_EQ(picture.size(), QSize(480, 300));

    desktop::EmbedTextObject handler;
    handler.setSession(&workspace);
    QTextCharFormat format;
    format.setObjectType(kEmbedObjectType);
    // The chart is named "Sales", so the lower-case target also shows that the lookup ignores
    // case.
    format.setProperty(desktop::kEmbedTargetProperty, QStringLiteral("sales"));
    QTextDocument scratch;
    handler.layoutEmbed(scratch, format);
    EXPECT_TRUE(scratch.toHtml().contains(QStringLiteral("data:image/png;base64,")));
    EXPECT_EQ(scratch.textWidth(), 520);
}

TEST_F(InlineObjects, InsertedEmbedIsStoredAsMarkerAndDoubleClickActivatesIt)
{
    const core::ContentId target = addEntity(QStringLiteral("Harbour"));
    show(QStringLiteral("See"));
    editor.moveCursor(QTextCursor::End);
    editor.insertTextAtCursor(QStringLiteral(" "));
    editor.insertEmbed(QStringLiteral("Harbour"));
    // An empty target inserts nothing, so one object is expected.
    editor.insertEmbed(QString());
    editor.insertTextAtCursor(QStringLiteral(" end"));
    EXPECT_EQ(objectTypes(), std::vector<int>{kEmbedObjectType});
    EXPECT_TRUE(editor.storedBody().contains(QStringLiteral("See ![[Harbour]] end")));

    editor.show();
    // The mouse positions come from the laid-out text, so the window has to be on screen before
    // they are computed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_EQ(editor.embedTargetAt(objectCentre(4)), target);
    QSignalSpy activated(&editor, &desktop::DocumentEditor::embedActivated);
    // "See " fills 0 to 3, which puts the embed at 4.
    QTest::mouseDClick(editor.viewport(), Qt::LeftButton, {}, objectCentre(4));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).value<core::ContentId>(), target);
}

TEST_F(InlineObjects, ClickingAFootnoteReferenceActivatesItWithoutModifiers)
{
    show(QStringLiteral("Word [^n1] more words"));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy activated(&editor, &desktop::DocumentEditor::footnoteActivated);
    // The empty modifier set matters: a plain left click on the reference, at position 5 after
    // "Word ", is enough.
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, objectCentre(5));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("n1"));
}

} // namespace
} // namespace ks::test
