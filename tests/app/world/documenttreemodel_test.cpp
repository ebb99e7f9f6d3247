#include "app/world/documenttreemodel.h"

#include "core/commandroundtrip.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "core/treedepth.h"
#include "core/undostack.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using core::ContentId;
using core::Document;
using ks::test::numberedId;

struct Move
{
    ContentId id;
    ContentId parent;
    int row = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

class DocumentTreeModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Tree (sort index in brackets):
        //   1 Part One [0]              3, 4 and 5 tie on sort index: by title, then id text
        //     3 Chapter B [0]
        //     4 Chapter A [0]
        //     5 Chapter A [0]
        //     8 For alpha [5]  (alpha only)
        //   2 Part Two [1]  (beta only)
        //     6 Scene [0]
        //   7 Orphan: its parent 99 does not exist
        //   20 and 21: each other's parent
        add(1, "Part One", {}, 0);
        add(2, "Part Two", {}, 1, {"beta"});
        add(3, "Chapter B", numberedId(1), 0);
        add(4, "Chapter A", numberedId(1), 0);
        add(5, "Chapter A", numberedId(1), 0);
        add(6, "Scene", numberedId(2), 0);
        add(7, "Orphan", numberedId(99), 0);
        add(8, "For alpha", numberedId(1), 5, {"alpha"});
        add(20, "Loop A", numberedId(21), 0);
        add(21, "Loop B", numberedId(20), 0);
        model.setProject(&project);
        connect();
    }

    Document& add(int id, const char* title, ContentId parent, int sortIndex,
                  std::set<QString> audiences = {})
    {
        auto document = std::make_unique<Document>(numberedId(id), core::DocumentKind::Prose,
                                                   QString::fromUtf8(title));
        document->setParentId(parent);
        document->setSortIndex(sortIndex);
        document->setVisibleTo(std::move(audiences));
        return *static_cast<Document*>(project.addObject(std::move(document)));
    }

    void connect()
    {
        QObject::connect(&model, &DocumentTreeModel::moveRequested,
                         [this](ContentId id, ContentId parent, int row) {
                             moves.push_back({id, parent, row});
                         });
    }

    // The visible tree depth first, one "title@depth" per row.
    QStringList dump(const QModelIndex& parent = {}, int depth = 0) const
    {
        QStringList lines;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            lines.append(u"%1@%2"_s.arg(model.data(index).toString()).arg(depth));
            lines += dump(index, depth + 1);
        }
        return lines;
    }

    static QByteArray idBytes(int id) { return numberedId(id).toString().toUtf8(); }

    std::unique_ptr<QMimeData> payload(const QByteArray& bytes,
                                       const QString& format = DocumentTreeModel::mimeType())
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(format, bytes);
        return data;
    }

    core::Project project;
    DocumentTreeModel model;
    QAbstractItemModelTester tester{&model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
    std::vector<Move> moves;
};

// A chain of documents deeper than a tree view can lay out (a view lays out each level
// inside its call for the level above) is shown to the deepest level and no further, also
// after an edit moves a document there; what lies deeper is found and named.
TEST_F(DocumentTreeModelTest, ADeepChainIsShownToTheDeepestLevel)
{
    const int chain = 30000;
    for (int level = 1; level <= chain; ++level)
        add(100000 + level, "Level", level == 1 ? ContentId() : numberedId(99999 + level), 0);
    model.refresh();
    const auto levelsShown = [this] {
        QModelIndex at = model.indexForId(numberedId(100001));
        int levels = at.isValid() ? 1 : 0;
        while (model.hasChildren(at) && model.rowCount(at) > 0) {
            at = model.index(0, 0, at);
            ++levels;
        }
        return levels;
    };
    EXPECT_EQ(levelsShown(), core::kDeepestTreeLevel);
    EXPECT_TRUE(model.indexForId(numberedId(100000 + core::kDeepestTreeLevel)).isValid());
    EXPECT_FALSE(model.indexForId(numberedId(100000 + core::kDeepestTreeLevel + 1)).isValid());
    EXPECT_FALSE(model.indexForId(numberedId(100000 + chain)).isValid());
    const core::TooDeepRows deep = core::documentsTooDeep(project);
    EXPECT_EQ(deep.count, std::size_t(chain - core::kDeepestTreeLevel));
    EXPECT_EQ(deep.tops, std::vector{numberedId(100000 + core::kDeepestTreeLevel + 1)});
    EXPECT_EQ(core::documentLevel(project, numberedId(100000 + core::kDeepestTreeLevel)),
              core::kDeepestTreeLevel);
    EXPECT_EQ(core::documentSubtreeLevels(project, numberedId(100001)), chain);

    // Part One, with its chapters, moved below the deepest row shown: told of as an edit, it
    // leaves the tree rather than hang below it.
    ASSERT_TRUE(model.indexForId(numberedId(3)).isValid());
    project.findAs<Document>(numberedId(1))
        ->setParentId(numberedId(100000 + core::kDeepestTreeLevel));
    model.refresh({numberedId(1)});
    EXPECT_FALSE(model.indexForId(numberedId(1)).isValid());
    EXPECT_FALSE(model.indexForId(numberedId(3)).isValid());
    EXPECT_EQ(levelsShown(), core::kDeepestTreeLevel);
}

TEST_F(DocumentTreeModelTest, ShowsTheOutlineFilteredByAudience)
{
    struct Case
    {
        const char* name;
        QString audience;
        QStringList tree;
    };
    const std::vector<Case> cases{
        {"empty audience shows every document, restricted ones too",
         {},
         {"Part One@0", "Chapter A@1", "Chapter A@1", "Chapter B@1", "For alpha@1",
          "Part Two@0", "Scene@1"}},
        {"a hidden parent hides its whole subtree",
         u"alpha"_s,
         {"Part One@0", "Chapter A@1", "Chapter A@1", "Chapter B@1", "For alpha@1"}},
        {"another audience sees its own documents only",
         u"beta"_s,
         {"Part One@0", "Chapter A@1", "Chapter A@1", "Chapter B@1", "Part Two@0",
          "Scene@1"}},
    };
    for (const Case& c : cases) {
        model.setAudience(c.audience);
        EXPECT_EQ(dump(), c.tree) << c.name;
    }
}

// After an edit, rows that still show the same documents in the same places are only told
// of their new data; anything else that changed the rows reads them again.
// An edit that names what it touched changes only those rows: their data told of, and a
// document that came, went, moved or was reordered inserted, removed or moved with the rows
// below it. Rows the views hold on to keep showing their documents; a row whose document
// left is let go. Only parents that would loop make the model read everything again. The
// cases follow one another on the same project.
TEST_F(DocumentTreeModelTest, AnEditChangesOnlyTheRowsOfTheTouchedDocuments)
{
    std::unique_ptr<core::ContentObject> replaced;
    const struct
    {
        const char* name;
        std::function<void()> edit;
        std::set<ContentId> touched;
        bool reset;
        QStringList changedRows;
    } cases[] = {
        {"a title", [this] { project.findAs<Document>(numberedId(6))->setTitle(u"Finale"_s); },
         {numberedId(6)}, false, {u"Finale"_s}},
        {"an object that is no document", [] {}, {numberedId(42)}, false, {}},
        {"a document moved",
         [this] { project.findAs<Document>(numberedId(6))->setParentId(numberedId(1)); },
         {numberedId(6)}, false, {u"Finale"_s}},
        {"a document replaced by another object with its id",
         [this, &replaced] {
             // Held until the check is done, so that the new one cannot take its address.
             replaced = project.takeObject(numberedId(4));
             add(4, "Chapter A", numberedId(1), 0);
         },
         {numberedId(4)}, false, {u"Chapter A"_s}},
        {"a document added", [this] { add(9, "Epilogue", {}, 7); }, {numberedId(9)}, false, {}},
        {"a title that puts its row before its siblings",
         [this] { project.findAs<Document>(numberedId(3))->setTitle(u"Act"_s); },
         {numberedId(3)}, false, {u"Act"_s}},
        {"a document moved below another with the rows below it",
         [this] { project.findAs<Document>(numberedId(1))->setParentId(numberedId(9)); },
         {numberedId(1)}, false, {u"Part One"_s}},
        {"a document taken out with the rows below it",
         [this] { project.takeObject(numberedId(9)).reset(); }, {numberedId(9)}, false, {}},
        {"a document added below another added with it",
         [this] {
             add(10, "Ten", {}, 3);
             add(11, "Eleven", numberedId(10), 0);
         },
         {numberedId(10), numberedId(11)}, false, {}},
        {"a document put below its own child",
         [this] { project.findAs<Document>(numberedId(10))->setParentId(numberedId(11)); },
         {numberedId(10)}, true, {}},
    };
    const auto rows = [](const DocumentTreeModel& shown) {
        QStringList lines;
        const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent,
                                                                      int depth) {
            for (int row = 0; row < shown.rowCount(parent); ++row) {
                const QModelIndex index = shown.index(row, 0, parent);
                lines.append(u"%1@%2"_s.arg(index.data().toString()).arg(depth));
                walk(index, depth + 1);
            }
        };
        walk({}, 0);
        return lines;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setProject(&project);
        // Every row read, as a view that shows the whole tree does, and held as a view holds
        // its current row.
        std::vector<std::pair<QPersistentModelIndex, ContentId>> held;
        const std::function<void(const QModelIndex&)> hold = [&](const QModelIndex& parent) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                held.emplace_back(index, model.documentIdAt(index));
                hold(index);
            }
        };
        hold({});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QStringList changed;
        const auto connection = QObject::connect(
            &model, &QAbstractItemModel::dataChanged,
            [&](const QModelIndex& from, const QModelIndex& to) {
                EXPECT_EQ(from.row(), to.row());
                EXPECT_EQ(from.column(), 0);
                EXPECT_EQ(to.column(), DocumentTreeModel::SynopsisColumn);
                changed.append(from.data().toString());
            });
        c.edit();
        model.refresh(c.touched);
        QObject::disconnect(connection);
        EXPECT_EQ(resets.size(), c.reset ? 1 : 0);
        EXPECT_EQ(changed, c.changedRows);
        // Either way the model shows the project as it now is.
        DocumentTreeModel fresh;
        fresh.setProject(&project);
        EXPECT_EQ(rows(model), rows(fresh));
        if (c.reset)
            continue;
        for (const auto& [index, id] : held) {
            if (fresh.indexForId(id).isValid()) {
                ASSERT_TRUE(index.isValid()) << id.toString().toStdString();
                EXPECT_EQ(model.documentIdAt(index), id);
                EXPECT_EQ(index, model.indexForId(id));
            } else {
                EXPECT_FALSE(index.isValid()) << id.toString().toStdString();
            }
        }
    }
}

TEST_F(DocumentTreeModelTest, EqualTitlesAreOrderedByIdText)
{
    const QModelIndex partOne = model.index(0, 0);
    EXPECT_EQ(model.documentIdAt(model.index(0, 0, partOne)), numberedId(4));
    EXPECT_EQ(model.documentIdAt(model.index(1, 0, partOne)), numberedId(5));
    EXPECT_EQ(model.documentIdAt(model.index(2, 0, partOne)), numberedId(3));
}

TEST_F(DocumentTreeModelTest, IndexForIdFindsOnlyShownDocuments)
{
    struct Case
    {
        const char* name;
        QString audience;
        ContentId id;
        bool found;
    };
    const std::vector<Case> cases{
        {"nested document", {}, numberedId(5), true},
        {"child of a restricted parent with empty audience", {}, numberedId(6), true},
        {"child of a parent hidden from the audience", u"alpha"_s, numberedId(6), false},
        {"document hidden from the audience", u"alpha"_s, numberedId(2), false},
        {"parent names a missing document", {}, numberedId(7), false},
        {"parents that loop", {}, numberedId(20), false},
        {"id of no document", {}, numberedId(42), false},
        {"null id", {}, ContentId(), false},
    };
    // Asked before any row was read, and once a view read every row.
    for (const bool treeRead : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(treeRead ? "tree read" : "nothing read");
            model.setAudience(c.audience);
            if (treeRead)
                dump();
            const QModelIndex index = model.indexForId(c.id);
            EXPECT_EQ(index.isValid(), c.found) << c.name;
            if (c.found) {
                EXPECT_EQ(index.column(), 0) << c.name;
                EXPECT_EQ(model.documentIdAt(index), c.id) << c.name;
                // The parent chain leads back to the top through the same rows.
                const QModelIndex parent = model.parent(index);
                EXPECT_EQ(model.index(index.row(), 0, parent), index) << c.name;
                EXPECT_EQ(model.rowCount(parent) > index.row(), true) << c.name;
            }
        }
    }
}

// Between an object leaving the project and the owner's refresh, the model hands out no
// index to it, whether its rows were read before or not; the other rows stay reachable.
TEST_F(DocumentTreeModelTest, ADocumentTakenOutBeforeTheRefreshIsHandedOutByNoIndex)
{
    for (const bool treeRead : {false, true}) {
        SCOPED_TRACE(treeRead ? "tree read" : "nothing read");
        model.setProject(&project);
        if (treeRead)
            dump();
        else
            model.rowCount();
        project.takeObject(numberedId(4)).reset();
        EXPECT_FALSE(model.indexForId(numberedId(4)).isValid());
        const QModelIndex partOne = model.index(0, 0);
        for (int row = 0; row < model.rowCount(partOne); ++row)
            EXPECT_NE(model.documentIdAt(model.index(row, 0, partOne)), numberedId(4)) << row;
        const QModelIndex other = model.indexForId(numberedId(5));
        ASSERT_TRUE(other.isValid());
        EXPECT_EQ(model.parent(other), partOne);
        model.refresh();
        EXPECT_EQ(dump(), (QStringList{u"Part One@0"_s, u"Chapter A@1"_s, u"Chapter B@1"_s,
                                       u"For alpha@1"_s, u"Part Two@0"_s, u"Scene@1"_s}));
        add(4, "Chapter A", numberedId(1), 0);
    }
}

// Whether a row has rows under it is answered before its list is read, as that list then
// shows it: for every audience, with the top level read beforehand (taken only when read for
// the audience shown) or by the model, and after a document left the project before the
// owner's refresh.
TEST_F(DocumentTreeModelTest, HasChildrenAnswersAsTheListReadAfterwardsShows)
{
    add(9, "Margin note", numberedId(3), 0, {"alpha"});
    // A model of its own: the tester reads every list as the model resets.
    DocumentTreeModel fresh;
    // Each row asked before its own list is read, then its list read.
    const auto walk = [&fresh](const auto& self, const QModelIndex& parent,
                               QStringList& withRows) -> void {
        for (int row = 0; row < fresh.rowCount(parent); ++row) {
            const QModelIndex index = fresh.index(row, 0, parent);
            const bool has = fresh.hasChildren(index);
            EXPECT_EQ(has, fresh.rowCount(index) > 0)
                << fresh.data(index).toString().toStdString();
            if (has)
                withRows.append(fresh.data(index).toString());
            self(self, index, withRows);
        }
    };
    struct Case
    {
        const char* name;
        QString audience;
        // Read beforehand for that audience; none when null.
        std::optional<QString> readFor;
        bool sceneTakenOut;
        QStringList withRows;
    };
    const std::vector<Case> cases{
        {"everyone", {}, std::nullopt, false, {"Part One", "Chapter B", "Part Two"}},
        {"everyone, read beforehand", {}, QString(), false, {"Part One", "Chapter B", "Part Two"}},
        {"alpha sees the note", u"alpha"_s, u"alpha"_s, false, {"Part One", "Chapter B"}},
        {"beta does not", u"beta"_s, u"beta"_s, false, {"Part One", "Part Two"}},
        {"beta, read for everyone", u"beta"_s, QString(), false, {"Part One", "Part Two"}},
        {"everyone, read for alpha", {}, u"alpha"_s, false, {"Part One", "Chapter B", "Part Two"}},
        {"the scene gone before the refresh", u"beta"_s, u"beta"_s, true, {"Part One"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<core::ContentObject> scene;
        fresh.setAudience(c.audience);
        fresh.setProject(&project,
                         c.readFor ? DocumentTreeModel::read(project, *c.readFor) : nullptr);
        if (c.sceneTakenOut) {
            fresh.rowCount();
            scene = project.takeObject(numberedId(6));
        }
        QStringList withRows;
        walk(walk, {}, withRows);
        // Every row, whoever read it, and none that the audience does not see.
        DocumentTreeModel readHere;
        readHere.setAudience(c.audience);
        readHere.setProject(&project);
        EXPECT_EQ(fresh.rowCount(), readHere.rowCount());
        EXPECT_EQ(withRows, c.withRows);
        EXPECT_FALSE(fresh.hasChildren(fresh.index(0, 1)));
        if (scene)
            project.addObject(std::move(scene));
    }
}

// After an edit the outline read with the project still answers for the lists the edit left
// alone; a list the edit changed, where a document came or went, is answered as it now is.
TEST_F(DocumentTreeModelTest, ListsAnEditChangedAreAnsweredAsTheyNowAre)
{
    std::unique_ptr<core::ContentObject> taken;
    const struct
    {
        const char* name;
        std::function<void()> edit;
        std::set<ContentId> touched;
    } cases[] = {
        {"a document added below a row whose list is unread",
         [this] { add(9, "Aside", numberedId(3), 0); }, {numberedId(9)}},
        {"the only child of an unread list moved below another unread list",
         [this] { project.findAs<Document>(numberedId(6))->setParentId(numberedId(4)); },
         {numberedId(6)}},
        {"a document moved from an unread list to the top level",
         [this] { project.findAs<Document>(numberedId(9))->setParentId({}); }, {numberedId(9)}},
        {"the only child of an unread list taken out",
         [this, &taken] { taken = project.takeObject(numberedId(9)); }, {numberedId(9)}},
    };
    // What a view asks of the rows it shows (the top level and Part One, open), reading no
    // list below them.
    const auto shown = [](const DocumentTreeModel& model) {
        QStringList lines;
        const auto ask = [&](const QModelIndex& parent) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                lines.append(model.data(index).toString()
                             + (model.hasChildren(index) ? u" +"_s : QString()));
            }
        };
        ask({});
        ask(model.index(0, 0));
        return lines;
    };
    // No model tester on this one: it reads every list.
    DocumentTreeModel kept;
    kept.setProject(&project, DocumentTreeModel::read(project, QString()));
    shown(kept);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        kept.refresh(c.touched);
        DocumentTreeModel fresh;
        fresh.setProject(&project);
        EXPECT_EQ(shown(kept), shown(fresh));
    }
    if (taken)
        project.addObject(std::move(taken));
}

// A view told of rows an edit inserted asks of each whether it has children: the outline read
// with the project answers for a document new to it as for any other, without a walk of the
// project (in the tens of thousands, one per view and per document an agent adds), and the
// answers are those of a model reading the project afresh.
TEST_F(DocumentTreeModelTest, RowsAnEditAddsAreAnsweredFromTheOutline)
{
    const struct
    {
        const char* name;
        std::function<void()> edit;
        std::set<ContentId> touched;
        int scans;
    } cases[] = {
        {"a document added at the top level", [this] { add(9, "Epilogue", {}, 7); },
         {numberedId(9)}, 0},
        {"a document added to a list read", [this] { add(10, "Interlude", numberedId(1), 9); },
         {numberedId(10)}, 0},
        {"the parent an orphan names, added", [this] { add(99, "Found", {}, 8); },
         {numberedId(99)}, 0},
        // The list of the new folder is new to the outline: read as it now is.
        {"a folder and a document in it, added at once",
         [this] {
             add(11, "Appendix", {}, 9);
             add(12, "Notes", numberedId(11), 0);
         },
         {numberedId(11), numberedId(12)}, 1},
    };
    // What a view asks of every row as it is told of them: the whole tree, row by row.
    const auto shown = [](const DocumentTreeModel& model) {
        QStringList lines;
        std::vector<std::pair<QModelIndex, int>> pending{{QModelIndex(), 0}};
        while (!pending.empty()) {
            const auto [parent, depth] = pending.back();
            pending.pop_back();
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                const bool children = model.hasChildren(index);
                lines.append(u"%1@%2%3"_s.arg(model.data(index).toString()).arg(depth).arg(
                    children ? u" +"_s : QString()));
                if (children)
                    pending.push_back({index, depth + 1});
            }
        }
        return lines;
    };
    DocumentTreeModel kept;
    kept.setProject(&project, DocumentTreeModel::read(project, QString()));
    shown(kept);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        int scans = -1;
        // Asked as the views ask, while the rows are inserted.
        const QMetaObject::Connection asking = QObject::connect(
            &kept, &QAbstractItemModel::rowsInserted,
            [&](const QModelIndex& parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    kept.hasChildren(kept.index(row, 0, parent));
            });
        kept.refresh(c.touched);
        QObject::disconnect(asking);
        scans = kept.listsScanned();
        DocumentTreeModel fresh;
        fresh.setProject(&project);
        EXPECT_EQ(shown(kept), shown(fresh));
        EXPECT_EQ(scans, c.scans);
    }
}

TEST_F(DocumentTreeModelTest, ColumnsAnswerTheDisplayRoleOnly)
{
    Document& chapter = *project.findAs<Document>(numberedId(3));
    chapter.setStatus(u"Draft"_s);
    chapter.setSynopsis(u"The storm breaks."_s);
    chapter.setBody(u"<!DOCTYPE html><html><head><style>p { margin: 0 }</style></head>"
                    "<body><p>Rain&nbsp;fell <b>hard</b> today.</p></body></html>"_s);
    model.refresh();
    const QModelIndex row = model.indexForId(numberedId(3));
    const QModelIndex parent = model.parent(row);
    EXPECT_EQ(model.data(model.index(row.row(), 0, parent)).toString(), u"Chapter B"_s);
    EXPECT_EQ(model.data(model.index(row.row(), 1, parent)).toString(), u"Draft"_s);
    const QVariant words = model.data(model.index(row.row(), 2, parent));
    EXPECT_EQ(words.typeId(), QMetaType::Int);
    EXPECT_EQ(words.toInt(), 4) << "only the visible words of an HTML body count";
    EXPECT_EQ(model.data(model.index(row.row(), 3, parent)).toString(), u"The storm breaks."_s);
    for (const int role : {int(Qt::EditRole), int(Qt::DecorationRole), int(Qt::ToolTipRole)})
        EXPECT_FALSE(model.data(row, role).isValid()) << role;
}

TEST_F(DocumentTreeModelTest, BoundsAndHeaders)
{
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.columnCount(model.index(0, 0)), 4);
    EXPECT_FALSE(model.index(0, 4).isValid());
    EXPECT_FALSE(model.index(-1, 0).isValid());
    EXPECT_FALSE(model.index(3, 0).isValid()) << "three top-level documents are shown";
    EXPECT_EQ(model.rowCount(model.index(0, 1)), 0) << "only column 0 has children";
    EXPECT_FALSE(model.index(0, 0, model.index(0, 1)).isValid());

    const QStringList titles{"Title", "Status", "Words", "Synopsis"};
    for (int section = 0; section < 4; ++section)
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), titles[section]);
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Vertical),
              model.QAbstractItemModel::headerData(0, Qt::Vertical));

    model.setProject(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.index(0, 0).isValid());
    EXPECT_EQ(model.columnCount(), 4);
}

TEST_F(DocumentTreeModelTest, FlagsAllowDragsFromTitlesAndDropsEverywhere)
{
    const QModelIndex title = model.index(0, 0);
    const QModelIndex status = model.index(0, 1);
    EXPECT_TRUE(model.flags(title).testFlags(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled
                                             | Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    EXPECT_TRUE(model.flags(status).testFlag(Qt::ItemIsDropEnabled));
    EXPECT_FALSE(model.flags(status).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_FALSE(model.flags(title).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(model.flags({}), Qt::ItemIsDropEnabled);
    EXPECT_EQ(model.supportedDropActions(), Qt::MoveAction);
    EXPECT_EQ(model.mimeTypes(), QStringList{u"application/x-kestrine-document-id"_s});
}

TEST_F(DocumentTreeModelTest, DragCarriesTheFirstDocumentOnly)
{
    const QModelIndex partOne = model.index(0, 0);
    const QModelIndexList selection{QModelIndex(), model.index(2, 0, partOne),
                                    model.index(0, 0, partOne), partOne};
    const std::unique_ptr<QMimeData> data(model.mimeData(selection));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), QStringList{DocumentTreeModel::mimeType()});
    const QByteArray bytes = data->data(DocumentTreeModel::mimeType());
    EXPECT_EQ(bytes, idBytes(3));
    EXPECT_EQ(bytes.size(), 36);
    EXPECT_EQ(bytes.count('-'), 4);
    EXPECT_FALSE(bytes.contains('{'));

    EXPECT_EQ(model.mimeData({QModelIndex()}), nullptr);
    EXPECT_EQ(model.mimeData({}), nullptr);
}

TEST_F(DocumentTreeModelTest, DropsAreReportedAndNeverCompleted)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString format;
        Qt::DropAction action;
        int row;
        std::optional<int> onto; // id of the document dropped onto; none for the empty area
        bool result;
        std::optional<Move> emitted;
    };
    const QString type = DocumentTreeModel::mimeType();
    const std::vector<Case> cases{
        {"onto an item", idBytes(6), type, Qt::MoveAction, -1, 3, false,
         Move{numberedId(6), numberedId(3), -1}},
        {"between items keeps the row", idBytes(6), type, Qt::MoveAction, 2, 1, false,
         Move{numberedId(6), numberedId(1), 2}},
        {"empty area moves to the top level", idBytes(3), type, Qt::MoveAction, -1, {},
         false, Move{numberedId(3), ContentId(), -1}},
        {"id with braces", "{" + idBytes(4) + "}", type, Qt::MoveAction, 0, {}, false,
         Move{numberedId(4), ContentId(), 0}},
        {"id of no document is still reported", idBytes(77), type, Qt::MoveAction, 0, {},
         false, Move{numberedId(77), ContentId(), 0}},
        {"ignore action", idBytes(3), type, Qt::IgnoreAction, 0, {}, true, {}},
        {"bytes that are no id", "not-an-id", type, Qt::MoveAction, 0, {}, false, {}},
        {"another format", idBytes(3), u"text/plain"_s, Qt::MoveAction, 0, {}, false, {}},
    };
    for (const Case& c : cases) {
        moves.clear();
        const auto data = payload(c.bytes, c.format);
        const QModelIndex parent = c.onto ? model.indexForId(numberedId(*c.onto)) : QModelIndex();
        EXPECT_EQ(model.dropMimeData(data.get(), c.action, c.row, 0, parent), c.result)
            << c.name;
        EXPECT_EQ(moves.size(), c.emitted ? 1u : 0u) << c.name;
        if (c.emitted && moves.size() == 1) {
            EXPECT_EQ(moves.front(), *c.emitted) << c.name;
        }
    }
    moves.clear();
    EXPECT_FALSE(model.dropMimeData(nullptr, Qt::MoveAction, 0, 0, {}));
    EXPECT_TRUE(moves.empty());
    // The model never changes the project itself.
    EXPECT_EQ(project.findAs<Document>(numberedId(6))->parentId(), numberedId(2));
}

TEST_F(DocumentTreeModelTest, OwnerMovesTheDocumentAsOneUndoableStep)
{
    core::UndoStack stack;
    QObject::connect(&model, &DocumentTreeModel::moveRequested,
                     [&](ContentId id, ContentId parent, int row) {
                         const int position = core::documentMoveIndex(project, id, parent, row);
                         stack.push(std::make_unique<core::MoveDocumentCommand>(
                             &project, id, parent, position));
                         model.refresh();
                     });
    const QStringList before = dump();
    // Drag "Scene" onto "Chapter B".
    const std::unique_ptr<QMimeData> data(model.mimeData({model.indexForId(numberedId(6))}));
    ASSERT_TRUE(data);
    EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0,
                                    model.indexForId(numberedId(3))));
    EXPECT_EQ(stack.undoText(), u"Move document"_s);
    const QModelIndex moved = model.indexForId(numberedId(6));
    ASSERT_TRUE(moved.isValid());
    EXPECT_EQ(model.documentIdAt(model.parent(moved)), numberedId(3));

    stack.undo();
    model.refresh();
    EXPECT_EQ(dump(), before);
}

} // namespace
} // namespace ks::app
