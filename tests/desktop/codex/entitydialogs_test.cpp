/*
 * Drives the dialogs that merge one entity into another and split a copy off an entity. Each
 * dialog takes an entity id and a workspace; the tests find its widgets by type, set them and call
 * accept() or reject() without showing a window. Accepting changes the project through the
 * workspace's undo stack, so the tests check both the changed project and the state after undo.
 * The id of the surviving or new entity is read from resultEntityId().
 */
#include "desktop/codex/mergeentitiesdialog.h"
#include "desktop/codex/splitentitydialog.h"

#include "codextesting.h"

#include "core/planning.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using core::ContentId;
using core::FieldDefinition;
using core::FieldType;
using test::fixedId;

// Searches the whole widget tree, so labels inside nested containers are found as well.
QStringList labelTexts(const QWidget& widget)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

// Holds three entities of one category: Ann, one without a name, and zoe in lower case. The names
// exercise placeholder text and sorting in the dialogs.
class EntityDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        core::Category person(categoryId, QStringLiteral("Person"));
        person.addField(FieldDefinition(QStringLiteral("age"), QStringLiteral("Age"),
                                        FieldType::Number));
        // The empty label is deliberate input: the split dialog has to fall back to the key "home"
        // when it lists this field.
        person.addField(FieldDefinition(QStringLiteral("home"), QString(), FieldType::Text));
        person.addField(FieldDefinition(QStringLiteral("rival"), QStringLiteral("Rival"),
                                        FieldType::Reference));
        project->taxonomy().addCategory(person);
        // The pointer stays usable after the project moves into the workspace, because the move
        // transfers the project's owner and not the entity itself.
        ann = test::addEntity(*project, fixedId(1), categoryId, QStringLiteral("Ann"));
        test::addEntity(*project, fixedId(2), categoryId, QString());
        test::addEntity(*project, fixedId(3), categoryId, QStringLiteral("zoe"));
        workspace = test::makeWorkspace(std::move(project));
    }

    core::Project& project() { return *workspace->project(); }

    const ContentId categoryId = fixedId(100);
    core::Entity* ann = nullptr;
    std::unique_ptr<app::Workspace> workspace;
};

TEST_F(EntityDialogsTest, MergeOffersOtherEntitiesAndSaysWhenNothingRefers)
{
    MergeEntitiesDialog dialog(fixedId(1), workspace.get());
    auto* combo = dialog.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    // Three entities minus the source leaves two candidates.
    ASSERT_EQ(combo->count(), 2);
    QStringList texts = {combo->itemText(0), combo->itemText(1)};
    QStringList expected = {QStringLiteral("(unnamed)"), QStringLiteral("zoe")};
    // Whether "(unnamed)" sorts before "zoe" is up to the locale, so the expected order is
    // computed with a locale-aware comparison instead of being written down.
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(labelTexts(dialog).contains(QStringLiteral("Nothing else refers to this entity.")));
    // Without references the dialog creates no list at all, not an empty one.
    EXPECT_EQ(dialog.findChild<QListWidget*>(), nullptr);
}

TEST_F(EntityDialogsTest, MergeListsReferencesPushesOneStepAndUndoes)
{
    auto* zoe = project().findAs<core::Entity>(fixedId(3));
    // A reference field stores the target's id as text. This value and the plot thread below are
    // the two references to Ann that the list must show.
    zoe->setValue(QStringLiteral("rival"), fixedId(1).toString());
    core::PlotThread arc;
    arc.id = QStringLiteral("t1");
    arc.name = QStringLiteral("Ann's arc");
    arc.characterId = fixedId(1);
    project().setPlotThreads({arc});

    MergeEntitiesDialog dialog(fixedId(1), workspace.get());
    auto* list = dialog.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_TRUE(list->item(i)->text().contains(QStringLiteral(" — "))) << i;
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("zoe — ")));

    auto* combo = dialog.findChild<QComboBox*>();
    // Selects by text, since the position of zoe depends on the sort order.
    combo->setCurrentIndex(combo->findText(QStringLiteral("zoe")));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.resultEntityId(), fixedId(3));
    EXPECT_FALSE(project().contains(fixedId(1)));
    // Removing Ann and updating what referred to her must form a single step, so that one undo
    // brings everything back.
    EXPECT_EQ(workspace->undoStack().count(), 1);
    workspace->undoStack().undo();
    EXPECT_TRUE(project().contains(fixedId(1)));
    // zoe is the merge target and stays in the project, so the earlier pointer can be read again
    // after undo.
    EXPECT_EQ(zoe->value(QStringLiteral("rival")), fixedId(1).toString());
}

TEST_F(EntityDialogsTest, MergeWithoutCandidatesOrWithUnknownSourceChangesNothing)
{
    // A project with a single entity has nothing to merge into, so the OK button has to be
    // disabled.
    auto lone = test::makeWorkspace(std::make_unique<core::Project>());
    test::addEntity(*lone->project(), fixedId(1), categoryId, QStringLiteral("Only"));
    MergeEntitiesDialog alone(fixedId(1), lone.get());
    EXPECT_FALSE(alone.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());

    // Id 50 is not in the project; the text falls back to "this entity", and accept() ends as a
    // rejection with a null result.
    MergeEntitiesDialog unknown(fixedId(50), workspace.get());
    EXPECT_TRUE(labelTexts(unknown).first().contains(QStringLiteral("“this entity”")));
    unknown.accept();
    EXPECT_EQ(unknown.result(), QDialog::Rejected);
    EXPECT_TRUE(unknown.resultEntityId().isNull());

    MergeEntitiesDialog cancelled(fixedId(1), workspace.get());
    cancelled.reject();
    EXPECT_TRUE(cancelled.resultEntityId().isNull());
    EXPECT_EQ(workspace->undoStack().count(), 0);
}

TEST_F(EntityDialogsTest, SplitOffersStoredValuesAndTheLifespanBox)
{
    ann->setValue(QStringLiteral("age"), QStringLiteral("30"));
    // An empty value still counts as stored, so "home" is offered below.
    ann->setValue(QStringLiteral("home"), QString());
    // No field of the category defines this key, which is why the list has two entries and not
    // three.
    ann->setValue(QStringLiteral("retired"), QStringLiteral("old key"));
    SplitEntityDialog dialog(fixedId(1), workspace.get());
    EXPECT_EQ(dialog.findChild<QLineEdit*>()->text(), QStringLiteral("Ann (copy)"));
    auto* list = dialog.findChild<QListWidget*>();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Age"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("home"));
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    // isHidden() reports an explicit hide. isVisible() would be false here for every child,
    // because the dialog is never shown.
    EXPECT_TRUE(dialog.findChild<QCheckBox*>()->isHidden());

    // One lifespan instant is enough for the box to appear, and it starts ticked.
    ann->setDeathInstant(500);
    SplitEntityDialog withDeath(fixedId(1), workspace.get());
    EXPECT_FALSE(withDeath.findChild<QCheckBox*>()->isHidden());
    EXPECT_TRUE(withDeath.findChild<QCheckBox*>()->isChecked());

    // The unnamed entity gives no base for a suggestion, so "Entity" stands in for its name.
    SplitEntityDialog unnamed(fixedId(2), workspace.get());
    EXPECT_EQ(unnamed.findChild<QLineEdit*>()->text(), QStringLiteral("Entity (copy)"));
}

TEST_F(EntityDialogsTest, SplitNeedsANameAndCopiesOnlyTickedValues)
{
    ann->setValue(QStringLiteral("age"), QStringLiteral("30"));
    ann->setValue(QStringLiteral("home"), QStringLiteral("Harbour"));
    ann->setAliases({QStringLiteral("Annie")});
    SplitEntityDialog dialog(fixedId(1), workspace.get());
    QStringList notices;
    // Collects the message text in place of a message box, which would block the test.
    dialog.setNoticeHandler([&](const QString&, const QString& text) { notices.append(text); });
    // A name of spaces counts as empty: accept() gives a notice, pushes nothing and leaves the
    // dialog usable for the second attempt.
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("   "));
    dialog.accept();
    EXPECT_EQ(notices, QStringList{QStringLiteral("Please enter a name for the new entity.")});
    EXPECT_EQ(workspace->undoStack().count(), 0);

    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("  Anna "));
    // Item 0 is Age, so just "home" should reach the copy.
    dialog.findChild<QListWidget*>()->item(0)->setCheckState(Qt::Unchecked);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto* copy = project().findAs<core::Entity>(dialog.resultEntityId());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), QStringLiteral("Anna"));
    EXPECT_EQ(copy->categoryId(), categoryId);
    EXPECT_EQ(copy->values(), (std::map<QString, QString>{{QStringLiteral("home"),
                                                           QStringLiteral("Harbour")}}));
    // Aliases stay with the original; Ann has "Annie", the copy has none.
    EXPECT_TRUE(copy->aliases().empty());
    EXPECT_FALSE(copy->birthInstant() || copy->deathInstant());
    // Splitting copies values instead of moving them, so Ann keeps both, including the ticked one.
    EXPECT_EQ(ann->values().size(), 2u);
    workspace->undoStack().undo();
    // The dialog still returns the new id after undo, though the project no longer contains that
    // entity.
    EXPECT_FALSE(project().contains(dialog.resultEntityId()));
}

} // namespace
} // namespace ks::desktop
