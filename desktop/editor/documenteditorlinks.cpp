// Links, entity mentions, the context menu, and drops into the editor.
#include "desktop/editor/documenteditor.h"

#include "app/storage/assets.h"
#include "app/storage/workspace.h"
#include "app/text/embeds.h"
#include "core/contentobject.h"
#include "core/media.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/frame/besidepointer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDataStream>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QToolTip>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace ks::desktop {

namespace {

// Handles links and entity mentions in the text, the context menu, and content dropped or pasted
// into the editor. A link is an anchor in the stored text, while a mention is a range kept in
// mentions_ beside it; entityIdAt resolves both to one entity id, which hover and click share.
// updateHighlights draws the two over the text without changing the document. Inserted data is
// tried as a media item, then as a local image file that is imported into the workspace, and last
// as ordinary content by QTextEdit.
const QString kItemModelFormat = QStringLiteral("application/x-qabstractitemmodeldatalist");

// True for a non-empty link target that does not name an object of the project, in other words one
// that leads out of the program.
bool isOutsideAddress(const QString& target)
{
    return !target.isEmpty() && ks::core::objectIdFromUrl(target).isNull();
}

// Documents arrive from imports, content packs and agents; a link in one of them must not
// be able to start a program or open a local file through the desktop's handler, so only
// web and mail addresses are handed on.
bool isOpenableAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
               || scheme == QLatin1String("mailto"));
}

} // namespace

// Takes the role as an int and casts it back, so the argument has to be a QPalette::ColorRole
// value.
QColor DocumentEditor::paletteColor(int role) const
{
    return palette().color(QPalette::ColorRole(role));
}

// Rebuilds the full list on each call, since setExtraSelections replaces the previous one. The
// order matters because later entries are drawn over earlier ones: the faded document, the current
// paragraph, links, then mentions. Links and mentions therefore keep the link colour in focus
// mode, even in faded paragraphs.
void DocumentEditor::updateHighlights()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (focusMode_) {
        const QColor text = paletteColor(QPalette::Text);
        const QColor base = paletteColor(QPalette::Base);
        // Mixes two parts background with one part text. Black on white gives (2 * 255 + 0) / 3 =
        // 170, a light grey; white on black gives 85, so the fading works in dark themes too.
        const QColor faded((2 * base.red() + text.red()) / 3,
                           (2 * base.green() + text.green()) / 3,
                           (2 * base.blue() + text.blue()) / 3, 255);
        QTextEdit::ExtraSelection whole;
        whole.cursor = QTextCursor(document());
        whole.cursor.select(QTextCursor::Document);
        whole.format.setForeground(faded);
        selections.append(whole);
        QTextEdit::ExtraSelection current;
        current.cursor = textCursor();
        // Works on a copy of the caret, so the writer's selection is not lost.
        current.cursor.clearSelection();
        current.cursor.select(QTextCursor::BlockUnderCursor);
        current.format.setForeground(text);
        selections.append(current);
    }
    const QColor link = paletteColor(QPalette::Link);
    // A link keeps in the stored text the colour of the theme it was made in (Qt's rich text
    // writes it out): one made in a light theme would be dark blue on a dark page. Links are
    // drawn in the colour of the theme shown now; the stored text is left as it is.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragments = block.begin(); !fragments.atEnd(); ++fragments) {
            const QTextFragment fragment = fragments.fragment();
            // Both the anchor flag and an address are required; removeLinkFromSelection clears the
            // two together.
            if (!fragment.isValid() || !fragment.charFormat().isAnchor()
                || fragment.charFormat().anchorHref().isEmpty())
                continue;
            QTextEdit::ExtraSelection drawn;
            drawn.cursor = QTextCursor(document());
            drawn.cursor.setPosition(fragment.position());
            drawn.cursor.setPosition(fragment.position() + fragment.length(),
                                     QTextCursor::KeepAnchor);
            drawn.format.setForeground(link);
            selections.append(drawn);
        }
    }
    // characterCount includes the final paragraph separator, so this is the last position a cursor
    // can take.
    const int end = document()->characterCount() - 1;
    for (const auto& mention : mentions_) {
        // The ranges can reach past the present text, and setPosition must not be given such a
        // place. With ten letters end is 10, so a mention at 8 with length 3 reaches 11 and is
        // skipped.
        if (mention.start < 0 || mention.start + mention.length > end)
            continue;
        QTextEdit::ExtraSelection underline;
        underline.cursor = QTextCursor(document());
        underline.cursor.setPosition(int(mention.start));
        underline.cursor.setPosition(int(mention.start + mention.length),
                                     QTextCursor::KeepAnchor);
        underline.format.setForeground(link);
        underline.format.setUnderlineStyle(QTextCharFormat::DotLine);
        underline.format.setUnderlineColor(link);
        selections.append(underline);
    }
    setExtraSelections(selections);
}

// A link to an object wins over a mention at the same place. Mentions are half-open ranges: start
// 5 and length 3 cover positions 5 to 7. The result is null if neither applies, or if the mention
// found has no entity.
ks::core::ContentId DocumentEditor::entityIdAt(const QPoint& viewportPosition) const
{
    const ks::core::ContentId linked = ks::core::objectIdFromUrl(anchorAt(viewportPosition));
    if (!linked.isNull())
        return linked;
    const int p = cursorForPosition(viewportPosition).position();
    for (const auto& mention : mentions_) {
        if (mention.start <= p && p < mention.start + mention.length)
            return mention.entityId;
    }
    return {};
}

// Chooses the pointer shape and the tooltip from what lies under the mouse. The shape is set only
// on movement, so pressing Ctrl over a link shows the hand at the next move.
void DocumentEditor::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const ks::core::ContentId id = entityIdAt(point);
    const QString target = anchorAt(point);
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    viewport()->setCursor((ctrl && (!id.isNull() || isOutsideAddress(target)))
                              ? Qt::PointingHandCursor
                              : Qt::IBeamCursor);
    const QPoint global = event->globalPosition().toPoint();
    // The card is built from project data, so it needs an open project as well as an id.
    if (!id.isNull() && workspace_ != nullptr && workspace_->project() != nullptr) {
        QToolTip::showText(global, ks::app::libraryEntityCardHtml(
                                       workspace_->project(), &workspace_->libraries(), id,
                                       workspace_->folderPath()),
                           viewport());
    } else if (isOutsideAddress(target)) {
        // The address is the document's, not the program's: shown as written, never read as
        // markup that would draw something else in its place.
        QToolTip::showText(global,
                           Qt::convertFromPlainText(tr("%1\nCtrl+click to open").arg(target)),
                           viewport());
    } else {
        // Takes away the tooltip of the link or mention the pointer has just left.
        QToolTip::hideText();
    }
    QTextEdit::mouseMoveEvent(event);
}

// Checks for a footnote, then an entity, then an outside address. A footnote does not end the
// handling, so the release still goes through the later steps.
void DocumentEditor::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QString footnote = footnoteIdAt(point);
    if (!footnote.isEmpty())
        Q_EMIT footnoteActivated(footnote);

    const ks::core::ContentId id = entityIdAt(point);
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (!id.isNull()) {
        // Entities are activated with or without Ctrl; Ctrl only keeps the release from QTextEdit.
        // Outside addresses do need Ctrl.
        Q_EMIT entityLinkActivated(id);
        if (!ctrl)
            QTextEdit::mouseReleaseEvent(event);
        return;
    }
    if (ctrl) {
        const QString target = anchorAt(point);
        if (isOutsideAddress(target)) {
            // fromUserInput completes what a writer may have typed: a bare host name gets http and
            // passes the check below, while an absolute file path becomes a file address and is
            // refused.
            const QUrl url = QUrl::fromUserInput(target);
            if (isOpenableAddress(url))
                QDesktopServices::openUrl(url);
            // The click counts as handled even if the address was refused, so nothing visible
            // happens then.
            return;
        }
    }
    QTextEdit::mouseReleaseEvent(event);
}

// Takes the first mention that starts after the caret and wraps round at the end: with mentions at
// 5 and 20, a caret at 12 goes to 20 and one at 30 goes to 5. The early exit on first match relies
// on sortedMentions being in ascending order.
void DocumentEditor::nextMention()
{
    const auto sorted = sortedMentions();
    if (sorted.empty())
        return;
    const int position = textCursor().position();
    for (const auto& mention : sorted) {
        if (mention.start > position) {
            selectMention(mention);
            return;
        }
    }
    selectMention(sorted.front());
}

void DocumentEditor::previousMention()
{
    const auto sorted = sortedMentions();
    if (sorted.empty())
        return;
    // Measures from the start of the selection, not the caret. With the mention at 20 to 25
    // selected and the caret at 25, comparing with 25 would pick the same mention again; comparing
    // with 20 moves on to the one before.
    const int start = textCursor().selectionStart();
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (it->start < start) {
            selectMention(*it);
            return;
        }
    }
    // Nothing starts earlier, so the search wraps to the last mention.
    selectMention(sorted.back());
}

// Emits the same signal as a click on the entity, so stepping through mentions has the same effect
// as clicking them. A mention without an entity is only selected.
void DocumentEditor::selectMention(const ks::app::EntityMention& mention)
{
    selectRange(int(mention.start), int(mention.length));
    if (!mention.entityId.isNull())
        Q_EMIT entityLinkActivated(mention.entityId);
}

// Stores the link in the text as an anchor whose address entityIdAt can turn back into the id.
// Merging keeps other formatting such as bold; without a selection or with a null id nothing
// happens.
void DocumentEditor::linkSelectionToEntity(const ks::core::ContentId& id)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() || id.isNull())
        return;
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(ks::core::objectUrl(id));
    format.setForeground(paletteColor(QPalette::Link));
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    cursor.mergeCharFormat(format);
}

// With a selection the selected words become the link and the text argument is not used. Otherwise
// the text is inserted, or the address itself if the text is empty.
void DocumentEditor::insertLink(const QString& url, const QString& text)
{
    if (url.isEmpty())
        return;
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(url);
    format.setForeground(paletteColor(QPalette::Link));
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(format);
        return;
    }
    cursor.insertText(text.isEmpty() ? url : text, format);
    // Has to come before the typing format is set, because replacing the editor's cursor discards
    // that format.
    setTextCursor(cursor);
    // Typing continues the format before the caret, so without this reset the next letters would
    // become part of the link.
    QTextCharFormat plain;
    plain.setAnchor(false);
    plain.setForeground(paletteColor(QPalette::Text));
    plain.setUnderlineStyle(QTextCharFormat::NoUnderline);
    setCurrentCharFormat(plain);
}

// A merge can only overwrite properties, not remove them, so each one that a link sets is given
// its plain value here.
void DocumentEditor::removeLinkFromSelection()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    QTextCharFormat format;
    format.setAnchor(false);
    format.setAnchorHref(QString());
    format.setForeground(paletteColor(QPalette::Text));
    format.setUnderlineStyle(QTextCharFormat::NoUnderline);
    cursor.mergeCharFormat(format);
}

// The caller owns the returned menu. The entity actions carry the text selected when the menu was
// built, whereas Remove Link reads the selection at the time it is chosen.
QMenu* DocumentEditor::createEditorContextMenu(const QPoint& viewportPosition)
{
    QMenu* menu = createStandardContextMenu(viewportPosition);
    addSpellingActions(menu, viewportPosition);
    const QTextCursor selection = textCursor();
    if (selection.hasSelection()) {
        // Qt gives paragraph breaks here as U+2029 and not as newlines, so the receivers of the
        // two signals get that character for a selection across paragraphs.
        const QString selected = selection.selectedText();
        menu->addSeparator();
        connect(menu->addAction(tr("Create Entity from Selection")), &QAction::triggered, this,
                [this, selected] { Q_EMIT createEntityRequested(selected); });
        connect(menu->addAction(tr("Link to Existing Entity…")), &QAction::triggered, this,
                [this, selected] { Q_EMIT linkToEntityRequested(selected); });
        QTextCursor first(document());
        // charFormat describes the character before the cursor, so one step past the start is
        // needed to read the first selected character.
        first.setPosition(selection.selectionStart() + 1);
        if (first.charFormat().isAnchor()) {
            connect(menu->addAction(tr("Remove Link")), &QAction::triggered, this,
                    [this] { removeLinkFromSelection(); });
        }
    }
    QTextCursor image = cursorForPosition(viewportPosition);
    // For the same reason the cursor steps over the character after the click before its format is
    // tested. Keeping the anchor leaves the image selected, which resizeImageAt needs.
    image.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
    if (!image.charFormat().isImageFormat()) {
        image = cursorForPosition(viewportPosition);
        image.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    }
    if (image.charFormat().isImageFormat()) {
        menu->addSeparator();
        connect(menu->addAction(tr("Resize Image…")), &QAction::triggered, this,
                [this, image] { resizeImageAt(image); });
    }
    return menu;
}

void DocumentEditor::contextMenuEvent(QContextMenuEvent* event)
{
    // Over a misspelt word the suggestions take a moment to gather, often longer than a quick
    // click lasts: the menu then maps after the button is up, and must not land under the
    // pointer.
    std::unique_ptr<QMenu> menu(createEditorContextMenu(event->pos()));
    // exec returns only after the menu has closed, so the actions have run before the menu is
    // deleted.
    menu->exec(besidePointer(event->globalPos()));
}

// Only the kind of data is checked here, so an item or address that turns out unusable is still
// accepted. insertFromMimeData then falls back to QTextEdit for it.
bool DocumentEditor::canInsertFromMimeData(const QMimeData* source) const
{
    if (source->hasFormat(kItemModelFormat) || source->hasUrls())
        return true;
    return QTextEdit::canInsertFromMimeData(source);
}

// Pasting and dropping both arrive here. Without a workspace and a current document there is
// nowhere to look up media or import files, so QTextEdit does all the work.
void DocumentEditor::insertFromMimeData(const QMimeData* source)
{
    if (workspace_ == nullptr || currentDocument() == nullptr) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    if (source->hasFormat(kItemModelFormat)) {
        const auto id =
            ks::core::ContentId::fromString(droppedItemText(source->data(kItemModelFormat)));
        const auto* media = id.isNull() ? nullptr
                                        : workspace_->project()->findAs<ks::core::Media>(id);
        // An id that is unreadable, belongs to something other than media, or names media without
        // a file falls through to the later attempts.
        if (media != nullptr && !media->assetPath().isEmpty()) {
            textCursor().insertImage(media->assetPath());
            return;
        }
    }
    if (source->hasUrls()) {
        for (const QUrl& url : source->urls()) {
            // The checks run from cheap to costly: the file is imported only after its address is
            // known to be local and its name that of an image. A failed import lets the loop try
            // the next address.
            if (url.isLocalFile()
                && ks::core::mediaKindFromFileName(url.fileName()) == ks::core::MediaKind::Image
                && insertImageFile(url.toLocalFile()))
                return;
        }
    }
    QTextEdit::insertFromMimeData(source);
    tidyPieces();
}

// Reads the stream that Qt's item models write for a drag: row, column and a map of roles,
// repeated for each item. The first non-empty text under UserRole is returned, and the caller
// parses it as an id.
QString DocumentEditor::droppedItemText(const QByteArray& data)
{
    QDataStream stream(data);
    while (!stream.atEnd()) {
        qint32 row = 0;
        qint32 column = 0;
        QMap<int, QVariant> roles;
        stream >> row >> column >> roles;
        // Cut-off or malformed data sets the stream status, and the half-read record must not be
        // used.
        if (stream.status() != QDataStream::Ok)
            break;
        const QString text = roles.value(Qt::UserRole).toString();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Returns false before touching the text if there is no workspace folder or document or the import
// fails, so the caller can try something else.
bool DocumentEditor::insertImageFile(const QString& path)
{
    if (workspace_ == nullptr || currentDocument() == nullptr
        || workspace_->folderPath().isEmpty())
        return false;
    const auto imported = ks::app::importAsset(*workspace_, path);
    if (!imported)
        return false;
    const QString& relative = *imported;
    ks::core::Project* project = workspace_->project();
    // Registers a media object only if none refers to this path yet, so inserting a known image
    // again does not add a second entry to the project.
    if (ks::app::findMediaByAssetPath(*project, relative).isNull()) {
        const QFileInfo info(path);
        auto media = std::make_unique<ks::core::Media>(
            ks::core::ContentId::generate(), ks::core::mediaKindFromFileName(info.fileName()),
            info.completeBaseName());
        media->setAssetPath(relative);
        // The new object goes through the workspace's undo stack, so adding it to the project can
        // be undone there.
        workspace_->undoStack().push(
            std::make_unique<ks::core::AddObjectCommand>(project, std::move(media)));
    }
    // The stored name is the path relative to the workspace folder, which is how resizeImageAt
    // finds the file again.
    textCursor().insertImage(relative);
    return true;
}

} // namespace ks::desktop
