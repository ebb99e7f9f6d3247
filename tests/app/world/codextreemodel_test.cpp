#include "app/world/codextreemodel.h"

#include "core/commandroundtrip.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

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
