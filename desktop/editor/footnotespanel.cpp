/*
 * Lists the notes of the current document and edits the chosen one, whose id is stored in the
 * list's current row. An edit copies the document's note vector, changes the copy, pushes it as
 * one undoable command and calls refresh, which rebuilds the rows and reloads the boxes below. The
 * document is looked up by id on each use, so no pointer to it outlives a reload. While updating_
 * is set, the boxes are being filled by the panel and commitNoteEdits does nothing.
 */
#include "desktop/editor/footnotespanel.h"

#include "app/storage/workspace.h"
#include "app/text/footnotes.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/frame/lookupagain.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace ks::desktop {

namespace {

constexpr qsizetype kFootnoteSummaryLength = 60;

QString noteSummary(const QString& text)
{
    // Line breaks and runs of spaces become single spaces, so a note of several paragraphs fits in
    // one row. A text of 60 characters is then shown whole, while one of 61 is cut to 60 and gets
    // an ellipsis.
    const QString simplified = text.simplified();
    if (simplified.isEmpty())
        return FootnotesPanel::tr("(empty)");
    if (simplified.size() <= kFootnoteSummaryLength)
        return simplified;
    return simplified.left(kFootnoteSummaryLength) + QChar(0x2026);
}

} // namespace

FootnotesPanel::FootnotesPanel(QWidget* parent)
    : QWidget(parent), prompts_(PanelPrompts::dialogs())
{
    header_ = new QLabel(this);
    header_->setTextFormat(Qt::PlainText);
    header_->setWordWrap(true);
    add_ = new QPushButton(tr("Add Footnote"), this);
    list_ = new QListWidget(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    text_ = new QPlainTextEdit(this);
    text_->setPlaceholderText(tr("The note's text."));
    // Typing pushes nothing by itself; eventFilter commits the text when this box loses the
    // keyboard, which makes one undo step of a stretch of typing.
    text_->installEventFilter(this);
    endnote_ = new QCheckBox(tr("Endnote"), this);
    endnote_->setToolTip(tr("Collect this note at the end of the document (an endnote) rather "
                            "than at the foot of its section."));
    jump_ = new QPushButton(tr("Jump to Reference"), this);
    jump_->setToolTip(tr("Move the cursor to this note's reference in the text."));
    delete_ = new QPushButton(tr("Delete"), this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(header_, 1);
    top->addWidget(add_);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    layout->addWidget(text_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(endnote_);
    bottom->addStretch();
    bottom->addWidget(jump_);
    bottom->addWidget(delete_);
    layout->addLayout(bottom);

    connect(add_, &QPushButton::clicked, this, [this] { addFootnote(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteFootnote(); });
    connect(jump_, &QPushButton::clicked, this, [this] { jumpToReference(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showSelectedNote(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (editor_ != nullptr)
            jumpToReference();
    });
    // This signal also comes when showSelectedNote sets the box; updating_ keeps that from being
    // taken for an edit.
    connect(endnote_, &QCheckBox::toggled, this, [this] { commitNoteEdits(); });
    connect(list_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    refresh();
}

FootnotesPanel::~FootnotesPanel() = default;

void FootnotesPanel::setPrompts(PanelPrompts prompts)
{
    prompts_ = std::move(prompts);
}

void FootnotesPanel::setSession(ks::app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

void FootnotesPanel::setEditor(DocumentEditor* editor)
{
    // The list is not rebuilt here. The order of the references is read from the new editor at the
    // next refresh, and with a null editor that refresh lists each note as unused.
    editor_ = editor;
    if (editor_ != nullptr) {
        connect(editor_, &DocumentEditor::footnoteActivated, this,
                [this](const QString& id) { selectNote(id); });
    }
}

void FootnotesPanel::setCurrentDocument(const ks::core::ContentId& id)
{
    currentId_ = id;
    refresh();
}

ks::core::Document* FootnotesPanel::currentDocument() const
{
    if (workspace_ == nullptr || workspace_->project() == nullptr || currentId_.isNull())
        return nullptr;
    return workspace_->project()->findAs<ks::core::Document>(currentId_);
}

QString FootnotesPanel::selectedNoteId() const
{
    // An empty id means that no row is chosen, and the callers test for it.
    const QListWidgetItem* item = list_->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toString() : QString();
}

void FootnotesPanel::refresh()
{
    // A refresh follows every change of the project, another program's included, also while
    // the writer types a note: that note keeps its text as typed (it commits when the writer
    // leaves it) and the keyboard. The list is rebuilt with its signals blocked, so that no
    // moment without a selection disables the note text and takes the keyboard from it.
    QString remembered = selectedNoteId();
    const bool typing = !remembered.isEmpty() && text_->hasFocus();
    // Must run before fillList, which overwrites the listed ids and document that the comparison
    // rests on.
    remembered = followRenumbered(remembered);
    // A refresh while the document was not shown (the project read again) emptied the list:
    // the note chosen in it before is chosen again.
    if (remembered.isEmpty() && currentId_ == lastNoteDocument_)
        remembered = lastNote_;
    updating_ = true;
    {
        const QSignalBlocker blocker(list_);
        fillList(remembered);
    }
    updating_ = false;
    // The typed text is not yet in the document, so showSelectedNote would replace it with the
    // stored one. If the note is gone and another row was chosen, the boxes must be loaded after
    // all.
    if (typing && selectedNoteId() == remembered)
        return;
    // Called by hand because the list's signals were blocked and the row change did not reach it.
    showSelectedNote();
}

QString FootnotesPanel::followRenumbered(const QString& id) const
{
    const ks::core::Document* document = currentDocument();
    // The listed ids say which notes are new only if the list was last filled from this same
    // document.
    if (document == nullptr || id.isEmpty() || listedDocument_ != currentId_)
        return id;
    const auto& notes = document->footnotes();
    const auto same =
        std::find_if(notes.begin(), notes.end(), [&](const auto& n) { return n.id == id; });
    // The id still carries the text last shown, so nothing has moved.
    if (same != notes.end() && same->text == chosenText_)
        return id;
    // Example: the list held ids a and b, and b with the text "See above" was chosen. Now b has
    // another text and a new id c has "See above", so c is returned. If c and d both had that
    // text, the result would stay b.
    QString moved;
    for (const ks::core::Footnote& note : notes) {
        if (listedIds_.contains(note.id) || note.text != chosenText_)
            continue;
        if (!moved.isEmpty())
            return id; // which of them cannot be told
        moved = note.id;
    }
    return moved.isEmpty() ? id : moved;
}

void FootnotesPanel::fillList(const QString& remembered)
{
    list_->clear();
    listedIds_.clear();
    // Recorded even when the document is missing or a screenplay, so that the ids and the document
    // they belong to stay in step.
    listedDocument_ = currentId_;
    const ks::core::Document* document = currentDocument();
    const bool available =
        document != nullptr && document->kind() != ks::core::DocumentKind::Screenplay;
    add_->setEnabled(available);
    if (!available) {
        header_->setText(document != nullptr
                             ? tr("Footnotes are not available in a screenplay.")
                             : tr("Footnotes"));
        return;
    }
    header_->setText(tr("Footnotes — %1").arg(document->title()));
    // A copy of each note by id, for the walk over the references below, which knows only ids.
    QHash<QString, ks::core::Footnote> notes;
    for (const ks::core::Footnote& note : document->footnotes()) {
        notes.insert(note.id, note);
        listedIds_.insert(note.id);
    }

    auto addRow = [this](const QString& text, bool endnote, const QString& id) {
        // Constructed with the list as its parent, the item appends itself as the last row and is
        // owned by the list.
        auto* item = new QListWidgetItem(endnote ? text + tr(" [endnote]") : text, list_);
        item->setData(Qt::UserRole, id);
    };
    QSet<QString> referenced;
    const QStringList ids = editor_ != nullptr ? editor_->footnoteIdsInOrder() : QStringList();
    int number = 0;
    for (const QString& id : ids) {
        referenced.insert(id);
        // A reference whose note is missing gets a default note here and shows as "(empty)". Its
        // row still carries the id, so commitNoteEdits can create the note.
        const ks::core::Footnote note = notes.value(id);
        addRow(tr("%1. %2").arg(++number).arg(noteSummary(note.text)), note.endnote, id);
    }
    // With references b, a and notes a, b, c, the rows are 1 for b, 2 for a, then c as unused.
    // Unused notes take no number.
    for (const ks::core::Footnote& note : document->footnotes()) {
        if (!referenced.contains(note.id))
            addRow(tr("(unused) %1").arg(noteSummary(note.text)), note.endnote, note.id);
    }
    // An id that is no longer listed leaves the list without a choice, and the first row is taken
    // instead.
    if (!remembered.isEmpty())
        selectNote(remembered);
    if (list_->currentItem() == nullptr && list_->count() > 0)
        list_->setCurrentRow(0);
}

void FootnotesPanel::showSelectedNote()
{
    // Put back at the end rather than cleared, so a call made while an outer update is running
    // does not end that update early.
    const bool wasUpdating = updating_;
    // Disabling the text box can take its focus and setting the check box can emit toggled. Both
    // lead to commitNoteEdits, which would otherwise store half-loaded values.
    updating_ = true;
    const QString id = selectedNoteId();
    const ks::core::Footnote* note = nullptr;
    if (const ks::core::Document* document = currentDocument(); document != nullptr) {
        const auto& notes = document->footnotes();
        const auto found = std::find_if(notes.begin(), notes.end(),
                                        [&](const auto& n) { return n.id == id; });
        if (!id.isEmpty() && found != notes.end())
            note = &*found;
    }
    // Depends on the row and not on a found note, so that a reference without a note can still be
    // given its text.
    const bool selected = !id.isEmpty();
    // With no row chosen the last note is kept, which lets refresh choose it again once the list
    // has been filled anew.
    if (selected) {
        lastNote_ = id;
        lastNoteDocument_ = currentId_;
    }
    text_->setEnabled(selected);
    endnote_->setEnabled(selected);
    delete_->setEnabled(selected);
    jump_->setEnabled(selected && editor_ != nullptr);
    // The same text again (the note just committed) keeps the cursor where the writer is.
    if (const QString shown = note != nullptr ? note->text : QString(); text_->toPlainText() != shown)
        text_->setPlainText(shown);
    // Taken from the box after it was filled; followRenumbered later looks for the note by this
    // text.
    chosenText_ = text_->toPlainText();
    endnote_->setChecked(note != nullptr && note->endnote);
    updating_ = wasUpdating;
}

void FootnotesPanel::commitNoteEdits()
{
    if (updating_)
        return;
    ks::core::Document* document = currentDocument();
    const QString id = selectedNoteId();
    if (document == nullptr || id.isEmpty())
        return;
    std::vector<ks::core::Footnote> notes = document->footnotes();
    const auto found =
        std::find_if(notes.begin(), notes.end(), [&](const auto& n) { return n.id == id; });
    if (found != notes.end()) {
        found->text = text_->toPlainText();
        found->endnote = endnote_->isChecked();
    } else {
        // The row stands for a reference without a note, so the edit creates the note under the id
        // the reference already uses.
        notes.push_back({id, text_->toPlainText(), endnote_->isChecked()});
    }
    // Focus also leaves the box when nothing was typed; without this test that would push an empty
    // undo step.
    if (notes == document->footnotes())
        return;
    // Set before the push, so that a refresh following the change already compares the stored note
    // with its new text.
    chosenText_ = text_->toPlainText();
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentFootnotesCommand>(document, std::move(notes)));
    refresh();
}

void FootnotesPanel::addFootnote()
{
    ks::core::Document* document = currentDocument();
    if (document == nullptr || editor_ == nullptr)
        return;
    // The id is chosen once and given to both the reference in the text and the note, which is
    // what ties them together.
    const QString id = ks::app::nextFootnoteId(document->footnotes());
    editor_->insertFootnoteReference(id);
    std::vector<ks::core::Footnote> notes = document->footnotes();
    notes.push_back({id, QString(), false});
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentFootnotesCommand>(document, std::move(notes)));
    refresh();
    // The refresh keeps the earlier choice, so the new note has to be chosen explicitly before the
    // keyboard goes to its text.
    selectNote(id);
    text_->setFocus(Qt::OtherFocusReason);
}

void FootnotesPanel::deleteFootnote()
{
    const ks::core::Document* shown = currentDocument();
    const QString id = selectedNoteId();
    if (shown == nullptr || id.isEmpty())
        return;
    // Id and title are copied before the question opens, because the document pointer may not be
    // valid once it closes.
    const ks::core::ContentId documentId = shown->id();
    const QString title = shown->title();
    if (!prompts_.confirm(this, tr("Delete Footnote"),
                          tr("Delete this note and remove its references from the text?")))
        return;
    // The document may have been reloaded or deleted while the question was open.
    ks::core::Document* document =
        findAfterDialog<ks::core::Document>(workspace_, documentId, title, statusOf(this));
    // The panel must also still show the same document: the references are removed from the
    // editor's text, while the note id belongs to the document the question was about.
    if (document == nullptr
        || !unchangedAfterDialog(currentId_ == documentId, title, statusOf(this)))
        return;
    // A reference left in the text would come back as a numbered "(empty)" row at the next
    // refresh.
    if (editor_ != nullptr)
        editor_->removeFootnoteReferences(id);
    // Copied only now, after the question, so that changes made to the notes in the meantime are
    // kept.
    std::vector<ks::core::Footnote> notes = document->footnotes();
    std::erase_if(notes, [&](const auto& n) { return n.id == id; });
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentFootnotesCommand>(document, std::move(notes)));
    refresh();
}

void FootnotesPanel::jumpToReference()
{
    if (editor_ != nullptr)
        editor_->selectFootnoteReference(selectedNoteId());
}

void FootnotesPanel::selectNote(const QString& id)
{
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->data(Qt::UserRole).toString() == id) {
            // Outside fillList a change of row emits currentRowChanged, which loads the note into
            // the boxes. An unknown id leaves the choice as it is.
            list_->setCurrentRow(row);
            return;
        }
    }
}

QMenu* FootnotesPanel::createContextMenu()
{
    if (selectedNoteId().isEmpty())
        return nullptr;
    auto* menu = new QMenu(this);
    if (editor_ != nullptr) {
        connect(menu->addAction(tr("Jump to Reference")), &QAction::triggered, this,
                [this] { jumpToReference(); });
    }
    connect(menu->addAction(tr("Delete")), &QAction::triggered, this,
            [this] { deleteFootnote(); });
    return menu;
}

void FootnotesPanel::showContextMenu(const QPoint& position)
{
    // The menu has the panel as its parent, but is destroyed here as soon as exec returns instead
    // of living as long as the panel.
    std::unique_ptr<QMenu> menu(createContextMenu());
    // The list is a scroll area, so the requested position is relative to its viewport and not to
    // its frame.
    if (menu)
        menu->exec(list_->viewport()->mapToGlobal(position));
}

bool FootnotesPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Commits whatever took the focus, a popup menu included. The event is then passed on, so the
    // text box still handles it itself.
    if (watched == text_ && event->type() == QEvent::FocusOut)
        commitNoteEdits();
    return QWidget::eventFilter(watched, event);
}

} // namespace ks::desktop
