#pragma once
// The panel of the footnotes and endnotes of the document open in the editor.
#include "core/id.h"
#include "desktop/editor/panelprompts.h"

#include <QSet>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace ks::app {
class Workspace;
}

namespace ks::core {
class Document;
}

namespace ks::desktop {

class DocumentEditor;

// Notes are listed in the order their references stand in the editor's text, then the
// notes nothing refers to. Every change of the note list is one command; changes of the
// references are edits of the editor's text.
class FootnotesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit FootnotesPanel(QWidget* parent = nullptr);
    ~FootnotesPanel() override;

    void setSession(ks::app::Workspace* workspace);
    // Not owned; activating a reference in it selects the note here.
    void setEditor(DocumentEditor* editor);
    void setCurrentDocument(const ks::core::ContentId& id);
    void refresh();

    void addFootnote();
    void deleteFootnote();
    void jumpToReference();
    void selectNote(const QString& id);
    void showSelectedNote();
    void commitNoteEdits();
    void showContextMenu(const QPoint& position);
    // The context menu for the selected note, owned by the caller; null without a note.
    QMenu* createContextMenu();

    void setPrompts(PanelPrompts prompts);
    QLabel* headerLabel() const { return header_; }
    QPushButton* addButton() const { return add_; }
    QListWidget* noteList() const { return list_; }
    QPlainTextEdit* noteText() const { return text_; }
    QCheckBox* endnoteBox() const { return endnote_; }

Q_SIGNALS:
    // A result for the status bar: a deletion that was not made because the document was
    // deleted or replaced while the question was open.
    void statusMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ks::core::Document* currentDocument() const;
    QString selectedNoteId() const;
    // The rows of the current document, the remembered note selected again (else the first).
    void fillList(const QString& remembered);
    // The id under which the chosen note is now found: merged with another program's notes,
    // a note of the writer's that another note's id met takes a new id, the old one going to
    // the other note. The note is found again by its text among the notes new to the list.
    QString followRenumbered(const QString& id) const;

    ks::app::Workspace* workspace_ = nullptr;
    DocumentEditor* editor_ = nullptr;
    ks::core::ContentId currentId_;
    bool updating_ = false;
    // The note last chosen, and in which document.
    QString lastNote_;
    ks::core::ContentId lastNoteDocument_;
    // The chosen note's text as the panel last showed or wrote it, and the ids of the notes
    // the list was last filled with, of which document.
    QString chosenText_;
    QSet<QString> listedIds_;
    ks::core::ContentId listedDocument_;
    QLabel* header_ = nullptr;
    QPushButton* add_ = nullptr;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QCheckBox* endnote_ = nullptr;
    QPushButton* jump_ = nullptr;
    QPushButton* delete_ = nullptr;
    PanelPrompts prompts_;
};

} // namespace ks::desktop
