#pragma once
// The panel in which the writer edits one codex entity: its field values, aliases and
// gallery, with the places that mention it. It edits only through commands on the
// workspace's undo stack and emits nothing after pushing one; the main window's general
// refresh brings the other views up to date.

#include "core/id.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QFormLayout;
class QLabel;
class QListWidget;
class QPoint;

namespace ks::core {
class ChangeSet;
class Entity;
class FieldDefinition;
}

namespace ks::app {
class EntityMentionMatcher;
class MentionTable;
class ProjectMentions;
class Workspace;
}

namespace ks::desktop {

class CodexInspector : public QWidget
{
    Q_OBJECT

public:
    explicit CodexInspector(QWidget* parent = nullptr);
    ~CodexInspector() override;

    // Null while no project is open. Keeps the entity id.
    void setSession(app::Workspace* workspace);
    // The mentions of the open project, shared with their owner, who binds them to the
    // workspace and has them follow its edits; the panel keeps its own, bound with
    // setSession, until given these. Until they are ready the panel shows no mentions; it
    // shows them once they are.
    void shareMentions(std::shared_ptr<app::ProjectMentions> mentions);
    // Rebuilds even when the id is the one already shown.
    void setEntity(const core::ContentId& id);
    // Rebuilds the form. A field edit in progress is committed first; the old widgets are
    // deleted later, so this may run from inside one of their signals.
    void refresh();
    // Takes note of the edits; whether the form is out of date: they, or edits noted since it
    // was last built, changed something it shows (the entity, its category's fields, the
    // pictures of its gallery, the titles of the places that mention it, the entities it
    // links to, or, when a reference field lists them, any entity). Which places mention it,
    // and which names its texts mention, the form follows by itself as the mentions come in.
    bool isStaleAfter(const core::ChangeSet& edits);

    core::ContentId entityId() const { return entityId_; }
    // The entity shown when it may be edited (a project entity, or one of a read/write
    // library); null otherwise. Every edit of the panel goes through it.
    core::Entity* writableEntity() const;

    // Commit paths of the editors. Each refuses a read-only entity silently and pushes
    // nothing when the value would not change. A field value typed over the value shown
    // (when given) is merged with what the field stores now, should another program have
    // changed it meanwhile.
    void commitAliases(const QString& text);
    void commitFieldValue(const QString& key, const QString& text,
                          const std::optional<QString>& shown = std::nullopt);
    void setGallery(const std::vector<core::ContentId>& gallery);
    void setCoverImage(const core::ContentId& id);
    void moveGalleryImage(const core::ContentId& id, int delta);
    // "+ Add Image" with its prompts.
    void addGalleryImage();
    // The two ways of "+ Add Image" without their prompts: copying a file into the assets
    // and adding it as a new image, and the images that may be linked (labels made unique,
    // in the order of candidateIds). Each returns an error message, empty on success.
    QString importGalleryImage(const QString& filePath);
    void linkCandidates(QStringList* labels, std::vector<core::ContentId>* candidateIds) const;
    void linkGalleryImage(const core::ContentId& mediaId);

Q_SIGNALS:
    void sourceActivated(ks::core::ContentId source);
    void mediaActivated(ks::core::ContentId media);
    void addFieldRequested();
    void lifespanRequested();
    void removeFieldRequested(const QString& key);
    void moveFieldRequested(const QString& key, int delta);

private:
    // Where the keyboard is in the form: the named editor, and the text cursor (anchor and
    // position) when it is a text field.
    struct KeyboardPlace
    {
        QString editor;
        std::optional<std::pair<int, int>> cursor;
    };
    std::optional<KeyboardPlace> placeOf(QWidget* focus) const;
    void noteFocusChange(QWidget* old, QWidget* now);

    core::Entity* shownEntity() const;
    void rebuild();
    void buildProjectForm(core::Entity* entity,
                          const std::vector<core::FieldDefinition>& fields);
    void buildLibraryForm(core::Entity* entity,
                          const std::vector<core::FieldDefinition>& fields);
    QWidget* createAliasesEditor(const core::Entity& entity);
    void addSpanningLabel(const QString& text, bool disabled = false);
    void addStretch();
    QLabel* createLinkLabel(const QString& html);

    void addFieldRow(const core::FieldDefinition& field, const QString& value, int position,
                     int ownCount);
    QWidget* createFieldEditor(const core::FieldDefinition& field, const QString& value);
    QWidget* createValueEditor(const core::FieldDefinition& field, const QString& value);
    QWidget* createReferenceEditor(const core::FieldDefinition& field, const QString& value);

    void addGallery(const core::Entity& entity, bool editable);
    void showGalleryMenu(QListWidget* list, const QPoint& position);
    void addMentionedIn();
    void addMentionsRow(const QString& text);
    // The mentions, when they are ready to be read.
    const app::MentionTable* mentionTable() const;
    // The mentions have become ready: the form shows them, now or, while the writer is busy
    // in it, once the keyboard has left it.
    void showMentions();
    QString galleryBaseFolder(const core::ContentId& mediaId) const;

    app::Workspace* workspace_ = nullptr;
    core::ContentId entityId_;
    QFormLayout* form_ = nullptr;
    // The field whose view was disabled under the writer's keyboard, until the keyboard is
    // somewhere again.
    std::optional<KeyboardPlace> heldPlace_;
    void useMentions(std::shared_ptr<app::ProjectMentions> mentions);
    std::shared_ptr<app::ProjectMentions> mentions_;
    bool ownsMentions_ = true;
    // While the mentions wait for the keyboard to leave the form.
    QMetaObject::Connection mentionsWaiting_;
    // What the form was built from: the objects whose texts it shows, whether it lists
    // every entity, and the mentions it shows (none read yet, when they were not ready).
    std::set<core::ContentId> listed_;
    bool listsEveryEntity_ = false;
    bool stale_ = false;
    std::optional<std::vector<core::ContentId>> shownSources_;
    bool showsMentionedNames_ = false;
    // Held weakly: a matcher made later at the same address is another one.
    std::weak_ptr<const app::EntityMentionMatcher> shownMatcher_;
};

// Clears the focus when it lies inside the panel, so that an editor that commits on losing
// focus writes its pending text. Called before a project is saved, closed or opened.
void commitPendingEdit(QWidget* panel);

} // namespace ks::desktop
