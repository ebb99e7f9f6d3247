// The one refresh path: every view follows the project session, whoever changed the project
// (a command pushed by any code, an undo, a script), and a panel the user is typing in keeps
// its field until the focus leaves it.

#include "desktop/mainwindow/mainwindow.h"
#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/command.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/undostack.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/scriptconsolepanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/codexcontroller.h"
#include "desktop/mainwindow/navigationcontroller.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeView>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The trees as the writer left them while another program (an agent, say) edits the texts
// of a large manuscript.
class TreesAcrossEdits : public ks::test::WindowScenario
{
};

// An edit of a scene's text or title keeps the trees as they were: the Documents tree where
// the writer scrolled it, neither tree read afresh; a new scene is one row more.
TEST_F(TreesAcrossEdits, AnEditOfAScenesTextKeepsTheTreesWhereTheWriterLeftThem)
{
    auto scenes = std::make_unique<ks::core::CompositeCommand>(u"Scenes"_s);
    std::vector<ks::core::ContentId> ids;
    for (int i = 0; i < 300; ++i) {
        auto scene = std::make_unique<ks::core::Document>(
            ks::core::ContentId::generate(), ks::core::DocumentKind::Prose,
            u"Scene %1"_s.arg(i, 3, 10, QChar(u'0')));
        scene->setSortIndex(1000 + i);
        ids.push_back(scene->id());
        scenes->add(std::make_unique<ks::core::AddObjectCommand>(&project(), std::move(scene)));
    }
    window().workspace().undoStack().push(std::move(scenes));
    settle();
    const ks::desktop::Panels& panels = window().panels();
    QTreeView* tree = panels.documentsTree;
    raiseDock(u"Documents"_s);
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum() / 2);
    settle();
    const int scrolled = tree->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QSignalSpy documentResets(panels.documentModel, &QAbstractItemModel::modelReset);
    QSignalSpy codexResets(panels.codexModel, &QAbstractItemModel::modelReset);

    const struct
    {
        const char* name;
        std::function<std::unique_ptr<ks::core::Command>(ks::core::Document*)> edit;
        QString shown;
    } edits[] = {
        {"its text",
         [](ks::core::Document* scene) {
             return std::make_unique<ks::core::SetDocumentBodyCommand>(scene,
                                                                       u"One two three."_s);
         },
         u"Scene 150"_s},
        {"its title",
         [](ks::core::Document* scene) {
             return std::make_unique<ks::core::SetDocumentTitleCommand>(scene, u"Harbour"_s);
         },
         u"Harbour"_s},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        auto* scene = project().findAs<ks::core::Document>(ids[150]);
        window().workspace().undoStack().push(edit.edit(scene));
        settle();
        EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
        EXPECT_EQ(documentResets.size(), 0);
        EXPECT_EQ(codexResets.size(), 0);
        const QModelIndex row = panels.documentModel->indexForId(ids[150]);
        EXPECT_EQ(row.data().toString(), edit.shown);
        EXPECT_EQ(panels.documentModel->index(row.row(), ks::app::DocumentTreeModel::WordsColumn,
                                              row.parent())
                      .data()
                      .toInt(),
                  3);
    }

    // A scene added, or taken out again, is one row inserted or removed: the tree shows it
    // where the outline puts it, or no longer, and stays where the writer scrolled it.
    auto added = std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                                      ks::core::DocumentKind::Prose,
                                                      u"Coda"_s);
    added->setSortIndex(1000 + 150);
    const ks::core::ContentId coda = added->id();
    window().workspace().undoStack().push(
        std::make_unique<ks::core::AddObjectCommand>(&project(), std::move(added)));
    settle();
    const QModelIndex codaRow = panels.documentModel->indexForId(coda);
    ASSERT_TRUE(codaRow.isValid());
    EXPECT_EQ(panels.documentModel->documentIdAt(codaRow.siblingAtRow(codaRow.row() + 1)),
              ids[150]);
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(codexResets.size(), 0);
    window().workspace().undoStack().undo();
    settle();
    EXPECT_FALSE(panels.documentModel->indexForId(coda).isValid());
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(documentResets.size(), 0);
}

// The Documents tree and the Outline read each row of a nested manuscript once, keep where
// it sits, and follow it when an edit moves it: a scene put below a document that had no
// rows shows there with the rows above it open, one the writer folded stays folded, and the
// row the writer was on stays chosen.
TEST_F(TreesAcrossEdits, AMovedSceneShowsOpenInItsNewPlaceAndFoldsStay)
{
    using ks::core::ContentId;
    auto documents = std::make_unique<ks::core::CompositeCommand>(u"Manuscript"_s);
    int order = 0;
    const auto add = [&](const QString& title, const ContentId& parent) {
        auto document = std::make_unique<ks::core::Document>(
            ContentId::generate(), ks::core::DocumentKind::Prose, title);
        document->setParentId(parent);
        document->setSortIndex(1000 + order++);
        const ContentId id = document->id();
        documents->add(
            std::make_unique<ks::core::AddObjectCommand>(&project(), std::move(document)));
        return id;
    };
    const ContentId part = add(u"Tern Part"_s, {});
    const ContentId chapter = add(u"Tern Chapter"_s, part);
    add(u"Tern Dawn"_s, chapter);
    const ContentId dusk = add(u"Tern Dusk"_s, chapter);
    const ContentId notes = add(u"Tern Notes"_s, {});
    const ContentId loose = add(u"Tern Loose ends"_s, notes);
    window().workspace().undoStack().push(std::move(documents));
    settle();
    const ks::desktop::Panels& panels = window().panels();
    QTreeView* tree = panels.documentsTree;
    raiseDock(u"Documents"_s);
    clickRow(tree, [&] { return panels.documentModel->indexForId(dusk); });
    settle();
    // The sample project's own documents stay as they are; only these rows are compared.
    const auto ours = [](const QTreeView* view) {
        return ks::test::shownRows(view).filter(u"Tern "_s);
    };
    ASSERT_EQ(ours(tree), (QStringList{u"Tern Part+"_s, u" Tern Chapter+"_s, u"  Tern Dawn"_s,
                                       u"  Tern Dusk"_s, u"Tern Notes+"_s, u" Tern Loose ends"_s}));

    const struct
    {
        const char* name;
        ContentId moved;
        ContentId below;
        QStringList rows;
    } moves[] = {
        {"below a document without rows", dusk, loose,
         {u"Tern Part+"_s, u" Tern Chapter+"_s, u"  Tern Dawn"_s, u"Tern Notes+"_s,
          u" Tern Loose ends+"_s, u"  Tern Dusk"_s}},
        {"back below its chapter", dusk, chapter,
         {u"Tern Part+"_s, u" Tern Chapter+"_s, u"  Tern Dawn"_s, u"  Tern Dusk"_s,
          u"Tern Notes+"_s, u" Tern Loose ends"_s}},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        window().workspace().undoStack().push(std::make_unique<ks::core::MoveDocumentCommand>(
            &project(), move.moved, move.below, 99));
        settle();
        EXPECT_EQ(ours(tree), move.rows);
        EXPECT_EQ(panels.documentModel->documentIdAt(tree->currentIndex()), dusk);
        raiseDock(u"Outline"_s);
        settle();
        EXPECT_EQ(ours(panels.outlineView), move.rows);
        raiseDock(u"Documents"_s);
    }

    // Folded by the writer, the chapter stays folded when its scene moves out and back (the
    // row the writer is on is elsewhere: its parents are opened to show it).
    clickRow(tree, [&] { return panels.documentModel->indexForId(notes); });
    tree->collapse(panels.documentModel->indexForId(chapter));
    for (const ContentId& below : {notes, chapter}) {
        window().workspace().undoStack().push(
            std::make_unique<ks::core::MoveDocumentCommand>(&project(), dusk, below, 99));
        settle();
    }
    EXPECT_EQ(ours(tree), (QStringList{u"Tern Part+"_s, u" Tern Chapter"_s, u"Tern Notes+"_s,
                                       u" Tern Loose ends"_s}));
}

using ks::core::ContentId;
using ks::desktop::MainWindow;

class ViewRefreshTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window_ = std::make_unique<MainWindow>(std::make_unique<ks::test::MemorySettings>());
        window_->prompts().question = [](const QString&, const QString&) { return true; };
    }

    ks::core::Project& project() { return *window_->workspace().project(); }
    ks::core::UndoStack& stack() { return window_->workspace().undoStack(); }

    ContentId categoryNamed(const QString& name)
    {
        for (const auto& [id, category] : project().taxonomy().categories())
            if (category.name() == name)
                return id;
        return {};
    }

    // A new entity in the category, pushed the way any code may push it.
    ContentId pushEntity(const QString& name)
    {
        auto entity = std::make_unique<ks::core::Entity>(ContentId::generate(),
                                                         categoryNamed(u"Characters"_s), name);
        const ContentId id = entity->id();
        stack().push(std::make_unique<ks::core::AddObjectCommand>(&project(), std::move(entity)));
        return id;
    }

    // The entities the editor marks as mentioned, once its settle time has passed.
    std::vector<ContentId> mentioned()
    {
        QTest::qWait(400);
        std::vector<ContentId> ids;
        for (const auto& mention : window_->panels().editor->sortedMentions())
            ids.push_back(mention.entityId);
        return ids;
    }

    std::unique_ptr<MainWindow> window_;
};

TEST_F(ViewRefreshTest, UndoingAnEntityDeletionBringsItsMentionsBackInTheEditor)
{
    const ContentId mara = pushEntity(u"Mara"_s);
    ks::desktop::DocumentEditor* editor = window_->panels().editor;
    ASSERT_FALSE(editor->currentId().isNull()) << "the welcome document is shown";
    editor->moveCursor(QTextCursor::End);
    editor->insertPlainText(u"\nMara waits at the gate."_s);
    EXPECT_EQ(mentioned(), std::vector<ContentId>{mara});

    window_->navigation().navigateToEntity(mara);
    window_->codex().deleteEntity();
    ASSERT_EQ(project().find(mara), nullptr);
    EXPECT_TRUE(mentioned().empty());

    window_->action(u"edit.undo"_s)->trigger();
    ASSERT_NE(project().find(mara), nullptr);
    EXPECT_EQ(mentioned(), std::vector<ContentId>{mara});
}

TEST_F(ViewRefreshTest, ACommandFromAnyCodeReachesTheTreesOnceTheCodeIsDone)
{
    ks::desktop::ProjectSession& session = window_->session();
    const auto& codex = *window_->panels().codexModel;
    const auto& documents = *window_->panels().documentModel;

    // A script, an import or a panel pushes and tells nobody.
    const ContentId ada = pushEntity(u"Ada"_s);
    auto note = std::make_unique<ks::core::Document>(ContentId::generate(),
                                                     ks::core::DocumentKind::Note, u"Notes"_s);
    const ContentId notes = note->id();
    stack().push(std::make_unique<ks::core::AddObjectCommand>(&project(), std::move(note)));
    // Not while the pushing code still runs: it may be a panel's own handler.
    EXPECT_FALSE(codex.indexForId(ada).isValid());
    EXPECT_TRUE(session.isEditPending());
    QCoreApplication::processEvents();
    EXPECT_TRUE(codex.indexForId(ada).isValid());
    EXPECT_TRUE(documents.indexForId(notes).isValid());

    // A panel that changes the project directly says so, and the views follow alike.
    project().addObject(std::make_unique<ks::core::Entity>(
        ContentId::generate(), categoryNamed(u"Items"_s), u"Lantern"_s));
    auto* console = window_->findChild<ks::desktop::ScriptConsolePanel*>();
    ASSERT_NE(console, nullptr);
    Q_EMIT console->worldMutated();
    QCoreApplication::processEvents();
    int entities = 0;
    for (int row = 0; row < codex.rowCount(); ++row)
        entities += codex.rowCount(codex.index(row, 0));
    EXPECT_GE(entities, 2);
}

TEST_F(ViewRefreshTest, APanelBeingTypedInIsRefreshedOnlyOnceTheFocusLeavesIt)
{
    const ContentId ada = pushEntity(u"Ada"_s);
    QCoreApplication::processEvents();
    window_->navigation().navigateToEntity(ada);
    auto* inspector = window_->findChild<ks::desktop::CodexInspector*>();
    ASSERT_NE(inspector, nullptr);
    window_->show();
    QApplication::setActiveWindow(window_.get());
    QPointer<QTextEdit> field = inspector->findChild<QTextEdit*>();
    ASSERT_FALSE(field.isNull());
    field->setFocus();
    if (QApplication::focusWidget() != field)
        GTEST_SKIP() << "the platform gives no keyboard focus";

    // Another change while the user types in the inspector: the field stays. An entity the
    // form does not show changes nothing there; one it shows waits for the focus to leave.
    pushEntity(u"Bryn"_s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(field.isNull());
    stack().push(std::make_unique<ks::core::SetEntityNameCommand>(
        project().findAs<ks::core::Entity>(ada), u"Ada Quill"_s));
    QCoreApplication::processEvents();
    EXPECT_FALSE(field.isNull());

    // The focus leaves: the inspector catches up.
    window_->panels().codexTree->setFocus();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(field.isNull());
}

} // namespace
