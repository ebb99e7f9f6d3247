// Chains nested far deeper than anyone writes by hand, as another program or an agent can
// leave them: the real window opens them within seconds, says what its trees leave out, and
// its docks show the chain down to the deepest level a tree lays out.

#include "windowscenario.h"

#include "app/storage/categoryfile.h"
#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "app/world/codextreemodel.h"
#include "app/world/documenttreemodel.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/mainwindow/panels.h"
#include "core/taxonomy.h"
#include "core/timelineevent.h"
#include "core/treedepth.h"
#include "core/undostack.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/timeline/timelinepanel.h"
#include "support/deepchains.h"

#include <QDir>
#include <QMimeData>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// The project written as a folder the way another program writes one, file after file.
// Saved through the workspace, every file would go through a save file of its own, which costs
// minutes for tens of thousands on a busy disk and tells nothing about opening. The number of
// object files written.
std::size_t writeFolder(const QString& path, const ks::core::Project& project)
{
    ks::app::Workspace workspace;
    EXPECT_EQ(workspace.saveAsFolder(path), std::nullopt);
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
            << file.toStdString();
    };
    for (const auto& [id, object] : project.objects())
        write(path + u"/objects/"_s + id.toString() + u".json"_s,
              ks::app::objectFileBytes(*object));
    EXPECT_TRUE(QDir().mkpath(path + u"/taxonomy"_s));
    for (const ks::core::ContentId& id : project.taxonomy().ids())
        write(path + u"/taxonomy/"_s + id.toString() + u".json"_s,
              ks::app::categoryFileBytes(*project.taxonomy().find(id)));
    return project.objects().size();
}

// The rows of the tree from the top down along the first row of each level, as far as the
// tree shows them.
QStringList firstRowsDown(const QTreeView* tree)
{
    QStringList rows;
    const QAbstractItemModel* model = tree->model();
    for (QModelIndex at = model->index(0, 0); at.isValid(); at = model->index(0, 0, at))
        rows.append(at.data().toString());
    return rows;
}

class DeepTreesTest : public ks::test::WindowScenario
{
protected:
    QToolButton* noticeButton() const { return window().lifecycle().openNoticeButton(); }
};

// A tree view lays out a level inside its call for the level above: with the 8 MiB stack the
// window's thread has, 30,000 nested documents ended the window. Tens of thousands of files
// take minutes to write and delete on a busy disk, so the stack is held to 1 MiB while the
// window opens a chain of 5,000, which ends a window that lays it all out just the same.
constexpr int kChainLength = 5000;

// Holds the stack of this thread to the size given while it lives.
class SmallerStack
{
public:
    explicit SmallerStack(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_STACK, &before_);
        rlimit smaller = before_;
        smaller.rlim_cur = std::min(bytes, before_.rlim_cur);
        ::setrlimit(RLIMIT_STACK, &smaller);
    }
    ~SmallerStack() { ::setrlimit(RLIMIT_STACK, &before_); }
    SmallerStack(const SmallerStack&) = delete;
    SmallerStack& operator=(const SmallerStack&) = delete;

private:
    rlimit before_{};
};

TEST_F(DeepTreesTest, ChainsDeeperThanTheTreesShowOpenAndAreNamed)
{
    const int deepest = ks::core::kDeepestTreeLevel;
    const QString tooDeep = u"%1 lie deeper than the %2 tree shows (more than %3 levels), so "
                            u"they are not in it: “Level %4” and those below."_s;
    struct Case
    {
        ks::test::DeepChain chain;
        QString dock;    // the dock that shows the chain
        QString notice;  // what opening tells; empty when nothing
    };
    const Case cases[] = {
        {ks::test::DeepChain::Documents, u"Documents"_s,
         tooDeep.arg(u"%1 document(s)"_s.arg(kChainLength - deepest), u"manuscript"_s)
             .arg(deepest)
             .arg(deepest + 1)},
        {ks::test::DeepChain::Categories, u"Codex"_s,
         tooDeep.arg(u"%1 category(ies)"_s.arg(kChainLength - deepest), u"codex"_s)
             .arg(deepest)
             .arg(deepest + 1)},
        {ks::test::DeepChain::CommentReplies, u"Comments"_s, {}},
        {ks::test::DeepChain::TimelineEvents, u"Timeline"_s, {}},
    };
    for (const Case& each : cases) {
        const QString name = QString::fromLatin1(ks::test::deepChainName(each.chain));
        SCOPED_TRACE(name.toStdString());
        const QString path = QFileInfo(folder().filePath(name)).absoluteFilePath();
        ks::core::Project project;
        ks::test::addDeepChain(project, each.chain, kChainLength);
        const std::size_t objects = writeFolder(path, project);
        const SmallerStack stack(1 << 20);
        answerPath(path);
        pressKey(Qt::Key_O, Qt::ControlModifier);
        ASSERT_TRUE(settleOpening(120000));
        ASSERT_EQ(window().workspace().folderPath(), path);
        EXPECT_EQ(window().workspace().project()->objects().size(), objects);

        if (each.notice.isEmpty())
            EXPECT_TRUE(noticeButton()->isHidden()) << noticeButton()->toolTip().toStdString();
        else
            EXPECT_EQ(noticeButton()->toolTip(), each.notice);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

        // The dock that shows the chain lays it out; a tree shows it down to its deepest level.
        raiseDock(each.dock);
        settle();
        if (each.chain == ks::test::DeepChain::Documents
            || each.chain == ks::test::DeepChain::Categories) {
            auto* tree = docked<QTreeView>(each.dock);
            ASSERT_NE(tree, nullptr);
            const QStringList rows = firstRowsDown(tree);
            ASSERT_EQ(rows.size(), deepest);
            EXPECT_EQ(rows.first(), u"Level 1"_s);
            EXPECT_EQ(rows.last(), u"Level %1"_s.arg(deepest));
            // Opened all the way down, as the window opens its trees.
            QModelIndex last = tree->model()->index(0, 0);
            while (tree->model()->index(0, 0, last).isValid())
                last = tree->model()->index(0, 0, last);
            tree->scrollTo(last);
            settle();
            EXPECT_TRUE(tree->isExpanded(last.parent()));
        }
        window().lifecycle().waitForBackups();
    }
}

// A chain of 30,000 events each nested below the one before, as an agent can leave one, taken
// into the open project in one step: the Timeline dock, brought to the front for the first
// time, shows every event of it at its depth, the stack held to 1 MiB so that a climb down
// the chain level by level would end the window.
TEST_F(DeepTreesTest, AChainOfThirtyThousandNestedEventsShowsInTheTimeline)
{
    constexpr int length = 30'000;
    ks::core::Project chain;
    ks::test::addDeepChain(chain, ks::test::DeepChain::TimelineEvents, length);
    std::vector<ks::core::ContentId> ids;
    for (const auto& [id, object] : chain.objects())
        ids.push_back(id);
    ks::core::ContentId deepest;
    ks::core::Project& open = *window().workspace().project();
    ks::core::UndoStack& undo = window().workspace().undoStack();
    undo.beginMacro(u"Import"_s);
    for (const ks::core::ContentId& id : ids) {
        std::unique_ptr<ks::core::ContentObject> object = chain.takeObject(id);
        if (const auto* event = dynamic_cast<const ks::core::TimelineEvent*>(object.get());
            event && event->title() == u"Level %1"_s.arg(length))
            deepest = id;
        undo.push(std::make_unique<ks::core::AddObjectCommand>(&open, std::move(object)));
    }
    undo.endMacro();
    settle();
    ASSERT_FALSE(deepest.isNull());
    std::size_t events = 0;
    for (const auto& [id, object] : open.objects())
        events += object->kind() == ks::core::ObjectKind::TimelineEvent ? 1 : 0;

    const SmallerStack stack(1 << 20);
    raiseDock(u"Timeline"_s);
    settle();
    const ks::desktop::TimelinePanel& timeline = *window().panels().timeline;
    ASSERT_TRUE(timeline.isVisible());
    EXPECT_EQ(std::size_t(timeline.accessibleItemCount()), events);
    const ks::desktop::TimelinePanel::EventBox* box = timeline.findEventBox(deepest);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->depth, length - 1);
    EXPECT_EQ(box->title, u"Level %1"_s.arg(length));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

// Neither a new document or category nor a move goes deeper than the trees show: each is
// refused with the reason, and what fits is still done.
TEST_F(DeepTreesTest, NothingNestsDeeperThanTheTreesShow)
{
    using ks::core::Document;
    const int deepest = ks::core::kDeepestTreeLevel;
    ks::core::Project project;
    ks::test::addDeepChain(project, ks::test::DeepChain::Documents, deepest);
    ks::test::addDeepChain(project, ks::test::DeepChain::Categories, deepest);
    const auto titled = [&project](const QString& title) {
        for (const auto& [id, object] : project.objects())
            if (const auto* document = dynamic_cast<const Document*>(object.get());
                document && document->title() == title)
                return id;
        return ks::core::ContentId();
    };
    // Beside "Level 999", below "Level 998": "Aside" and its child stand at the deepest level.
    auto aside = std::make_unique<Document>(ks::core::ContentId::generate(),
                                            ks::core::DocumentKind::Prose, u"Aside"_s);
    aside->setParentId(titled(u"Level %1"_s.arg(deepest - 2)));
    aside->setSortIndex(1);
    auto asideChild = std::make_unique<Document>(ks::core::ContentId::generate(),
                                                 ks::core::DocumentKind::Prose, u"Aside child"_s);
    asideChild->setParentId(aside->id());
    const ks::core::ContentId asideId = aside->id();
    const ks::core::ContentId asideChildId = asideChild->id();
    project.addObject(std::move(aside));
    project.addObject(std::move(asideChild));
    const QString path = QFileInfo(folder().filePath(u"Deepest"_s)).absoluteFilePath();
    writeFolder(path, project);
    answerPath(path);
    pressKey(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), path);
    EXPECT_TRUE(noticeButton()->isHidden()) << noticeButton()->toolTip().toStdString();
    const std::size_t objects = window().workspace().project()->objects().size();
    const auto parentOf = [this](const ks::core::ContentId& id) {
        return window().workspace().project()->findAs<Document>(id)->parentId();
    };
    const auto idOf = [this](const QString& title) { return documentTitled(title)->id(); };

    // A row 1000 levels deep is indented past the dock's width: the writer reaches it with
    // the keys, as the current row of the tree.
    const ks::desktop::Panels& panels = window().panels();
    const auto select = [&](const QString& title) {
        raiseDock(u"Documents"_s);
        const QModelIndex row = panels.documentModel->indexForId(idOf(title));
        ASSERT_TRUE(row.isValid()) << title.toStdString();
        panels.documentsTree->setFocus();
        panels.documentsTree->setCurrentIndex(row);
        settle();
        ASSERT_EQ(window().selection().document, idOf(title)) << title.toStdString();
    };

    // A new document below the deepest row is refused before any question.
    select(u"Level %1"_s.arg(deepest));
    trigger(u"doc.new"_s);
    trigger(u"doc.newNote"_s);
    EXPECT_EQ(messages(),
              (QStringList{u"New Document: “Level %1” lies %1 levels deep, as deep as the "
                           u"manuscript tree goes: no document can be made below it."_s.arg(
                               deepest),
                           u"New Note: “Level %1” lies %1 levels deep, as deep as the manuscript "
                           u"tree goes: no document can be made below it."_s.arg(deepest)}));
    EXPECT_EQ(window().workspace().project()->objects().size(), objects);

    // "Aside" demoted below "Level 999" would take its child past the deepest level.
    select(u"Aside"_s);
    trigger(u"doc.demote"_s);
    ASSERT_EQ(messages().size(), 3);
    EXPECT_EQ(messages().last(),
              u"Move Document: “Aside” cannot go below “Level %1”: documents nest at most %2 "
              u"levels deep, and there it would go deeper with the documents below it."_s
                  .arg(deepest - 1)
                  .arg(deepest));
    EXPECT_EQ(parentOf(asideId), idOf(u"Level %1"_s.arg(deepest - 2)));

    // Dropped onto "Level 1000" it is refused the same way; its child alone fits below
    // "Level 999", and goes there.
    auto* model = window().panels().documentModel;
    const auto drop = [&](const ks::core::ContentId& dragged, const QString& onto) {
        std::unique_ptr<QMimeData> data(model->mimeData({model->indexForId(dragged)}));
        model->dropMimeData(data.get(), Qt::MoveAction, -1, 0,
                            model->indexForId(idOf(onto)));
        settle();
    };
    drop(asideId, u"Level %1"_s.arg(deepest));
    ASSERT_EQ(messages().size(), 4);
    EXPECT_TRUE(messages().last().startsWith(u"Move Document: “Aside” cannot go below “Level %1”"_s.arg(deepest)))
        << messages().last().toStdString();
    EXPECT_EQ(parentOf(asideId), idOf(u"Level %1"_s.arg(deepest - 2)));
    drop(asideChildId, u"Level %1"_s.arg(deepest - 1));
    EXPECT_EQ(messages().size(), 4);
    EXPECT_EQ(parentOf(asideChildId), idOf(u"Level %1"_s.arg(deepest - 1)));

    // In the codex, no subcategory below the deepest category.
    const ks::core::Taxonomy& taxonomy = window().workspace().project()->taxonomy();
    ks::core::ContentId deepestCategory;
    for (const ks::core::ContentId& id : taxonomy.ids())
        if (taxonomy.find(id)->name() == u"Level %1"_s.arg(deepest))
            deepestCategory = id;
    raiseDock(u"Codex"_s);
    panels.codexTree->setFocus();
    panels.codexTree->setCurrentIndex(panels.codexModel->indexForCategoryId(deepestCategory));
    settle();
    ASSERT_EQ(window().selection().category, deepestCategory);
    const std::size_t categories = taxonomy.ids().size();
    trigger(u"codex.newSubcategory"_s);
    ASSERT_EQ(messages().size(), 5);
    EXPECT_EQ(messages().last(),
              u"New Subcategory: “Level %1” lies %1 levels deep, as deep as the codex goes: no "
              u"category can be made below it."_s.arg(deepest));
    EXPECT_EQ(window().workspace().project()->taxonomy().ids().size(), categories);
}

} // namespace
