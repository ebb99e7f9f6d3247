#pragma once
// The manuscript side of the main window: the Documents tree and the Outline with their tool
// bar, keys and context menus, the corkboard's card menu, the actions on documents and
// notes (new, today's note, rename, duplicate, delete, kind, status, synopsis, variants,
// screenplay revision, pin) and the outline moves. Selecting a document here is what shows
// it in the editor and the document panels.
//   documentscontroller.cpp  trees, menus and the document actions
//   outlinemoves.cpp         moving documents in the manuscript tree

#include "desktop/mainwindow/windowcontroller.h"

#include "core/document.h"

#include <QStringList>

#include <vector>

class QMenu;
class QPoint;
class QTreeView;
class QWidget;

namespace ks::desktop {

class DocumentsController : public WindowController
{
    Q_OBJECT

public:
    // Builds the Documents dock's content and connects both trees, the model's drops and the
    // corkboard's card menu.
    explicit DocumentsController(WindowContext& context);
    ~DocumentsController() override;

    void fillMenus() override;

    // The Documents dock's content (tool bar over the tree).
    QWidget* container() const { return container_; }

    // A new document last among the parent's children, as one undo step; the null id, after
    // telling the writer, when the parent lies as deep as the manuscript tree goes.
    core::ContentId createDocument(const core::ContentId& parentId, core::DocumentKind kind,
                                   const QString& title);
    // Whether a new document fits below the parent (null: the top level) within the deepest
    // level the manuscript tree shows; when not, the writer is told why under the title given.
    bool roomBelow(const core::ContentId& parentId, const QString& title);
    void newDocument();
    void newNote();
    void openTodaysNote();
    void deleteDocument();
    void duplicateDocument();
    void renameDocument();
    void changeDocumentKind();
    void editDocumentStatus();
    void editDocumentSynopsis();
    void newDocumentVariant();
    void deleteDocumentVariant();
    void switchToDocumentVariant(int index);
    void renameActiveVariant();
    // Rebuilt each time the Variants submenu opens: the active variant ticked, the stored
    // ones to switch to, and the actions on them.
    void fillVariantsMenu(QMenu* menu);
    void markScreenplayRevision();
    void toggleDocumentPin();

    // Outline moves (outlinemoves.cpp); each is one undo step and keeps the document
    // selected.
    void moveDocumentUp();
    void moveDocumentDown();
    void promoteDocument();
    void demoteDocument();
    void moveDocument(const core::ContentId& id, const core::ContentId& newParentId, int row);

    // The document becomes the current one and is shown in the editor and the document
    // panels; a null id empties them.
    void showDocument(const core::ContentId& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QStringList kindLabels();
    core::Document* currentDocumentObject() const;
    // The current document with the editor's text written into it first; null when none.
    core::Document* committedCurrentDocument();
    void buildTrees();
    void buildToolBar();
    void showDocumentTreeMenu(QTreeView* view, const QPoint& position);
    void showCorkboardCardMenu(const core::ContentId& id, const QPoint& globalPosition);
    void applyVariantState(core::Document* document, std::vector<core::DocumentVariant> variants,
                           const QString& activeVariant, const QString& body);
    void moveSelectedDocument(const core::ContentId& parentId, int index);

    QWidget* container_ = nullptr;
    QMenu* newMenu_ = nullptr;
    QMenu* moreMenu_ = nullptr;
};

} // namespace ks::desktop
