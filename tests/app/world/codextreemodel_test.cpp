#include "app/world/codextreemodel.h"

#include "core/commandroundtrip.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/treedepth.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using core::ContentId;
using ks::test::numberedId;

class CodexTreeModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        category(10, "People", {});
        category(12, "Villains", numberedId(10)); // added before 11: listed by id, not order
        category(11, "Heroes", numberedId(10));
        category(13, "Places", {});
        category(14, "Lost", numberedId(99)); // its parent was deleted
        category(15, "Under Lost", numberedId(14));
        entity(20, "Zeta", numberedId(10));
        entity(21, "alpha", numberedId(10));
        entity(22, "Beta", numberedId(10));
        entity(23, "Nobody", {});
        entity(24, "Ghost", numberedId(15));
        entity(25, "Secret", numberedId(11), {"gm"});
        entity(26, "Stray", numberedId(98)); // names no category
        model.setProject(&project);
    }

    void category(int id, const char* name, ContentId parent)
    {
        core::Category category(numberedId(id), QString::fromUtf8(name));
        category.setParentId(parent);
        project.taxonomy().addCategory(std::move(category));
    }

    void entity(int id, const char* name, ContentId category, std::set<QString> audiences = {})
    {
        auto entity = std::make_unique<core::Entity>(numberedId(id), category,
                                                     QString::fromUtf8(name));
        entity->setVisibleTo(std::move(audiences));
        project.addObject(std::move(entity));
    }

    QStringList dump() const { return dumpOf(model); }

    static QStringList dumpOf(const CodexTreeModel& tree, const QModelIndex& parent = {},
                              int depth = 0)
    {
        QStringList lines;
        for (int row = 0; row < tree.rowCount(parent); ++row) {
            const QModelIndex index = tree.index(row, 0, parent);
            lines.append(u"%1@%2"_s.arg(tree.data(index).toString()).arg(depth));
            lines += dumpOf(tree, index, depth + 1);
        }
        return lines;
    }

    core::Project project;
    CodexTreeModel model;
    QAbstractItemModelTester tester{&model,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(CodexTreeModelTest, CategoriesThenEntitiesFilteredByAudience)
{
    struct Case
    {
        const char* name;
        QString audience;
        QStringList tree;
    };
    // Sub-categories in id order before entities by name (code units: capitals first);
    // entities without a shown category at the top, group by group in category-id order
    // (the null category first).
    const std::vector<Case> cases{
        {"empty audience",
         {},
         {"People@0", "Heroes@1", "Secret@2", "Villains@1", "Beta@1", "Zeta@1", "alpha@1",
          "Places@0", "Nobody@0", "Ghost@0", "Stray@0"}},
        {"restricted entity hidden, its category kept",
         u"players"_s,
         {"People@0", "Heroes@1", "Villains@1", "Beta@1", "Zeta@1", "alpha@1", "Places@0",
          "Nobody@0", "Ghost@0", "Stray@0"}},
        {"the entity's own audience", u"gm"_s,
         {"People@0", "Heroes@1", "Secret@2", "Villains@1", "Beta@1", "Zeta@1", "alpha@1",
          "Places@0", "Nobody@0", "Ghost@0", "Stray@0"}},
    };
    for (const Case& c : cases) {
        model.setAudience(c.audience);
        EXPECT_EQ(dump(), c.tree) << c.name;
    }
}

// Categories whose parent links loop (files of other programs can hold them) are shown at
// the top level after the roots, from one category of each loop, with their entities; the
// categories below a missing parent stay out as before.
TEST_F(CodexTreeModelTest, CategoriesInALoopAreShownAtTheTopLevel)
{
    category(31, "Self", numberedId(31));
    category(33, "Ping", numberedId(32));
    category(32, "Pong", numberedId(33));
    category(34, "Below the loop", numberedId(33));
    entity(40, "Looped", numberedId(32));
    model.refresh();
    EXPECT_EQ(dump(), (QStringList{"People@0", "Heroes@1", "Secret@2", "Villains@1", "Beta@1",
                                   "Zeta@1", "alpha@1", "Places@0", "Self@0", "Pong@0",
                                   "Ping@1", "Below the loop@2", "Looped@1", "Nobody@0",
                                   "Ghost@0", "Stray@0"}));
    EXPECT_TRUE(model.indexForCategoryId(numberedId(34)).isValid());
    EXPECT_TRUE(model.indexForId(numberedId(40)).isValid());
}

// A chain of categories deeper than a tree view can lay out is shown to the deepest level
// and no further; the entity of a category past it stands at the top level.
TEST_F(CodexTreeModelTest, ADeepChainIsShownToTheDeepestLevel)
{
    const int chain = 30000;
    for (int level = 1; level <= chain; ++level)
        category(100000 + level, "Level", level == 1 ? ContentId() : numberedId(99999 + level));
    entity(41, "Deep down", numberedId(100000 + chain));
    model.refresh();
    QModelIndex at = model.indexForCategoryId(numberedId(100001));
    ASSERT_TRUE(at.isValid());
    int levels = 1;
    for (;;) {
        const QModelIndex below = model.index(0, 0, at);
        if (!below.isValid() || model.categoryIdAt(below).isNull())
            break;
        at = below;
        ++levels;
    }
    EXPECT_EQ(levels, core::kDeepestTreeLevel);
    EXPECT_EQ(model.rowCount(at), 0);
    EXPECT_FALSE(model.indexForCategoryId(numberedId(100000 + core::kDeepestTreeLevel + 1))
                     .isValid());
    const QModelIndex deepDown = model.indexForId(numberedId(41));
    ASSERT_TRUE(deepDown.isValid());
    EXPECT_FALSE(deepDown.parent().isValid());
}

// A tree read elsewhere (where the project was read) is taken only for the project and the
// audience it was read for; otherwise the model reads the project itself. Either way it shows
// what a model that read the project shows, and finds its rows by id.
TEST_F(CodexTreeModelTest, ATreeReadElsewhereIsTakenOnlyForItsProjectAndAudience)
{
    core::Project other;
    other.addObject(std::make_unique<core::Entity>(numberedId(40), ContentId(), u"Elsewhere"_s));
    struct Case
    {
        const char* name;
        const core::Project* readFrom;
        QString readFor;
        QString shown;
    };
    const std::vector<Case> cases{
        {"its own project, for everyone", &project, {}, {}},
        {"its own project, for the audience shown", &project, u"gm"_s, u"gm"_s},
        {"read for everyone, another audience shown", &project, {}, u"players"_s},
        {"read for an audience, everyone shown", &project, u"players"_s, {}},
        {"another project's", &other, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodexTreeModel expected;
        expected.setAudience(c.shown);
        expected.setProject(&project);
        model.setProject(nullptr);
        model.setAudience(c.shown);
        model.setProject(&project, CodexTreeModel::read(*c.readFrom, c.readFor));
        EXPECT_EQ(dump(), dumpOf(expected));
        const QModelIndex zeta = model.indexForId(numberedId(20));
        ASSERT_TRUE(zeta.isValid());
        EXPECT_EQ(model.data(zeta).toString(), u"Zeta"_s);
        EXPECT_EQ(model.entityIdAt(zeta), numberedId(20));
        EXPECT_EQ(model.categoryIdAt(model.parent(zeta)), numberedId(10));
        EXPECT_FALSE(model.indexForId(numberedId(40)).isValid());
    }
}

TEST_F(CodexTreeModelTest, LookupsKeepCategoriesAndEntitiesApart)
{
    struct Case
    {
        const char* name;
        QString audience;
        int id;
        bool asEntity;
        bool asCategory;
    };
    const std::vector<Case> cases{
        {"entity in a nested category", {}, 25, true, false},
        {"entity at the top level", {}, 26, true, false},
        {"entity hidden from the audience", u"players"_s, 25, false, false},
        {"nested category", {}, 11, false, true},
        {"category below a deleted parent", {}, 15, false, false},
        {"unknown id", {}, 77, false, false},
    };
    for (const Case& c : cases) {
        model.setAudience(c.audience);
        const QModelIndex entityIndex = model.indexForId(numberedId(c.id));
        const QModelIndex categoryIndex = model.indexForCategoryId(numberedId(c.id));
        EXPECT_EQ(entityIndex.isValid(), c.asEntity) << c.name;
        EXPECT_EQ(categoryIndex.isValid(), c.asCategory) << c.name;
        if (c.asEntity) {
            EXPECT_EQ(model.entityIdAt(entityIndex), numberedId(c.id)) << c.name;
            EXPECT_TRUE(model.categoryIdAt(entityIndex).isNull()) << c.name;
        }
        if (c.asCategory) {
            EXPECT_EQ(model.categoryIdAt(categoryIndex), numberedId(c.id)) << c.name;
            EXPECT_TRUE(model.entityIdAt(categoryIndex).isNull()) << c.name;
        }
    }
    EXPECT_FALSE(model.indexForId({}).isValid());
    EXPECT_FALSE(model.indexForCategoryId({}).isValid());
    EXPECT_TRUE(model.entityIdAt({}).isNull());
    EXPECT_TRUE(model.categoryIdAt({}).isNull());
}

TEST_F(CodexTreeModelTest, IndexesOfFoundRowsLeadBackToTheirParents)
{
    const QModelIndex secret = model.indexForId(numberedId(25));
    const QModelIndex heroes = model.parent(secret);
    const QModelIndex people = model.parent(heroes);
    EXPECT_EQ(model.categoryIdAt(heroes), numberedId(11));
    EXPECT_EQ(model.categoryIdAt(people), numberedId(10));
    EXPECT_FALSE(model.parent(people).isValid());
    EXPECT_EQ(model.index(heroes.row(), 0, people), heroes);
    EXPECT_EQ(model.index(secret.row(), 0, heroes), secret);
}

TEST_F(CodexTreeModelTest, ShowsTheProjectAsOfTheLastReset)
{
    project.findAs<core::Entity>(numberedId(20))->setName(u"Aaron"_s);
    EXPECT_EQ(model.data(model.indexForId(numberedId(20))).toString(), u"Zeta"_s);
    model.refresh();
    const QModelIndex renamed = model.indexForId(numberedId(20));
    EXPECT_EQ(model.data(renamed).toString(), u"Aaron"_s);
    EXPECT_EQ(renamed.row(), 2) << "re-sorted after the two sub-categories";

    // A removed entity leaves a harmless stale row until the next reset.
    const QModelIndex stale = model.indexForId(numberedId(21));
    project.takeObject(numberedId(21));
    EXPECT_EQ(model.data(stale).toString(), u"alpha"_s);
    model.refresh();
    EXPECT_FALSE(model.indexForId(numberedId(21)).isValid());
}

// The rows of the entities an edit names follow it one by one, in the order a tree built
// afresh has them, without a reset: a row keeps its index (the view's current row, folds
// and scroll) wherever it goes, an added one comes in, a removed or hidden one goes out, and
// ids of other objects, or of nothing, change nothing.
TEST_F(CodexTreeModelTest, NamedEntitiesFollowTheirEditsRowByRow)
{
    model.setAudience(u"players"_s);
    const auto entityAt = [this](int id) { return project.findAs<core::Entity>(numberedId(id)); };
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        std::set<int> touched;
        // The entity whose row is watched: it stays the same row, wherever it goes.
        int followed;
    };
    const std::vector<Case> cases{
        {"renamed, sorts further down", [&] { entityAt(22)->setName(u"Zz"_s); }, {22}, 22},
        {"renamed, sorts further up", [&] { entityAt(21)->setName(u"Aaron"_s); }, {21}, 21},
        {"renamed in its place", [&] { entityAt(20)->setName(u"Zed"_s); }, {20}, 20},
        {"same name as another, after it by id",
         [&] { entityAt(20)->setName(u"Aaron"_s); }, {20}, 20},
        {"into another category", [&] { entityAt(20)->setCategoryId(numberedId(13)); }, {20}, 20},
        {"into a category the tree does not show",
         [&] { entityAt(20)->setCategoryId(numberedId(15)); }, {20}, 20},
        {"out of every category", [&] { entityAt(22)->setCategoryId({}); }, {22}, 22},
        {"back into a category and renamed",
         [&] {
             entityAt(22)->setCategoryId(numberedId(12));
             entityAt(22)->setName(u"Beta"_s);
         },
         {22}, 22},
        {"added in a category and at the top level",
         [&] {
             entity(30, "Mira", numberedId(10));
             entity(31, "Drift", numberedId(97));
         },
         {30, 31}, 0},
        {"shown to the audience now", [&] { entityAt(25)->setVisibleTo({u"players"_s}); },
         {25}, 0},
        {"hidden from the audience now", [&] { entityAt(21)->setVisibleTo({u"gm"_s}); },
         {21}, 0},
        {"removed", [&] { project.takeObject(numberedId(26)); }, {26}, 0},
        {"a category id, an unknown id, and an entity unchanged", [] {}, {10, 77, 23}, 23},
    };
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    for (const Case& c : cases) {
        const QPersistentModelIndex followed = model.indexForId(numberedId(c.followed));
        c.edit();
        std::set<ContentId> touched;
        for (const int id : c.touched)
            touched.insert(numberedId(id));
        model.refresh(touched);

        CodexTreeModel fresh;
        fresh.setAudience(model.audience());
        fresh.setProject(&project);
        EXPECT_EQ(dump(), dumpOf(fresh)) << c.name;
        if (c.followed != 0) {
            EXPECT_TRUE(followed.isValid()) << c.name;
            EXPECT_EQ(QModelIndex(followed), model.indexForId(numberedId(c.followed))) << c.name;
            EXPECT_EQ(followed.data().toString(), entityAt(c.followed)->name()) << c.name;
        }
    }
    EXPECT_EQ(resets.size(), 0);
    EXPECT_FALSE(model.indexForId(numberedId(26)).isValid());
    EXPECT_FALSE(model.indexForId(numberedId(21)).isValid());
    EXPECT_EQ(model.data(model.indexForId(numberedId(31))).toString(), u"Drift"_s);
}

// A change of categories reads the categories again and takes the entity rows over as they
// stand, each under its category as the tree now shows it (or at the top level); the
// entities the same edit named follow it as well.
TEST_F(CodexTreeModelTest, ChangedCategoriesTakeTheirEntityRowsAlong)
{
    const auto taxonomy = [this]() -> core::Taxonomy& { return project.taxonomy(); };
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        std::set<int> touched;
    };
    const std::vector<Case> cases{
        {"renamed", [&] { taxonomy().find(numberedId(12))->setName(u"Rogues"_s); }, {}},
        {"moved below another",
         [&] { ASSERT_FALSE(taxonomy().reparentCategory(numberedId(11), numberedId(13))); }, {}},
        {"its lost parent back, with its rows below it",
         [&] { category(99, "Found", {}); }, {}},
        {"removed, its entities at the top level now",
         [&] { ASSERT_TRUE(taxonomy().removeCategory(numberedId(10))); }, {}},
        {"added back, an entity moved into it and renamed",
         [&] {
             category(10, "People", {});
             project.findAs<core::Entity>(numberedId(23))->setCategoryId(numberedId(10));
             project.findAs<core::Entity>(numberedId(23))->setName(u"Anybody"_s);
         },
         {23}},
    };
    for (const Case& c : cases) {
        c.edit();
        std::set<ContentId> touched;
        for (const int id : c.touched)
            touched.insert(numberedId(id));
        model.refreshCategories(touched);

        CodexTreeModel fresh;
        fresh.setProject(&project);
        EXPECT_EQ(dump(), dumpOf(fresh)) << c.name;
        for (const int id : {20, 21, 22, 23, 24, 25, 26})
            EXPECT_EQ(model.indexForId(numberedId(id)).data(),
                      fresh.indexForId(numberedId(id)).data())
                << c.name << " " << id;
    }
}

// Read again after edits nobody named, the tree shows what a tree built afresh shows, whether
// few entities changed (their rows are put right among those taken over) or many.
TEST_F(CodexTreeModelTest, AReadAfterUnnamedEditsShowsWhatAFreshTreeShows)
{
    model.setAudience(u"players"_s);
    const auto entityAt = [this](int id) { return project.findAs<core::Entity>(numberedId(id)); };
    struct Case
    {
        const char* name;
        std::function<void()> edit;
    };
    const std::vector<Case> cases{
        {"renamed, moved, added, removed and hidden",
         [&] {
             entityAt(22)->setName(u"Zz"_s);
             entityAt(20)->setCategoryId(numberedId(13));
             entity(30, "Mira", numberedId(10));
             project.takeObject(numberedId(26));
             entityAt(21)->setVisibleTo({u"gm"_s});
             entityAt(25)->setVisibleTo({u"players"_s});
         }},
        {"a category renamed and one removed",
         [&] {
             project.taxonomy().find(numberedId(12))->setName(u"Rogues"_s);
             ASSERT_TRUE(project.taxonomy().removeCategory(numberedId(13)));
         }},
        {"more entities than are put right one by one",
         [&] {
             for (int id = 100; id < 500; ++id)
                 entity(id, id % 2 ? "Odd" : "Even", numberedId(id % 3 ? 10 : 12));
         }},
        {"nothing", [] {}},
    };
    for (const Case& c : cases) {
        c.edit();
        model.refresh();
        CodexTreeModel fresh;
        fresh.setAudience(model.audience());
        fresh.setProject(&project);
        EXPECT_EQ(dump(), dumpOf(fresh)) << c.name;
        EXPECT_FALSE(model.indexForId(numberedId(26)).isValid()) << c.name;
        EXPECT_EQ(model.indexForId(numberedId(25)).data(), fresh.indexForId(numberedId(25)).data())
            << c.name;
    }
}

TEST_F(CodexTreeModelTest, OneColumnDisplayRoleOnlyNoDragging)
{
    const QModelIndex people = model.index(0, 0);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_FALSE(model.index(-1, 0).isValid());
    EXPECT_FALSE(model.index(model.rowCount(), 0).isValid());
    for (const int role : {int(Qt::EditRole), int(Qt::DecorationRole), int(Qt::ToolTipRole)})
        EXPECT_FALSE(model.data(people, role).isValid()) << role;
    EXPECT_EQ(model.flags(people), Qt::ItemIsSelectable | Qt::ItemIsEnabled);

    model.setProject(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 1);
}

} // namespace
} // namespace ks::app
