// The codex side of the window: the tree's context menu for each kind of place clicked, the
// codex tool bar's "More ▾" entries, and the entity settings edited in dialogs (lifespan,
// state over time, tags, visibility, split), each one undo step that undo takes back, or a
// refusal for an entity of a read-only library. Dialogs are answered by the test.

#include "desktop/mainwindow/mainwindow.h"

#include "desktop/mainwindow/codexcontroller.h"
#include "desktop/mainwindow/navigationcontroller.h"

#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/undostack.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/codex/mergeentitiesdialog.h"
#include "desktop/codex/splitentitydialog.h"
#include "desktop/codex/visibilitydialogs.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/timeline/entitylifespandialog.h"
#include "desktop/timeline/entitystatetimelinedialog.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QLabel>
#include <QTextDocument>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::core::Entity;
using ks::desktop::MainWindow;

// Each test drives a real MainWindow whose message boxes and dialogs are replaced by functions of
// the fixture, so nothing waits for a person. SetUp puts one entity into the Characters category
// and selects it, and the menu entries and controller calls then act on that selection. A test
// installs its answer with onNext before it triggers an entry, because the dialog is answered
// inside the trigger. Results are read back from the project, the undo stack, messages_ and
// dialogsRun_, and entities are looked up again by id since an undo can remove them.
class CodexControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are kept in memory, so a test neither reads nor changes the settings of the
        // person running it.
        window_ = std::make_unique<MainWindow>(std::make_unique<ks::test::MemorySettings>());
        auto& prompts = window_->prompts();
        // Messages are recorded as "title: text" in the order they come, which lets a test compare
        // the whole list at once.
        prompts.information = [this](const QString& title, const QString& text) {
            messages_ << title + u": "_s + text;
        };
        // Copies the function just set, so warnings land in the same list as informations and a
        // test can't tell the two apart.
        prompts.warning = prompts.information;
        // Stands in for running a dialog modally. The count goes up before anything else, so a
        // dialog nobody expected is counted too; without a handler it fails the test and is
        // answered as cancelled.
        prompts.runDialog = [this](QDialog& dialog) {
            ++dialogsRun_;
            if (!onDialog_) {
                ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
                return int(QDialog::Rejected);
            }
            return onDialog_(dialog);
        };
        characters_ = categoryNamed(u"Characters"_s);
        // Mara is added straight to the project and not through a command of the undo stack, so
        // the undo calls in the tests meet only the steps the tests made.
        auto mara = std::make_unique<Entity>(ContentId::generate(), characters_, u"Mara"_s);
        mara_ = project().addObject(std::move(mara))->id();
        window_->codex().selectCodexItem(mara_, {});
        // Everything after this acts on the selected entity, so a failed selection stops the test
        // here.
        ASSERT_EQ(window_->selection().entity, mara_);
    }

    ks::core::Project& project() { return *window_->workspace().project(); }
    ks::core::UndoStack& stack() { return window_->workspace().undoStack(); }
    // Looks Mara up by id on each call and gives null once she is gone from the project; a pointer
    // kept across an undo could be stale.
    Entity* mara() { return project().findAs<Entity>(mara_); }

    ContentId categoryNamed(const QString& name)
    {
        // The first category with exactly this name wins. If there is none the null id is
        // returned.
        for (const auto& [id, category] : project().taxonomy().categories())
            if (category.name() == name)
                return id;
        return {};
    }

    static QStringList texts(const QMenu* menu)
    {
        QStringList result;
        // Separators become "---", so a comparison with an expected list also checks how the
        // entries are grouped.
        for (const QAction* action : menu->actions())
            result << (action->isSeparator() ? u"---"_s : action->text());
        return result;
    }

    // Runs the codex menu's entry as if the row (or, for null ids, empty space) was clicked.
    void runMenuEntry(const QString& text)
    {
        QMenu menu;
        // The second argument says that the click was on a row; what the menu holds then depends
        // on the current selection.
        window_->codex().fillCodexTreeMenu(&menu, true);
        for (QAction* action : menu.actions()) {
            // The text must match in full, including the "…" at its end. The handler, and any
            // dialog it opens, has finished when trigger() returns.
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }

    // Answers the next dialog of type T with the handler, which returns the dialog's result.
    template <typename T>
    void onNext(std::function<int(T&)> handle)
    {
        // The handler is captured by value because onDialog_ outlives this call. It stays
        // installed after the first dialog and answers later ones too, until another onNext
        // replaces it.
        onDialog_ = [handle](QDialog& dialog) {
            // A dialog of another type gives null here, which fails the test and cancels that
            // dialog instead of handing the handler the wrong object.
            auto* typed = dynamic_cast<T*>(&dialog);
            if (!typed) {
                ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
                return int(QDialog::Rejected);
            }
            return handle(*typed);
        };
    }

    std::unique_ptr<MainWindow> window_;
    ContentId characters_;
    ContentId mara_;
    QStringList messages_;
    // Counts each dialog asked for, answered or not; a test checks it to prove that its handler
    // really ran, or that no dialog was shown.
    int dialogsRun_ = 0;
    std::function<int(QDialog&)> onDialog_;
};

TEST_F(CodexControllerTest, ContextMenuFitsTheKindOfPlaceClicked)
{
    // Offered together only on a row; a click on empty space keeps just the first of them.
    const QStringList newEntries{u"New Category…"_s, u"New Subcategory…"_s, u"New Entity…"_s,
                                 u"New Entity from Template…"_s};
    const QStringList categoryEntries{u"New Field…"_s, u"---"_s, u"Rename Category…"_s,
                                      u"Delete Category"_s};
    // Starts with a separator, unlike the category entries. An entity row thus gives 4 + 17 = 21
    // entries, and empty space below a selected entity gives 1 + 17 = 18.
    const QStringList entityEntries{
        u"---"_s,           u"Rename Entity…"_s,   u"Duplicate Entity"_s,
        u"New Task for Entity…"_s, u"Toggle Pin"_s, u"Save as Template…"_s,
        u"Tags…"_s,         u"Visibility…"_s,      u"Exclude from AI"_s,
        u"State Over Time…"_s, u"Find Similar…"_s, u"Draft Details with AI…"_s,
        u"---"_s,           u"Merge Into…"_s,      u"Split…"_s,
        u"---"_s,           u"Delete Entity"_s};
    // Null ids stand for nothing selected; onRow is handed on to fillCodexTreeMenu.
    struct Case
    {
        const char* name;
        ContentId entity;
        ContentId category;
        bool onRow;
        QStringList entries;
    };
    const Case cases[] = {
        {"empty space, nothing selected", {}, {}, false, {u"New Category…"_s}},
        {"a category row", {}, characters_, true, newEntries + categoryEntries},
        {"an entity row", mara_, {}, true, newEntries + entityEntries},
        {"empty space below a selected category", {}, characters_, false,
         QStringList{u"New Category…"_s} + categoryEntries},
        {"empty space below a selected entity", mara_, {}, false,
         QStringList{u"New Category…"_s} + entityEntries},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty selection is reached by selecting a category and then clearing the tree's
        // current index, so the clearing starts from a real row.
        if (c.entity.isNull() && c.category.isNull()) {
            window_->codex().selectCodexItem({}, characters_);
            window_->panels().codexTree->selectionModel()->clearCurrentIndex();
        } else {
            window_->codex().selectCodexItem(c.entity, c.category);
        }
        QMenu menu;
        window_->codex().fillCodexTreeMenu(&menu, c.onRow);
        EXPECT_EQ(texts(&menu), c.entries);
    }
}

TEST_F(CodexControllerTest, MoreMenuOffersTheEntityDialogs)
{
    QMenu* more = nullptr;
    // The button is found by its label. A missing button, or one without a menu, leaves the
    // pointer null and stops the test before texts() would use it.
    for (auto* button : window_->codex().container()->findChildren<QToolButton*>())
        if (button->text() == u"More ▾"_s)
            more = button->menu();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(texts(more),
              (QStringList{u"Rename Entity…"_s, u"Duplicate Entity"_s, u"Rename Category…"_s,
                           u"---"_s, u"Delete Entity"_s, u"Delete Category"_s, u"---"_s,
                           u"Toggle Pin"_s, u"---"_s, u"Edit Tags…"_s,
                           u"Save Entity as Template…"_s, u"Manage Entity Templates…"_s,
                           u"---"_s, u"Merge Entity Into…"_s, u"Split Entity…"_s,
                           u"State Over Time…"_s, u"Draft Details with AI…"_s}));
}

TEST_F(CodexControllerTest, LifespanFromTheInspectorIsOneUndoStep)
{
    // Accepted unchanged: nothing is pushed.
    onNext<ks::desktop::EntityLifespanDialog>([](auto&) { return int(QDialog::Accepted); });
    // The signal is emitted in place of a click in the inspector. Its handler runs before the emit
    // returns, so the dialog can be counted on the next line.
    Q_EMIT window_->panels().codexInspector->lifespanRequested();
    EXPECT_EQ(dialogsRun_, 1);
    const int before = stack().count();

    onNext<ks::desktop::EntityLifespanDialog>([](ks::desktop::EntityLifespanDialog& dialog) {
        // The boxes are taken by position: the first check box and the first spin box belong to
        // the birth, so their order in the dialog matters to this test.
        const auto known = dialog.findChildren<QCheckBox*>();
        const auto years = dialog.findChildren<QSpinBox*>();
        known.at(0)->setChecked(true); // born; died stays unknown
        years.at(0)->setValue(1203);
        return int(QDialog::Accepted);
    });
    Q_EMIT window_->panels().codexInspector->lifespanRequested();
    ASSERT_EQ(stack().count(), before + 1);
    ASSERT_TRUE(mara()->birthInstant().has_value());
    // Only the year is compared, after the stored instant is turned back into a date of the
    // project's calendar: 1203 entered, 1203 read.
    EXPECT_EQ(project().calendar().toDate(*mara()->birthInstant()).year, 1203);
    EXPECT_FALSE(mara()->deathInstant().has_value());

    // A cancelled dialog changes nothing; undo forgets the birth.
    onNext<ks::desktop::EntityLifespanDialog>([](auto&) { return int(QDialog::Rejected); });
    Q_EMIT window_->panels().codexInspector->lifespanRequested();
    EXPECT_EQ(stack().count(), before + 1);
    stack().undo();
    EXPECT_FALSE(mara()->birthInstant().has_value());
}

TEST_F(CodexControllerTest, StateOverTimeOffersTheCategoryFieldsAndPushesOnlyChanges)
{
    QStringList offered;
    onNext<ks::desktop::EntityStateTimelineDialog>(
        [&offered](ks::desktop::EntityStateTimelineDialog& dialog) {
            // The row has to be added first, since the cells read and filled below are those of
            // row 0.
            dialog.addChange();
            auto* field = qobject_cast<QComboBox*>(dialog.table()->cellWidget(0, 0));
            // If the cell holds no combo box, the loop is skipped and offered stays empty, so the
            // comparison after the dialog fails instead of the test crashing.
            for (int i = 0; field && i < field->count(); ++i)
                offered << field->itemText(i);
            if (field)
                field->setCurrentText(u"summary"_s);
            // Column 1 takes the moment, here a bare year, and column 4 the value; they come back
            // below as an instant in 1210 and "exiled".
            dialog.table()->item(0, 1)->setText(u"1210"_s);
            dialog.table()->item(0, 4)->setText(u"exiled"_s);
            return int(QDialog::Accepted);
        });
    runMenuEntry(u"State Over Time…"_s);
    EXPECT_EQ(offered, QStringList(u"summary"_s));
    ASSERT_EQ(mara()->timedValues().size(), 1u);
    EXPECT_EQ(mara()->timedValues().front().fieldKey, u"summary"_s);
    EXPECT_EQ(mara()->timedValues().front().value, u"exiled"_s);
    EXPECT_EQ(project().calendar().toDate(mara()->timedValues().front().instant).year, 1210);
    const int count = stack().count();

    // Shown again and accepted as it stands: the same values, no second step.
    onNext<ks::desktop::EntityStateTimelineDialog>([](auto&) { return int(QDialog::Accepted); });
    // The same dialog is reached through the window's action this time, not through the context
    // menu.
    window_->action(u"codex.stateOverTime"_s)->trigger();
    EXPECT_EQ(stack().count(), count);

    // One undo empties the list, so the accepted dialog was a single step.
    stack().undo();
    EXPECT_TRUE(mara()->timedValues().empty());
}

TEST_F(CodexControllerTest, TagsAndVisibilityFromTheMenuAreUndoable)
{
    // The tag dialog asks for its text through a prompt of its own, which is replaced here. The
    // answer carries spaces on both sides, and the check below expects the tag trimmed: "  villain
    // " is stored as "villain".
    onNext<ks::desktop::ObjectTagsDialog>([](ks::desktop::ObjectTagsDialog& dialog) {
        dialog.setPrompt([](const QString&, const QString&, const QStringList&) {
            return std::optional<QString>(u"  villain "_s);
        });
        dialog.addTag();
        // The dialog is never executed, so accept() sets the result that is then returned as if it
        // had been.
        dialog.accept();
        return dialog.result();
    });
    runMenuEntry(u"Tags…"_s);
    EXPECT_EQ(mara()->tags(), std::set<QString>{u"villain"_s});
    EXPECT_EQ(stack().undoText(), u"Set tags"_s);

    // The audiences must be there before the dialog is opened, because its boxes follow them:
    // index 1 is "Game master".
    project().setAudiences({u"Players"_s, u"Game master"_s});
    onNext<ks::desktop::ObjectVisibilityDialog>([](ks::desktop::ObjectVisibilityDialog& dialog) {
        dialog.everyoneBox()->setChecked(false);
        dialog.audienceBoxes().at(1)->setChecked(true);
        dialog.accept();
        return dialog.result();
    });
    runMenuEntry(u"Visibility…"_s);
    EXPECT_EQ(mara()->visibleTo(), std::set<QString>{u"Game master"_s});
    EXPECT_EQ(stack().undoText(), u"Set visibility"_s);

    // Steps come back in reverse order, the visibility first and then the tags. Setting the
    // audiences adds no step between them.
    stack().undo();
    EXPECT_TRUE(mara()->visibleTo().empty());
    stack().undo();
    EXPECT_TRUE(mara()->tags().empty());
}

TEST_F(CodexControllerTest, SplitSelectsTheNewEntityAndUndoRemovesIt)
{
    onNext<ks::desktop::SplitEntityDialog>([](ks::desktop::SplitEntityDialog& dialog) {
        // The first line edit of the dialog is the name of the new entity.
        dialog.findChild<QLineEdit*>()->setText(u"Young Mara"_s);
        dialog.accept();
        return dialog.result();
    });
    runMenuEntry(u"Split…"_s);
    const ContentId young = window_->selection().entity;
    // The split should have moved the selection to the new entity; if it is still Mara, the
    // lookups below would test the wrong one.
    ASSERT_NE(young, mara_);
    const auto* split = project().findAs<Entity>(young);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->name(), u"Young Mara"_s);
    EXPECT_NE(mara(), nullptr);

    stack().undo();
    // Looked up by id, as the pointer in split must not be used once the undo has taken the entity
    // out.
    EXPECT_EQ(project().find(young), nullptr);
}

// A name another program wrote may look like HTML. Shown as rich text it would show a
// picture from the disk and hide the rest of the sentence; every label of the dialogs that
// show the name shows it as the text it is.
TEST_F(CodexControllerTest, MergeAndSplitShowANameThatLooksLikeHtmlAsText)
{
    const QString name = u"<i>Cori</i><img src=\"/tmp/x.png\">"_s;
    mara()->setName(name);
    // A second entity with the same name gives the merge something to merge into.
    project().addObject(std::make_unique<Entity>(ContentId::generate(), characters_, name));
    const auto labelsShowText = [&name](QDialog& dialog) {
        int showing = 0;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            SCOPED_TRACE(label->text().toStdString());
            // A label passes if it is set to plain text, or if it is left on automatic and Qt
            // would not take its text for rich text. One set to rich text fails whatever it says.
            EXPECT_TRUE(label->textFormat() == Qt::PlainText
                        || (label->textFormat() == Qt::AutoText
                            && !Qt::mightBeRichText(label->text())));
            if (label->text().contains(name))
                ++showing;
        }
        // Without this, a dialog that leaves the name out altogether would pass the check on
        // formats.
        EXPECT_GE(showing, 1) << "the name is shown as written";
        // Cancelling leaves both entities as they are, so Mara is still selected for the second
        // dialog.
        return int(QDialog::Rejected);
    };
    onNext<ks::desktop::MergeEntitiesDialog>(
        [&](ks::desktop::MergeEntitiesDialog& dialog) { return labelsShowText(dialog); });
    runMenuEntry(u"Merge Into…"_s);
    onNext<ks::desktop::SplitEntityDialog>(
        [&](ks::desktop::SplitEntityDialog& dialog) { return labelsShowText(dialog); });
    runMenuEntry(u"Split…"_s);
    // The checks live inside the handlers, so the count proves that both dialogs were opened and
    // examined.
    EXPECT_EQ(dialogsRun_, 2);
}

TEST_F(CodexControllerTest, ReadOnlyLibraryEntitiesAreRefusedWithAReason)
{
    ks::test::TempDir folder;
    ks::core::Project library;
    ks::core::Category lore(ContentId::generate(), u"Lore"_s);
    // The id is read before the category is moved into the library's taxonomy.
    const ContentId loreId = lore.id();
    library.taxonomy().addCategory(std::move(lore));
    const ContentId sage =
        library.addObject(std::make_unique<Entity>(ContentId::generate(), loreId, u"Sage"_s))
            ->id();
    // saveProject returns a value only when it fails, so an empty result means the library is on
    // disk and can be mounted.
    ASSERT_FALSE(ks::app::saveProject(library, folder.path()).has_value());
    project().setLibraryMounts({ks::core::LibraryMount{folder.path(), u"Lore"_s, false}});
    window_->workspace().reloadLibraries();
    // The tree lists only the project's own entities; the library's is shown directly.
    window_->navigation().navigateToEntity(sage);
    // The calls below act on the selection; were it still Mara, they would edit an entity of the
    // project and refuse nothing.
    ASSERT_EQ(window_->selection().entity, sage);

    const int before = stack().count();
    for (const QString& entry : {u"Tags…"_s, u"Visibility…"_s, u"Split…"_s})
        runMenuEntry(entry);
    // Called directly, not through a menu. These two refuse without a message, which is why the
    // list checked at the end holds just the three from the menu entries.
    window_->codex().editEntityLifespan();
    window_->codex().editEntityStateOverTime();
    // No handler was installed either, so a dialog opened by mistake would also be reported by its
    // class name.
    EXPECT_EQ(dialogsRun_, 0);
    EXPECT_EQ(stack().count(), before);
    EXPECT_EQ(messages_,
              (QStringList{u"Tags: This item is in a read-only library; its tags can't be "
                           u"changed here."_s,
                           u"Visibility: This item is in a read-only library; its visibility "
                           u"can't be changed here."_s,
                           u"Split Entity: Only an entity in this project can be split; a "
                           u"library entity is read-only here."_s}));
}

} // namespace
