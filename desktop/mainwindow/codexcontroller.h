#pragma once
// The codex side of the main window: the codex tree with its tool bar, keys and context
// menu, the actions on categories, entities and fields, entity templates, audiences (with
// the "View as:" filter of the status bar) and the AI-exclusion toggle. Each change is one
// command on the undo stack; the views follow through the project session.

#include "desktop/mainwindow/windowcontroller.h"

#include <QString>

class QComboBox;
class QLabel;
class QMenu;
class QModelIndex;
class QPoint;
class QWidget;

namespace ks::core {
class ChangeSet;
}

namespace ks::desktop {

class CodexController : public WindowController
{
    Q_OBJECT

public:
    // Builds the codex dock's content (tool bar over the tree), connects the tree, the
    // inspector and the editor's "create entity" request, and the status bar's audience
    // filter.
    explicit CodexController(WindowContext& context);
    ~CodexController() override;

    void fillMenus() override;

    // The Codex dock's content.
    QWidget* container() const { return container_; }
    // For the status bar, in this order: the "View as:" label and the audience choice.
    QLabel* audienceLabel() const { return audienceLabel_; }
    QComboBox* audienceCombo() const { return audienceCombo_; }

    // Categories, entities and fields; each change is one undo step.
    void newCategory();
    void newSubcategory();
    void newEntity();
    void newEntityFromTemplate();
    void newField();
    void createEntityFromText(const QString& name);
    void deleteCategory();
    void deleteEntity();
    void duplicateEntity();
    void mergeEntity();
    void renameCategory();
    void renameEntity();
    void toggleEntityPin();
    void saveEntityAsTemplate();
    void manageEntityTemplates();
    void manageAudiences();
    void enterTimedValue(const core::ContentId& entityId, const QString& key, qint64 instant);
    // The current entity's birth and death, and its field values over story time, edited in
    // their dialogs; an unchanged answer pushes nothing.
    void editEntityLifespan();
    void editEntityStateOverTime();
    // Carves a new entity off the current one; refused for an entity of a library.
    void splitCurrentEntity();
    void moveEntityField(const QString& key, int delta);
    void removeCategoryField(const QString& key);
    // Makes the entity, else the category, the tree's current row with the row's ancestors
    // expanded. With announce the tree's selection handler shows the row in the inspector;
    // without it the panels keep what they show (the views' refresh). With rebuild the tree
    // first reads the entity again (the action that names it just changed it; what else the
    // action changed follows with the views' refresh), or the categories when only a
    // category is named, and the editor re-reads the entity names. Without rebuild the tree
    // and the editor's names are taken as current.
    void selectCodexItem(const core::ContentId& entityId, const core::ContentId& categoryId,
                         bool announce = true, bool rebuild = true);
    // Brings the tree and the editor's entity names up to what the edits changed: the rows
    // of the entities they name, the categories when they changed, or the whole codex when
    // the edits cannot say. An entity that left the project is no longer the selected one;
    // its category is. Edits of neither entities nor categories change nothing here.
    void followEdits(const core::ChangeSet& edits);

    // The audience filter: the choices follow the project's audiences, the models follow the
    // choice.
    void rebuildAudienceCombo();
    void applyAudienceFilter();

    // The tree's context menu for the current selection: the entries that fit a category, an
    // entity or (onRow false) the empty space below the rows.
    void fillCodexTreeMenu(QMenu* menu, bool onRow);

private:
    // Whether the category a question was about is still there once it is answered; tells
    // the writer when it is gone.
    bool categoryStillThere(const core::ContentId& id, const QString& name) const;
    void buildTree();
    void buildToolBar();
    void onCodexSelected(const QModelIndex& index);
    void showCodexTreeMenu(const QPoint& position);

    QWidget* container_ = nullptr;
    QLabel* audienceLabel_ = nullptr;
    QComboBox* audienceCombo_ = nullptr;
    QMenu* newMenu_ = nullptr;
    QMenu* moreMenu_ = nullptr;
};

} // namespace ks::desktop
