// The editor's operations on inline embeds and footnote references.
#include "desktop/editor/documenteditor.h"

#include "app/storage/workspace.h"
#include "app/text/embeds.h"
#include "desktop/editor/inlineobjectformat.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace ks::desktop {

namespace {

// Walks the text in document order. A visit that returns false ends the whole walk, not just the
// current block. The fragment iterators do not survive an edit, so a visitor must not change the
// text.
template <typename Visit>
void forEachObjectFragment(const QTextDocument* document, int objectType, Visit visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().objectType() == objectType) {
                if (!visit(fragment))
                    return;
            }
        }
    }
}

// The formats of the characters at p and just after it, as the click position may fall on
// either side of a narrow object.
template <typename Test>
bool objectNear(const QTextEdit* editor, const QPoint& point, Test test)
{
    // The count includes the final paragraph separator, so count - 1 is the last position a cursor
    // can take. An empty document counts 1, and both positions tested are then 0.
    const int count = editor->document()->characterCount();
    const int p = editor->cursorForPosition(point).position();
    // A cursor's charFormat() describes the character before it. With an object at index 4 and a
    // click that lands on position 4, the first test sees character 3 and only the second, at 5,
    // sees the object.
    for (const int position : {p, std::min(p + 1, count - 1)}) {
        QTextCursor cursor(editor->document());
        cursor.setPosition(std::max(0, position));
        if (test(cursor.charFormat()))
            return true;
    }
    return false;
}

} // namespace

void DocumentEditor::insertEmbed(const QString& target)
{
    if (target.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    // Starts from an empty format, so the embed takes over none of the formatting around it.
    QTextCharFormat format;
    format.setObjectType(kEmbedObjectType);
    format.setProperty(kEmbedTargetProperty, target);
    format.setProperty(kEmbedSectionProperty, QString());
    cursor.insertText(QString(kObjectCharacter), format);
    // The cursor now stands just behind the object and reports the object's own format. Unless the
    // type and properties are cleared, the text typed next would carry them too.
    QTextCharFormat after = cursor.charFormat();
    after.setObjectType(0);
    after.clearProperty(kEmbedTargetProperty);
    after.clearProperty(kEmbedSectionProperty);
    setTextCursor(cursor);
    // Comes after setTextCursor(), since the format for the next typing belongs to the cursor that
    // is current when it is set.
    setCurrentCharFormat(after);
}

void DocumentEditor::insertFootnoteReference(const QString& id)
{
    if (id.isEmpty())
        return;
    QTextCursor cursor = textCursor();
    // Unlike an embed, the reference keeps the character format at the cursor, such as its font
    // and size.
    QTextCharFormat format = cursor.charFormat();
    format.setObjectType(kFootnoteObjectType);
    format.setProperty(kFootnoteIdProperty, id);
    cursor.insertText(QString(kObjectCharacter), format);
    QTextCharFormat after = cursor.charFormat();
    after.setObjectType(0);
    after.clearProperty(kFootnoteIdProperty);
    setTextCursor(cursor);
    setCurrentCharFormat(after);
    // The new reference may stand ahead of existing ones, which changes the order of the notes.
    refreshFootnoteNumbers();
}

void DocumentEditor::removeFootnoteReferences(const QString& id)
{
    if (id.isEmpty())
        return;
    // Adjacent references share a fragment: every object character of it goes, so no
    // reference to the removed note is left behind.
    std::vector<int> positions;
    // Positions are only collected here and removed after the walk, which reads fragments that an
    // edit would invalidate.
    forEachObjectFragment(document(), kFootnoteObjectType, [&](const QTextFragment& fragment) {
        if (fragment.charFormat().stringProperty(kFootnoteIdProperty) == id) {
            const QString text = fragment.text();
            for (qsizetype i = 0; i < text.size(); ++i) {
                // A fragment at 10 holding three object characters gives 10, 11 and 12.
                if (text.at(i) == kObjectCharacter)
                    positions.push_back(fragment.position() + int(i));
            }
        }
        return true;
    });
    if (positions.empty())
        return;
    // Highest first: removing 12 leaves 10 and 11 where they were, while removing 10 first would
    // shift the others down by one.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    QTextCursor cursor(document());
    // One edit block, so a single undo brings back all the references.
    cursor.beginEditBlock();
    for (const int position : positions) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
    refreshFootnoteNumbers();
}

// Ids come in order of first appearance; a note referenced again keeps its first place.
QStringList DocumentEditor::footnoteIdsInOrder() const
{
    QStringList ids;
    forEachObjectFragment(document(), kFootnoteObjectType, [&](const QTextFragment& fragment) {
        const QString id = fragment.charFormat().stringProperty(kFootnoteIdProperty);
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
        return true;
    });
    return ids;
}

void DocumentEditor::selectFootnoteReference(const QString& id)
{
    if (id.isEmpty())
        return;
    // Stops at the first match, so a note referenced several times is selected at its earliest
    // reference.
    forEachObjectFragment(document(), kFootnoteObjectType, [&](const QTextFragment& fragment) {
        if (fragment.charFormat().stringProperty(kFootnoteIdProperty) != id)
            return true;
        QTextCursor cursor(document());
        cursor.setPosition(fragment.position());
        // Selects one character, as the fragment may hold several adjacent references.
        cursor.setPosition(fragment.position() + 1, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        ensureCursorVisible();
        setFocus(Qt::OtherFocusReason);
        return false;
    });
}

void DocumentEditor::refreshEmbeds()
{
    convertEmbedMarkers(*document());
    // Has the whole text laid out and drawn again though no character changes here.
    withoutMarkingModified(
        [this] { document()->markContentsDirty(0, document()->characterCount()); });
}

ks::core::ContentId DocumentEditor::embedTargetAt(const QPoint& viewportPosition) const
{
    if (workspace_ == nullptr || workspace_->project() == nullptr)
        return {};
    ks::core::ContentId found;
    objectNear(this, viewportPosition, [&](const QTextCharFormat& format) {
        if (format.objectType() != kEmbedObjectType)
            return false;
        found = ks::app::resolveEmbedTarget(workspace_->project(), &workspace_->libraries(),
                                            format.stringProperty(kEmbedTargetProperty));
        // Ends the search even if the target did not resolve, so the result can be null with an
        // embed under the pointer.
        return true;
    });
    return found;
}

QString DocumentEditor::footnoteIdAt(const QPoint& viewportPosition) const
{
    // Stays empty when no reference is near.
    QString id;
    objectNear(this, viewportPosition, [&](const QTextCharFormat& format) {
        if (format.objectType() != kFootnoteObjectType)
            return false;
        id = format.stringProperty(kFootnoteIdProperty);
        return true;
    });
    return id;
}

void DocumentEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    const ks::core::ContentId id = embedTargetAt(event->position().toPoint());
    // A null id leaves the double click to the ordinary text handling; otherwise the click is used
    // up here and selects no word.
    if (!id.isNull()) {
        Q_EMIT embedActivated(id);
        return;
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

} // namespace ks::desktop
