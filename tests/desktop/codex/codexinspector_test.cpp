/*
 * Checks the inspector form that shows one entity of a workspace and writes edits back to it.
 * Tests set a session and an entity, find form rows by their label and drive the editors directly.
 * They then compare the stored value with the undo stack's count, so a write that should do
 * nothing shows up as an unchanged count. Opening another entity and changing a category's fields
 * are only requested through signals, which spies catch. After a test changes data directly it
 * calls refresh(), which builds a new form while the old one waits hidden for deletion. The last
 * fixture covers entities from a mounted library folder.
 */
#include "desktop/codex/codexinspector.h"

#include "codextesting.h"

#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/media.h"
#include "core/project.h"
#include "support/tempproject.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace ks::desktop {
namespace {

using core::ContentId;
using core::FieldDefinition;
using core::FieldType;
using test::fixedId;

// Holds a project where Person inherits from Being, with Mira as the inspected entity. The
// inspector is declared after the workspace and so is destroyed before it. mira points into the
// project, so it is valid only as long as that workspace lives.
class CodexInspectorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto project = std::make_unique<core::Project>();
        core::Category being(beingId, QStringLiteral("Being"));
        being.addField(FieldDefinition(QStringLiteral("species"), QStringLiteral("Species"),
                                       FieldType::Text));
        core::Category person(personId, QStringLiteral("Person"));
        // The parent link is what makes Person entities show "species" as an inherited field ahead
        // of their own.
        person.setParentId(beingId);
        person.addField(FieldDefinition(QStringLiteral("age"), QStringLiteral("Age"),
                                        FieldType::Number));
        person.addField(FieldDefinition(QStringLiteral("alive"), QStringLiteral("Alive"),
                                        FieldType::Boolean));
        FieldDefinition rank(QStringLiteral("rank"), QStringLiteral("Rank"), FieldType::Choice);
        rank.setOptions({QStringLiteral("Low"), QStringLiteral("High")});
        person.addField(rank);
        person.addField(FieldDefinition(QStringLiteral("friend"), QStringLiteral("Friend"),
                                        FieldType::Reference));
        project->taxonomy().addCategory(being);
        project->taxonomy().addCategory(person);
        mira = test::addEntity(*project, miraId, personId, QStringLiteral("Mira"));
        // The two Anns share a name, and the higher id is added first, so an order by id can be
        // told from the order of insertion.
        test::addEntity(*project, fixedId(3), personId, QStringLiteral("Ann"));
        test::addEntity(*project, fixedId(2), personId, QStringLiteral("Ann"));
        test::addEntity(*project, fixedId(4), personId, QStringLiteral("Bob"));
        // Moving the project hands over ownership without moving the object itself, so mira stays
        // valid.
        workspace = test::makeWorkspace(std::move(project));
        inspector.setSession(workspace.get());
        inspector.setEntity(miraId);
    }

    // Looked up on each call because a test may replace the workspace, and its undo stack with it.
    core::UndoStack& stack() { return workspace->undoStack(); }

    const ContentId beingId = fixedId(100);
    const ContentId personId = fixedId(101);
    const ContentId miraId = fixedId(1);
    core::Entity* mira = nullptr;
    std::unique_ptr<app::Workspace> workspace;
    CodexInspector inspector;
};

TEST(CodexInspectorEmpty, NoWorkspaceNoRowsAndUnknownIdSaysNoEntity)
{
    // Built without the fixture, because the state before the first session is part of what is
    // tested.
    CodexInspector inspector;
    EXPECT_EQ(test::formRows(inspector), 0);
    inspector.setSession(nullptr);
    EXPECT_EQ(test::formRows(inspector), 0);

    auto workspace = test::makeWorkspace(std::make_unique<core::Project>());
    inspector.setSession(workspace.get());
    // An id that is not in the project gives one row with a message, unlike a missing session,
    // which gives no rows at all.
    inspector.setEntity(fixedId(9));
    EXPECT_EQ(test::formTexts(inspector), QStringList{QStringLiteral("No entity selected.")});
    // Dropping the session clears the form. It also detaches the inspector from the workspace,
    // which is declared later and so is destroyed first.
    inspector.setSession(nullptr);
    EXPECT_EQ(test::formRows(inspector), 0);
}

TEST_F(CodexInspectorTest, InheritedFieldsComeFirstWithoutButtons)
{
    const QStringList texts = test::formTexts(inspector);
    const QStringList expectedStart = {QStringLiteral("Species"), QStringLiteral("Age"),
                                       QStringLiteral("Alive"), QStringLiteral("Rank"),
                                       QStringLiteral("Friend"), QStringLiteral("Aliases"),
                                       QStringLiteral("Gallery")};
    // Only the first seven rows are compared, so rows that follow the gallery do not affect this
    // check.
    EXPECT_EQ(texts.mid(0, expectedStart.size()), expectedStart);

    EXPECT_TRUE(test::formField(inspector, QStringLiteral("Species"))
                    ->findChildren<QToolButton*>()
                    .isEmpty());
    struct Case
    {
        const char* label;
        bool upEnabled;
        bool downEnabled;
    };
    // The limits are those of the category's own fields. Age cannot move up although Species
    // stands above it, because Species is inherited; Friend is the last and cannot move down.
    for (const Case& c : {Case{"Age", false, true}, Case{"Alive", true, true},
                          Case{"Friend", true, false}}) {
        QWidget* row = test::formField(inspector, QString::fromUtf8(c.label));
        ASSERT_NE(row, nullptr) << c.label;
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
        for (QToolButton* button : row->findChildren<QToolButton*>()) {
            // Buttons are told apart by tooltip, since a row may hold others, such as the one that
            // opens a reference.
            if (button->toolTip() == QStringLiteral("Move field up"))
                up = button;
            if (button->toolTip() == QStringLiteral("Move field down"))
                down = button;
        }
        ASSERT_TRUE(up && down) << c.label;
        EXPECT_EQ(up->isEnabled(), c.upEnabled) << c.label;
        EXPECT_EQ(down->isEnabled(), c.downEnabled) << c.label;
    }

    QSignalSpy moves(&inspector, &CodexInspector::moveFieldRequested);
    QSignalSpy removes(&inspector, &CodexInspector::removeFieldRequested);
    // Clicks every button of the row in child order. The checks below therefore also need the up
    // button to have been created before the down button.
    for (QToolButton* button : test::formField(inspector, QStringLiteral("Alive"))
                                   ->findChildren<QToolButton*>())
        button->click();
    ASSERT_EQ(moves.count(), 2);
    // The second argument is the step: -1 moves the field up and 1 moves it down.
    EXPECT_EQ(moves.at(0).at(1).toInt(), -1);
    EXPECT_EQ(moves.at(1).at(1).toInt(), 1);
    ASSERT_EQ(removes.count(), 1);
    EXPECT_EQ(removes.at(0).at(0).toString(), QStringLiteral("alive"));
    // The inspector only asks for these changes; by itself it pushes nothing on the undo stack.
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(CodexInspectorTest, CategoryWithoutFieldsStillOffersAliasesAndButtons)
{
    // No category has this id, and the form treats that like a category without fields.
    mira->setCategoryId(fixedId(555));
    inspector.refresh();
    const QStringList texts = test::formTexts(inspector);
    EXPECT_EQ(texts.value(0), QStringLiteral("This category defines no fields."));
    EXPECT_TRUE(texts.contains(QStringLiteral("Aliases")));
    QSignalSpy adds(&inspector, &CodexInspector::addFieldRequested);
    QSignalSpy lifespans(&inspector, &CodexInspector::lifespanRequested);
    // The form built before the refresh waits hidden for its deletion.
    for (QPushButton* button : inspector.findChildren<QPushButton*>()) {
        // isHidden() reports an explicit hide, so it works although the inspector was never shown;
        // isVisible() would be false for the new buttons too. The counts of one below would double
        // if the old form's buttons were clicked as well.
        if (!button->isHidden() && button->text() != QStringLiteral("+ Add Image"))
            button->click();
    }
    EXPECT_EQ(adds.count(), 1);
    EXPECT_EQ(lifespans.count(), 1);
}

TEST_F(CodexInspectorTest, EditorsShowStoredValuesAndWriteTheirTextForms)
{
    // Each of these values is one its editor cannot represent: "True" is not the exact text
    // "true", "Middle" is not among the options Low and High, and the friend id leads to no
    // entity.
    mira->setValue(QStringLiteral("alive"), QStringLiteral("True"));
    mira->setValue(QStringLiteral("rank"), QStringLiteral("Middle"));
    mira->setValue(QStringLiteral("friend"), fixedId(77).toString()); // deleted entity
    inspector.refresh();

    auto* alive = qobject_cast<QCheckBox*>(test::formField(inspector, QStringLiteral("Alive"))
                                               ->findChild<QCheckBox*>());
    ASSERT_NE(alive, nullptr);
    EXPECT_FALSE(alive->isChecked());
    // Toggling the box commits at once, without any focus change, and writes the lower-case form.
    alive->setChecked(true);
    EXPECT_EQ(mira->value(QStringLiteral("alive")), QStringLiteral("true"));

    auto* rank = test::formField(inspector, QStringLiteral("Rank"))->findChild<QComboBox*>();
    ASSERT_NE(rank, nullptr);
    // An unknown choice leaves the box with no selection instead of falling back to the first
    // option.
    EXPECT_EQ(rank->currentIndex(), -1);
    rank->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, so setting the index from code
    // must be followed by the signal.
    Q_EMIT rank->activated(1);
    EXPECT_EQ(mira->value(QStringLiteral("rank")), QStringLiteral("High"));
    Q_EMIT rank->activated(1); // the current item again: nothing changes
    // One step for the check box and one for the rank; choosing High again added none.
    EXPECT_EQ(stack().count(), 2);

    QWidget* friendRow = test::formField(inspector, QStringLiteral("Friend"));
    auto* friendCombo = friendRow->findChild<QComboBox*>();
    ASSERT_NE(friendCombo, nullptr);
    EXPECT_EQ(friendCombo->currentText(), QStringLiteral("— none —"));
    QToolButton* open = nullptr;
    for (QToolButton* button : friendRow->findChildren<QToolButton*>()) {
        if (button->toolTip() == QStringLiteral("Open the referenced entity"))
            open = button;
    }
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled());
    // Equal names follow their id texts; the inspected entity is not offered.
    QStringList ids;
    // Item 0 is the "none" entry, so the offered entities start at 1.
    for (int i = 1; i < friendCombo->count(); ++i)
        ids.append(friendCombo->itemData(i).toString());
    EXPECT_EQ(ids, (QStringList{fixedId(2).toString(), fixedId(3).toString(),
                                fixedId(4).toString()}));

    QSignalSpy sources(&inspector, &CodexInspector::sourceActivated);
    // The items are none, Ann (id 2), Ann (id 3) and Bob (id 4), so index 3 is Bob.
    friendCombo->setCurrentIndex(3);
    Q_EMIT friendCombo->activated(3);
    EXPECT_EQ(mira->value(QStringLiteral("friend")), fixedId(4).toString());
    // This is the button found before the choice, so the commit has to update the existing row for
    // it to become enabled.
    EXPECT_TRUE(open->isEnabled());
    open->click();
    ASSERT_EQ(sources.count(), 1);
    EXPECT_EQ(sources.at(0).at(0).value<ContentId>(), fixedId(4));

    friendCombo->setCurrentIndex(0);
    Q_EMIT friendCombo->activated(0);
    EXPECT_EQ(mira->value(QStringLiteral("friend")), QString());
    // Choosing none stores an empty text under the key and does not drop the key; hasValue() tells
    // the two apart.
    EXPECT_TRUE(mira->hasValue(QStringLiteral("friend")));

    // Only the last step is taken back, which restores Bob and not the dead id from the start.
    stack().undo();
    EXPECT_EQ(mira->value(QStringLiteral("friend")), fixedId(4).toString());
}

TEST_F(CodexInspectorTest, TextEditorsCommitOnFocusLossOnlyWhenChanged)
{
    auto* age = qobject_cast<QTextEdit*>(test::formField(inspector, QStringLiteral("Age"))
                                             ->findChild<QTextEdit*>());
    ASSERT_NE(age, nullptr);
    // Sending the event directly needs no real keyboard focus. sendEvent() delivers it at once and
    // takes no ownership, so one event on the stack can serve several times.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(age, &focusOut);
    EXPECT_EQ(stack().count(), 0);
    // Leaving an untouched editor must not create the key with an empty value either.
    EXPECT_FALSE(mira->hasValue(QStringLiteral("age")));

    // A number field keeps free text as typed, line break included; nothing is parsed or refused.
    age->setPlainText(QStringLiteral("about forty\nor so"));
    QCoreApplication::sendEvent(age, &focusOut);
    EXPECT_EQ(mira->value(QStringLiteral("age")), QStringLiteral("about forty\nor so"));
    EXPECT_EQ(stack().undoText(), QStringLiteral("Set field value"));
    // The editor now matches the stored value, so a second focus loss pushes no step.
    QCoreApplication::sendEvent(age, &focusOut);
    EXPECT_EQ(stack().count(), 1);
}

TEST_F(CodexInspectorTest, AliasesSplitAtCommasTrimAndCollapse)
{
    // steps is the undo count after the case has run, not what the case adds, so the cases depend
    // on their order.
    struct Case
    {
        const char* name;
        QString text;
        std::set<QString> expected;
        int steps;
    };
    // The first text splits into " Wayfarer", "", " Thornvale " and "Wayfarer". Trimming and
    // dropping the empty part leaves three names, and the set folds the repeated one, which gives
    // two. The second case names the same set in another order, so the count stays at 1.
    const std::vector<Case> cases = {
        {"blanks, empty parts and duplicates",
         QStringLiteral(" Wayfarer,, Thornvale ,Wayfarer"),
         {QStringLiteral("Thornvale"), QStringLiteral("Wayfarer")}, 1},
        {"the same set again", QStringLiteral("Wayfarer, Thornvale"),
         {QStringLiteral("Thornvale"), QStringLiteral("Wayfarer")}, 1},
        {"only commas separate", QStringLiteral("Wayfarer\nThornvale"),
         {QStringLiteral("Wayfarer\nThornvale")}, 2},
        {"empty text clears", QString(), {}, 3},
    };
    for (const Case& c : cases) {
        inspector.commitAliases(c.text);
        EXPECT_EQ(mira->aliases(), c.expected) << c.name;
        EXPECT_EQ(stack().count(), c.steps) << c.name;
    }
    EXPECT_EQ(stack().undoText(), QStringLiteral("Set aliases"));
}

TEST_F(CodexInspectorTest, CommitPendingEditWritesTheFocusedEditor)
{
    // An editor can take keyboard focus only in a shown, active window. Some platforms grant none
    // even then, and the test skips itself there.
    inspector.show();
    QApplication::setActiveWindow(&inspector);
    auto* aliases = qobject_cast<QTextEdit*>(test::formField(inspector, QStringLiteral("Aliases")));
    ASSERT_NE(aliases, nullptr);
    aliases->setFocus();
    // Setting the text while the focus stays put leaves an edit that is typed but not yet
    // committed.
    aliases->setPlainText(QStringLiteral("Wayfarer"));
    if (QApplication::focusWidget() != aliases)
        GTEST_SKIP() << "the platform gives no keyboard focus";

    // The focused editor does not lie inside this widget, so the first call must leave the edit
    // pending; the second call names the widget that contains it.
    QWidget outside;
    commitPendingEdit(&outside);
    EXPECT_EQ(stack().count(), 0);
    commitPendingEdit(&inspector);
    EXPECT_EQ(mira->aliases(), std::set<QString>{QStringLiteral("Wayfarer")});
}

TEST_F(CodexInspectorTest, SetEntityWithTheSameIdRebuilds)
{
    QWidget* before = test::formField(inspector, QStringLiteral("Aliases"));
    // QPointer turns null when the widget is destroyed, so deletion can be checked without
    // touching a dangling pointer.
    QPointer<QWidget> guard(before);
    inspector.setEntity(miraId);
    // The old widget is still alive here, so its address cannot have been reused and a different
    // pointer proves a new form.
    EXPECT_NE(test::formField(inspector, QStringLiteral("Aliases")), before);
    // The old form is hidden at once and deleted back in the event loop, so a rebuild may
    // start from inside one of its own signals.
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(guard->isHidden());
    // Delivers the pending deletions at once, as no event loop is running in the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(CodexInspectorTest, MentionsRowLinksOtherEntitiesOnceInTextOrder)
{
    // The text names the inspected entity itself, which gets no link, and Bob twice in different
    // case, which gives one link at his first place.
    mira->setValue(QStringLiteral("species"), QStringLiteral("Mira met Bob, then Ann, then bob"));
    inspector.refresh();
    auto* mentions = qobject_cast<QLabel*>(test::formField(inspector, QStringLiteral("Mentions")));
    ASSERT_NE(mentions, nullptr);
    // Of the two entities named Ann the later id wins.
    EXPECT_EQ(mentions->text(),
              QStringLiteral("<a href=\"%1\">Bob</a> · <a href=\"%2\">Ann</a>")
                  .arg(fixedId(4).toString(), fixedId(3).toString()));
    QSignalSpy sources(&inspector, &CodexInspector::sourceActivated);
    // The link carries the id as text, and the inspector turns it back into an id for its signal.
    Q_EMIT mentions->linkActivated(fixedId(4).toString());
    ASSERT_EQ(sources.count(), 1);
    EXPECT_EQ(sources.at(0).at(0).value<ContentId>(), fixedId(4));
}

TEST_F(CodexInspectorTest, MentionedInListsEachMentioningObjectOnce)
{
    auto* bob = workspace->project()->findAs<core::Entity>(fixedId(4));
    // Bob names Mira twice in one value, yet he must appear as a single row.
    bob->setValue(QStringLiteral("species"), QStringLiteral("Knows Mira and mira"));
    inspector.refresh();
    EXPECT_TRUE(test::formTexts(inspector).contains(QStringLiteral("Mentioned in")));
    QListWidget* list = nullptr;
    for (QListWidget* candidate : inspector.findChildren<QListWidget*>()) {
        // The list is recognised only by its maximum height. If the inspector's height changes,
        // this search finds nothing and the assertion below fails.
        if (candidate->maximumHeight() == 120)
            list = candidate;
    }
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Bob"));
    QSignalSpy sources(&inspector, &CodexInspector::sourceActivated);
    Q_EMIT list->itemClicked(list->item(0));
    ASSERT_EQ(sources.count(), 1);
    EXPECT_EQ(sources.at(0).at(0).value<ContentId>(), fixedId(4));
}

// Reuses the setup with Mira as the inspected entity and adds a shorthand for galleries.
class CodexGalleryTest : public CodexInspectorTest
{
protected:
    // Keeps order and repeats, since a gallery is ordered and may hold the same image twice.
    std::vector<ContentId> ids(std::initializer_list<int> numbers)
    {
        std::vector<ContentId> result;
        for (int n : numbers)
            result.push_back(fixedId(n));
        return result;
    }
};

TEST_F(CodexGalleryTest, ReorderingAndRemovalPushOneStepOrNothing)
{
    // No media objects exist for these ids; the gallery operations work on the ids alone. Setting
    // the gallery on the entity directly pushes no undo step.
    mira->setGallery(ids({10, 11, 12, 13}));
    // The actions are stored as functions so that each runs in its turn in the loop and not while
    // the table is being built. steps is again a running total.
    struct Case
    {
        const char* name;
        std::function<void()> action;
        std::vector<ContentId> expected;
        int steps;
    };
    // Making 12 the cover takes it to the front: 10, 11, 12, 13 becomes 12, 10, 11, 13. Repeating
    // that, moving past either end or naming an id outside the gallery changes nothing. Moving 10
    // to the right swaps it with 11, which is the second step.
    const std::vector<Case> cases = {
        {"cover of the third", [&] { inspector.setCoverImage(fixedId(12)); },
         ids({12, 10, 11, 13}), 1},
        {"cover of the first", [&] { inspector.setCoverImage(fixedId(12)); },
         ids({12, 10, 11, 13}), 1},
        {"left of the first", [&] { inspector.moveGalleryImage(fixedId(12), -1); },
         ids({12, 10, 11, 13}), 1},
        {"right of the last", [&] { inspector.moveGalleryImage(fixedId(13), 1); },
         ids({12, 10, 11, 13}), 1},
        {"right of the second", [&] { inspector.moveGalleryImage(fixedId(10), 1); },
         ids({12, 11, 10, 13}), 2},
        {"unknown id", [&] { inspector.moveGalleryImage(fixedId(99), 1); },
         ids({12, 11, 10, 13}), 2},
    };
    for (const Case& c : cases) {
        c.action();
        EXPECT_EQ(mira->gallery(), c.expected) << c.name;
        EXPECT_EQ(stack().count(), c.steps) << c.name;
    }
    EXPECT_EQ(stack().undoText(), QStringLiteral("Set entity gallery"));
}

TEST_F(CodexGalleryTest, GalleryRowsLabelCoverAndMissingImages)
{
    // This image has a path but no caption, and the workspace was never saved to a folder in which
    // the path could be found. The one below has a caption and no path.
    auto media = std::make_unique<core::Media>(fixedId(20), core::MediaKind::Image, QString());
    media->setAssetPath(QStringLiteral("assets/a.png"));
    workspace->project()->addObject(std::move(media));
    auto named = std::make_unique<core::Media>(fixedId(21), core::MediaKind::Image,
                                               QStringLiteral("Harbour"));
    workspace->project()->addObject(std::move(named));
    // The repeated image gets a row of its own, so three rows are expected.
    mira->setGallery(ids({21, 20, 21}));
    inspector.refresh();
    auto* list = qobject_cast<QListWidget*>(test::formField(inspector, QStringLiteral("Gallery")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    // A caption is shown even when there is no image file; the missing-image text stands in only
    // where the caption is empty.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Harbour — cover"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("(missing image)"));
    EXPECT_EQ(list->item(1)->toolTip(), QStringLiteral("assets/a.png"));

    QSignalSpy media2(&inspector, &CodexInspector::mediaActivated);
    Q_EMIT list->itemDoubleClicked(list->item(1));
    ASSERT_EQ(media2.count(), 1);
    EXPECT_EQ(media2.at(0).at(0).value<ContentId>(), fixedId(20));

    // A gallery write rebuilds on the event loop, not inside the caller.
    inspector.setCoverImage(fixedId(20));
    QPointer<QListWidget> guard(list);
    EXPECT_FALSE(guard.isNull());
    // Two stages are needed: this runs the queued rebuild, which retires the old form, and the
    // next call delivers that form's deletion.
    QCoreApplication::processEvents();
    // The old form goes once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    auto* rebuilt =
        qobject_cast<QListWidget*>(test::formField(inspector, QStringLiteral("Gallery")));
    ASSERT_NE(rebuilt, nullptr);
    // The cover mark belongs to the first position, so it moved to image 20 when that was put in
    // front.
    EXPECT_EQ(rebuilt->item(0)->text(), QStringLiteral("(missing image) — cover"));
}

TEST_F(CodexGalleryTest, ImportCopiesIntoAssetsAndUndoesAsOneStep)
{
    test::TempDir folder;
    // The picture lies outside the project folder, so an import has to copy it.
    test::TempDir source;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The second dot shows that only the last suffix is cut: the caption becomes "map.final", not
    // "map".
    const QString file = source.filePath(QStringLiteral("map.final.png"));
    ASSERT_TRUE(image.save(file));

    // The return value is an error text, empty on success. A workspace without a folder has
    // nowhere to copy the image to, and the refusal must push no step.
    EXPECT_FALSE(inspector.importGalleryImage(file).isEmpty()); // never saved to a folder
    EXPECT_EQ(stack().count(), 0);

    workspace = test::makeWorkspace(std::make_unique<core::Project>(), folder.path());
    // The earlier entity went away with the old project, so mira must be set again before it is
    // used.
    mira = test::addEntity(*workspace->project(), miraId, personId, QStringLiteral("Mira"));
    inspector.setSession(workspace.get());
    // Comparing with an empty string prints the error text if the import fails, which isEmpty()
    // would not.
    ASSERT_EQ(inspector.importGalleryImage(file), QString());
    // Importing the same file again must create a second media object under another asset path,
    // not overwrite or share the first copy.
    ASSERT_EQ(inspector.importGalleryImage(file), QString());
    ASSERT_EQ(mira->gallery().size(), 2u);
    const auto* first = workspace->project()->findAs<core::Media>(mira->gallery()[0]);
    const auto* second = workspace->project()->findAs<core::Media>(mira->gallery()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->caption(), QStringLiteral("map.final"));
    EXPECT_TRUE(first->assetPath().startsWith(QStringLiteral("assets/")));
    EXPECT_NE(first->assetPath(), second->assetPath());
    EXPECT_EQ(stack().undoText(), QStringLiteral("Add gallery image"));

    // The id is copied before the undo, which removes the media object that second points to.
    const ContentId secondId = second->id();
    stack().undo();
    EXPECT_EQ(mira->gallery().size(), 1u);
    // The media object and its gallery entry were added as one step, so a single undo takes back
    // both.
    EXPECT_FALSE(workspace->project()->contains(secondId));
    EXPECT_EQ(inspector.importGalleryImage(source.filePath(QStringLiteral("nope.png"))).isEmpty(),
              false);
}

TEST_F(CodexGalleryTest, LinkOffersOtherProjectImagesWithUniqueLabels)
{
    // All objects share one asset path on purpose, so the file name alone cannot keep their labels
    // apart.
    auto addMedia = [&](int n, core::MediaKind kind, const QString& caption) {
        auto media = std::make_unique<core::Media>(fixedId(n), kind, caption);
        media->setAssetPath(QStringLiteral("assets/m.png"));
        workspace->project()->addObject(std::move(media));
    };
    // 20 and 21 collide in caption and file name, 22 is not an image, 23 has no caption and 24 is
    // already in the gallery. That leaves 20, 21 and 23 on offer.
    addMedia(20, core::MediaKind::Image, QStringLiteral("Map"));
    addMedia(21, core::MediaKind::Image, QStringLiteral("Map"));
    addMedia(22, core::MediaKind::Audio, QStringLiteral("Song"));
    addMedia(23, core::MediaKind::Image, QString());
    addMedia(24, core::MediaKind::Image, QStringLiteral("Shown"));
    mira->setGallery(ids({24}));

    QStringList labels;
    std::vector<ContentId> candidates;
    // The two lists run in parallel: a label's index is also the index of its id. The number added
    // to a repeated label keeps a chosen text tied to one id.
    inspector.linkCandidates(&labels, &candidates);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Map (m.png)"), QStringLiteral("Map (m.png) (2)"),
                                   QStringLiteral("m.png")}));
    EXPECT_EQ(candidates, ids({20, 21, 23}));
    // Index 1 is the second Map, id 21, and linking appends it after the images already there.
    inspector.linkGalleryImage(candidates[1]);
    EXPECT_EQ(mira->gallery(), ids({24, 21}));
}

} // namespace
} // namespace ks::desktop

namespace ks::desktop {
namespace {

// There is no SetUp() here because the mount differs from test to test; each test calls mount()
// first with the access it needs.
class CodexInspectorLibraryTest : public testing::Test
{
protected:
    // A library on disk holding Lib (home, rival -> Other) and the open project mounting it.
    void mount(bool writable)
    {
        // This project only serves to write the folder. The inspected entities are the ones read
        // back from disk, not the objects created here.
        core::Project library;
        core::Category place(fixedId(200), QStringLiteral("Place"));
        place.addField(FieldDefinition(QStringLiteral("home"), QStringLiteral("Home"),
                                       FieldType::Text));
        place.addField(FieldDefinition(QStringLiteral("rival"), QStringLiteral("Rival"),
                                       FieldType::Reference));
        place.addField(FieldDefinition(QStringLiteral("alive"), QStringLiteral("Alive"),
                                       FieldType::Boolean));
        library.taxonomy().addCategory(place);
        auto* lib = test::addEntity(library, fixedId(201), fixedId(200), QStringLiteral("Lib"));
        // The name stands inside a longer word form, "Other's", and must still count as a mention.
        lib->setValue(QStringLiteral("home"), QStringLiteral("Near Other's hut"));
        lib->setValue(QStringLiteral("rival"), fixedId(202).toString());
        test::addEntity(library, fixedId(202), fixedId(200), QStringLiteral("Other"));
        // saveProject() returns a value only on failure. A failed assertion in a helper ends just
        // the helper, so the calling test would carry on with no workspace.
        ASSERT_FALSE(app::saveProject(library, folder.path()).has_value());

        auto project = std::make_unique<core::Project>();
        project->setLibraryMounts({core::LibraryMount{folder.path(), QStringLiteral("Lore"),
                                                      writable}});
        workspace = test::makeWorkspace(std::move(project));
        // Loads the mounted folder before the inspector is asked for an entity that exists only
        // there.
        workspace->reloadLibraries();
        inspector.setSession(workspace.get());
        inspector.setEntity(fixedId(201));
    }

    test::TempDir folder;
    std::unique_ptr<app::Workspace> workspace;
    CodexInspector inspector;
};

TEST_F(CodexInspectorLibraryTest, ReadOnlyEntityShowsLabelsAndLinks)
{
    mount(false);
    const QStringList texts = test::formTexts(inspector);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), QStringLiteral("From a mounted library — read-only."));
    EXPECT_FALSE(texts.contains(QStringLiteral("Aliases")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Gallery")));
    // The read-only form has neither buttons nor text editors, so nothing in it could start an
    // edit of that kind.
    EXPECT_TRUE(inspector.findChildren<QPushButton*>().isEmpty());
    EXPECT_TRUE(inspector.findChildren<QTextEdit*>().isEmpty());

    // In the read-only form the field widget of a reference is the link label itself, and the name
    // comes from the library's own entity.
    auto* rival = qobject_cast<QLabel*>(test::formField(inspector, QStringLiteral("Rival")));
    ASSERT_NE(rival, nullptr);
    EXPECT_EQ(rival->text(),
              QStringLiteral("<a href=\"%1\">Other</a>").arg(fixedId(202).toString()));
    auto* mentions = qobject_cast<QLabel*>(test::formField(inspector, QStringLiteral("Mentions")));
    ASSERT_NE(mentions, nullptr); // after the plain "Home" value, which names Other
    EXPECT_TRUE(mentions->text().contains(QStringLiteral(">Other</a>")));

    // There is no editor to drive, so the commit functions are called directly: they must refuse
    // the write themselves.
    inspector.commitFieldValue(QStringLiteral("home"), QStringLiteral("changed"));
    inspector.commitAliases(QStringLiteral("X"));
    EXPECT_EQ(workspace->undoStack().count(), 0);
}

TEST_F(CodexInspectorLibraryTest, WritableEntityGetsEditorsWithoutFieldButtons)
{
    mount(true);
    const QStringList texts = test::formTexts(inspector);
    EXPECT_EQ(texts.first(), QStringLiteral("From a read/write library — edits save back to it."));
    // The "Home" value still names Other, but the writable form offers an editor for it and no
    // Mentions row.
    EXPECT_FALSE(texts.contains(QStringLiteral("Mentions")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Aliases")));
    // With three fields in the category, move and remove buttons would push this count well above
    // one.
    EXPECT_TRUE(inspector.findChildren<QToolButton*>().size() == 1); // the reference's open
    // Buttons for adding a field or setting a lifespan must be absent too, which leaves only the
    // gallery's.
    for (QPushButton* button : inspector.findChildren<QPushButton*>())
        EXPECT_EQ(button->text(), QStringLiteral("+ Add Image"));

    inspector.commitFieldValue(QStringLiteral("home"), QStringLiteral("changed"));
    // The entity is not among the project's own objects, so it is looked up through the libraries.
    // The cast relies on id 201 having been saved as an entity.
    const auto* entity = static_cast<const core::Entity*>(
        workspace->libraries().findObject(*workspace->project(), fixedId(201)));
    EXPECT_EQ(entity->value(QStringLiteral("home")), QStringLiteral("changed"));
    // An edit to a library entity goes on the same undo stack as edits to the project.
    EXPECT_EQ(workspace->undoStack().count(), 1);
}

} // namespace
} // namespace ks::desktop
