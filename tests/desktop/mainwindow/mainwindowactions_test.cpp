// The window's codex, document, outline, import and export actions: what each pushes on the
// undo stack, and what a refusal leaves alone. Questions are answered from queues; a question
// nobody queued an answer for fails the test instead of blocking on a dialog.

#include "desktop/mainwindow/mainwindow.h"

#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/codexcontroller.h"
#include "desktop/mainwindow/documentscontroller.h"
#include "desktop/mainwindow/importexportcontroller.h"
#include "desktop/mainwindow/navigationcontroller.h"
#include "desktop/mainwindow/panels.h"

#include "app/frame/shortcutregistry.h"
#include "app/frame/toolbarregistry.h"
#include "app/storage/workspace.h"
#include "app/world/documenttreemodel.h"
#include "core/documentoutline.h"
#include "core/entity.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/undostack.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::core::Document;
using ks::core::DocumentKind;
using ks::desktop::MainWindow;

// Drives a real main window, built over in-memory settings, by calling its controllers and
// comparing the project, the selection and the undo count before and after. SetUp swaps the
// window's prompts for lambdas that record what was asked and reply from fixture state. Text and
// choice prompts share one first-in, first-out queue, so a test has to queue its answers before
// the call, in the order the action asks. Yes/no questions and file paths do not use the queue:
// they read answerYes_ and path_ at the moment of asking. Undo counts are compared with one taken
// inside the test, so steps made during setup do not matter.
class MainWindowActionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window_ = std::make_unique<MainWindow>(std::make_unique<ks::test::MemorySettings>());
        auto& prompts = window_->prompts();
        // Title and text are joined into one string, so a test can check a whole message at once,
        // as in "Record Value: ..." further down.
        prompts.warning = [this](const QString& title, const QString& text) {
            messages_.push_back(title + u": "_s + text);
        };
        prompts.information = prompts.warning;
        // Takes nothing from the queue: the reply is whatever answerYes_ holds at that moment.
        // Only the text is recorded, without the title, unlike the warnings.
        prompts.question = [this](const QString&, const QString& text) {
            messages_.push_back(text);
            return answerYes_;
        };
        // With an empty queue the test is marked as failed, but the action still gets nullopt, the
        // same value as a cancel, and so can run to its end. A nullopt put in the queue on purpose
        // gives that cancel without the failure.
        const auto next = [this](const QString& label) -> std::optional<QString> {
            if (answers_.empty()) {
                ADD_FAILURE() << "unexpected question: " << label.toStdString();
                return std::nullopt;
            }
            auto answer = answers_.front();
            answers_.pop_front();
            return answer;
        };
        // `next` is a local of SetUp, so the hooks hold it by copy; a reference would dangle once
        // SetUp returns.
        prompts.askText = [this, next](const QString&, const QString& label,
                                       const QString& initial) {
            initials_ << initial;
            return next(label);
        };
        // A copy of the hook above, so multi-line questions draw on the same queue and add to
        // initials_ too.
        prompts.askMultiLineText = prompts.askText;
        // The answer is the label of an item, not its index, and is not checked against the list.
        // offered_ is overwritten each time, so it holds the items of the last choice only.
        prompts.choose = [this, next](const QString&, const QString& label,
                                      const QStringList& items, int) {
            offered_ = items;
            return next(label);
        };
        // path_ is read through `this` when the action asks, so a test may change it between two
        // calls. It serves as the file to open, the file to save and the folder alike.
        prompts.openFile = [this](const QString&, const QString&) { return path_; };
        prompts.saveFile = [this](const QString&, const QString&, const QString&) {
            return path_;
        };
        prompts.folder = [this](const QString&) { return path_; };
    }

    // Looked up again on each call instead of being kept, and dereferenced without a check: the
    // window must have a project.
    ks::core::Project& project() { return *window_->workspace().project(); }
    ks::core::UndoStack& stack() { return window_->workspace().undoStack(); }

    // Adds behind whatever is still queued. An answer the action did not ask for stays there and
    // goes to the next prompt of the same test.
    void answer(std::initializer_list<std::optional<QString>> answers)
    {
        answers_.insert(answers_.end(), answers);
    }

    // Compares names exactly. With two categories of one name it gives the first in the map's
    // order, and with no match a null id, which callers can check with isNull().
    ContentId categoryNamed(const QString& name)
    {
        for (const auto& [id, category] : project().taxonomy().categories())
            if (category.name() == name)
                return id;
        return {};
    }

    // The static_cast relies on the kind check just before it. The pointers do not own their
    // objects and follow the order of objects(), so the tests take front() only after checking
    // that there is exactly one.
    template <typename T>
    std::vector<const T*> objectsOf()
    {
        std::vector<const T*> result;
        for (const auto& [id, object] : project().objects())
            if (object->kind() == T::staticKind)
                result.push_back(static_cast<const T*>(object.get()));
        return result;
    }

    // Null when the project holds no such document; the deletion test relies on this.
    const Document* document(const ContentId& id) { return project().findAs<Document>(id); }

    // A null parent stands for the top level, so childTitles({}) lists the root documents in their
    // order.
    QStringList childTitles(const ContentId& parent)
    {
        QStringList titles;
        for (const ContentId& id : ks::core::childDocuments(project(), parent))
            titles << document(id)->title();
        return titles;
    }

    // Declared before window_, so it is destroyed after it: the folder is still there while the
    // window closes.
    ks::test::TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    // Three cases are kept apart: nullopt is a cancelled dialog, an empty string is one accepted
    // with nothing typed, and other text is a real answer.
    std::deque<std::optional<QString>> answers_;
    QStringList offered_;
    QStringList initials_;
    QStringList messages_;
    QString path_;
    bool answerYes_ = true;
};

TEST_F(MainWindowActionsTest, TheRegistryFeedsMenusToolbarsAndShortcuts)
{
    QStringList menus;
    for (QAction* menu : window_->menuBar()->actions())
        menus << menu->text();
    // Comparing whole lists checks the order of the menus as well as their presence.
    EXPECT_EQ(menus, (QStringList{u"&File"_s, u"&Edit"_s, u"&AI"_s, u"&Windows"_s, u"&Help"_s}));

    // Keys registered once, whatever shows the action.
    std::map<QString, QKeySequence> keys;
    // Entries are keyed by action id; if an id came twice, the later entry would win.
    for (const auto& entry : window_->shortcutRegistry().entries())
        keys[entry.id] = entry.currentKeys;
    EXPECT_EQ(keys[u"doc.moveUp"_s], QKeySequence(u"Ctrl+Shift+Up"_s));
    EXPECT_EQ(keys[u"note.todaysNote"_s], QKeySequence(u"Ctrl+Shift+D"_s));
    // Built from the standard key, not from a spelled-out one, so the check follows the platform's
    // own Find shortcut.
    EXPECT_EQ(keys[u"edit.find"_s], QKeySequence(QKeySequence::Find));
    // The registry and the action itself have to agree, since the action is what reacts to the key
    // press.
    EXPECT_EQ(window_->action(u"doc.moveUp"_s)->shortcut(), QKeySequence(u"Ctrl+Shift+Up"_s));

    // The Format tool bar's hideable buttons: the three boxes have no text and are not listed.
    QStringList format;
    for (const auto& entry : window_->toolbarRegistry().entries())
        if (entry.toolbarId == u"format"_s)
            format << entry.actionId + u'=' + entry.text;
    // Asserted, not just expected, because front() and back() need a list that is not empty. The
    // ids count from zero, so 24 entries run from a0 to a23.
    ASSERT_EQ(format.size(), 24);
    EXPECT_EQ(format.front(), u"a0=Bold"_s);
    EXPECT_EQ(format.back(), u"a23=AI ▾"_s);
}

TEST_F(MainWindowActionsTest, CodexCreationIsOneUndoStepEach)
{
    // Steps are measured from here, so the test does not depend on how many a fresh window starts
    // with.
    const int before = stack().count();
    answer({u"Factions"_s});
    window_->codex().newCategory();
    const ContentId factions = categoryNamed(u"Factions"_s);
    ASSERT_FALSE(factions.isNull());
    // The new category becomes the selected one, and that is how newEntity and newField below know
    // where to add.
    EXPECT_EQ(window_->selection().category, factions);

    answer({u"The Guild"_s});
    window_->codex().newEntity();
    ASSERT_EQ(objectsOf<ks::core::Entity>().size(), 1u);
    const ks::core::Entity* guild = objectsOf<ks::core::Entity>().front();
    EXPECT_EQ(guild->categoryId(), factions);
    EXPECT_EQ(window_->selection().entity, guild->id());

    // The label as typed is the key too; the type list is fixed.
    answer({u"Home Page"_s, u"url"_s});
    window_->codex().newField();
    // The type was asked for last, so offered_ holds the types. Both queued answers were used: the
    // label by the text prompt, the type by the choice.
    EXPECT_EQ(offered_, (QStringList{u"text"_s, u"number"_s, u"boolean"_s, u"date"_s,
                                     u"reference"_s, u"choice"_s, u"url"_s}));
    const auto& fields = project().taxonomy().find(factions)->fields();
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields.front().key(), u"Home Page"_s);
    EXPECT_EQ(fields.front().type(), ks::core::FieldType::Url);
    // One step each for the category, the entity and the field.
    EXPECT_EQ(stack().count(), before + 3);

    // Cancelled and empty answers change nothing.
    answer({std::nullopt, u""_s});
    // Takes the nullopt, so newCategory is the cancelled one; newEntity then gets the empty
    // string. One call of each covers both ways of giving no name.
    window_->codex().newCategory();
    window_->codex().newEntity();
    EXPECT_EQ(stack().count(), before + 3);
}

TEST_F(MainWindowActionsTest, EntityDuplicateDeleteAndUndo)
{
    // The test does not create this category: a new project already has it.
    const ContentId characters = categoryNamed(u"Characters"_s);
    window_->codex().selectCodexItem({}, characters);
    answer({u"Mara"_s});
    window_->codex().newEntity();
    const ContentId mara = window_->selection().entity;
    // Written straight to the object, without a command, so it adds no undo step. It gives the
    // copy a value to carry over.
    project().findAs<ks::core::Entity>(mara)->setValue(u"summary"_s, u"A smuggler"_s);

    // Selects the copy, which is why its id can be read from the selection, and why the test has
    // to navigate back to Mara before deleting.
    window_->codex().duplicateEntity();
    const ContentId copy = window_->selection().entity;
    ASSERT_NE(copy, mara);
    const auto* duplicate = project().findAs<ks::core::Entity>(copy);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->name(), u"Mara (copy)"_s);
    EXPECT_EQ(duplicate->categoryId(), characters);
    EXPECT_EQ(duplicate->values().at(u"summary"_s), u"A smuggler"_s);

    // Refused deletion keeps it; accepted deletion is undone with the same id.
    window_->navigation().navigateToEntity(mara);
    answerYes_ = false;
    // The question is answered no, so the entity has to survive.
    window_->codex().deleteEntity();
    EXPECT_NE(project().find(mara), nullptr);
    answerYes_ = true;
    window_->codex().deleteEntity();
    // The question is recorded before it is answered, so its exact text can be checked after the
    // deletion has gone through.
    EXPECT_EQ(messages_.back(), u"Delete “Mara”? Edit › Undo will restore it."_s);
    EXPECT_EQ(project().find(mara), nullptr);
    // A selection left on the deleted id would send later actions to an entity that no longer
    // exists.
    EXPECT_TRUE(window_->selection().entity.isNull());
    // Goes through the window's undo action, not the stack directly, so the action's wiring is
    // tested too.
    window_->action(u"edit.undo"_s)->trigger();
    EXPECT_NE(project().find(mara), nullptr);
}

TEST_F(MainWindowActionsTest, EditorNamesGoToTheChosenOfTwoSameNamedCategories)
{
    // Added without a command, like the seeded ones.
    ks::core::Category second(ContentId::generate(), u"Items"_s);
    // The id is copied out first, because `second` is moved into the taxonomy on the next line.
    const ContentId secondId = second.id();
    project().taxonomy().addCategory(std::move(second));
    QStringList items;
    // Notes in which order the taxonomy lists the two "Items" categories, without assuming that
    // the one added later comes last.
    for (const ContentId& id : project().taxonomy().ids())
        if (project().taxonomy().find(id)->name() == u"Items"_s)
            items << (id == secondId ? u"second"_s : u"first"_s);
    answer({u"Items (2)"_s});
    // The blanks around the name are there to be trimmed: "  Lantern  " has to become "Lantern".
    window_->codex().createEntityFromText(u"  Lantern  "_s);
    ASSERT_TRUE(offered_.contains(u"Items (2)"_s));
    ASSERT_EQ(objectsOf<ks::core::Entity>().size(), 1u);
    const auto* lantern = objectsOf<ks::core::Entity>().front();
    EXPECT_EQ(lantern->name(), u"Lantern"_s);
    // "Items (2)" is the later of the two in taxonomy order.
    EXPECT_EQ(lantern->categoryId() == secondId ? u"second"_s : u"first"_s, items.back());
}

TEST_F(MainWindowActionsTest, FieldMovesAndRecordedValuesStayInBounds)
{
    const ContentId characters = categoryNamed(u"Characters"_s);
    window_->codex().selectCodexItem({}, characters);
    // Three answers for two calls: newField takes the label "Age" and the type "number", newEntity
    // takes the name "Mara".
    answer({u"Age"_s, u"number"_s, u"Mara"_s});
    window_->codex().newField();
    window_->codex().newEntity();
    const ContentId mara = window_->selection().entity;
    const int before = stack().count();

    // The fields stand as summary, Age. Moving the first one up, the last one down or an unknown
    // key changes nothing and must not leave an empty undo step.
    window_->codex().moveEntityField(u"summary"_s, -1);
    window_->codex().moveEntityField(u"Age"_s, 1);
    window_->codex().moveEntityField(u"missing"_s, 1);
    EXPECT_EQ(stack().count(), before);
    // The one move that has room: summary, Age becomes Age, summary.
    window_->codex().moveEntityField(u"Age"_s, -1);
    EXPECT_EQ(project().taxonomy().find(characters)->fields().front().key(), u"Age"_s);

    answer({u" twelve "_s});
    window_->codex().enterTimedValue(mara, u"Age"_s, 100);
    // The message quotes the trimmed text, so trimming comes before the number check.
    EXPECT_EQ(messages_.back(), u"Record Value: \"twelve\" is not a number."_s);
    // The one step is the field move above; the refused value added none.
    EXPECT_EQ(stack().count(), before + 1);
    // Two values go to position 100 and one to 900. The second at 100 replaces the first, so 12
    // gives way to 13 and two entries remain: 13, then 40.
    answer({u"12"_s, u"13"_s, u"40"_s});
    window_->codex().enterTimedValue(mara, u"Age"_s, 100);
    window_->codex().enterTimedValue(mara, u"Age"_s, 100);
    window_->codex().enterTimedValue(mara, u"Age"_s, 900);
    const auto& values = project().findAs<ks::core::Entity>(mara)->timedValues();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].value, u"13"_s);
    EXPECT_EQ(values[1].value, u"40"_s);
}

TEST_F(MainWindowActionsTest, EntityTemplatesWithOneNameAccumulate)
{
    window_->codex().selectCodexItem({}, categoryNamed(u"Characters"_s));
    answer({u"Ada"_s});
    window_->codex().newEntity();
    const ContentId ada = window_->selection().entity;
    project().findAs<ks::core::Entity>(ada)->setValue(u"summary"_s, u"A mapmaker."_s);
    // Naming the entity went through the same hook and left its own initial text here, which would
    // upset the comparison below.
    initials_.clear();
    // The two names are equal once the first is trimmed, so the second save meets a template of
    // the same name.
    answer({u"  Mapmaker "_s, u"Mapmaker"_s});
    window_->codex().saveEntityAsTemplate();
    window_->codex().saveEntityAsTemplate();
    // Both questions are prefilled with the entity's name; saving a template does not change what
    // the next one offers.
    EXPECT_EQ(initials_, (QStringList{u"Ada"_s, u"Ada"_s}));
    const auto& templates = project().entityTemplates();
    ASSERT_EQ(templates.size(), 2U);
    for (const auto& each : templates) {
        EXPECT_EQ(each.name, u"Mapmaker"_s);
        EXPECT_EQ(each.fieldValues.at(u"summary"_s), u"A mapmaker."_s);
    }
    EXPECT_EQ(window_->statusBar()->currentMessage(), u"Saved entity template \"Mapmaker\"."_s);
    // Takes back the second save only, so each save is a step of its own.
    stack().undo();
    EXPECT_EQ(project().entityTemplates().size(), 1U);

    // Cancelled, blank, or without a selected entity: nothing changes.
    answer({u"   "_s});
    window_->codex().saveEntityAsTemplate();
    // Selecting a category with a null entity id clears the selected entity.
    window_->codex().selectCodexItem({}, categoryNamed(u"Characters"_s));
    // No answer is queued here on purpose: if the action asked for a name before checking for an
    // entity, the queue would be empty and the test would fail.
    window_->codex().saveEntityAsTemplate();
    EXPECT_EQ(project().entityTemplates().size(), 1U);
}

TEST_F(MainWindowActionsTest, NewDocumentsGoLastUnderTheCurrentDocument)
{
    const ContentId chapter = window_->createDocument({}, DocumentKind::Prose, u"Chapter"_s);
    // These three take sort indexes 0 to 2, so the next child should get 3.
    for (const QString& title : {u"A"_s, u"B"_s, u"C"_s})
        window_->createDocument(chapter, DocumentKind::Prose, title);
    // The open document decides the parent of the next new one, so the chapter has to be current
    // before newDocument is called.
    window_->openObject(chapter);
    ASSERT_EQ(window_->selection().document, chapter);

    answer({u"D"_s, u"Screenplay"_s});
    window_->documents().newDocument();
    EXPECT_EQ(childTitles(chapter), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    const ContentId d = ks::core::childDocuments(project(), chapter).back();
    EXPECT_EQ(document(d)->sortIndex(), 3);
    EXPECT_EQ(document(d)->kind(), DocumentKind::Screenplay);
    // Not opened.
    EXPECT_EQ(window_->selection().document, chapter);

    // A copy of the second of four children goes last, and is opened.
    window_->openObject(ks::core::childDocuments(project(), chapter)[1]);
    window_->documents().duplicateDocument();
    // The copy goes behind D, not next to its original: A, B, C, D, B (copy).
    EXPECT_EQ(childTitles(chapter).back(), u"B (copy)"_s);
    EXPECT_EQ(document(window_->selection().document)->title(), u"B (copy)"_s);
}

TEST_F(MainWindowActionsTest, TodaysNoteIsMadeOnceADay)
{
    // A folder that matches only without regard to case is not the folder.
    window_->createDocument({}, DocumentKind::Note, u"daily notes"_s);
    // Counted after the look-alike folder is made, so that step is left out.
    const int before = stack().count();
    window_->documents().openTodaysNote();
    // One step for the missing folder and one for the note in it.
    EXPECT_EQ(stack().count(), before + 2);
    const ContentId folder = ks::core::findChildByTitle(project(), {}, u"Daily Notes");
    ASSERT_FALSE(folder.isNull());
    // The note's title is the current date in ISO form, year first, which also keeps the notes in
    // date order when sorted by name.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(childTitles(folder), QStringList{today});
    EXPECT_EQ(document(window_->selection().document)->title(), today);

    // Now both the folder and the note exist, so this call finds them and adds no step.
    window_->documents().openTodaysNote();
    EXPECT_EQ(stack().count(), before + 2);
}

// A prose scene made a screenplay keeps its words as plain text, and one undo brings back the
// formatting along with the kind.
TEST_F(MainWindowActionsTest, AScreenplayMadeOfProseGetsItsFormattingBackOnUndo)
{
    const ContentId scene = window_->createDocument({}, DocumentKind::Prose, u"Scene"_s);
    const QString rich = u"<p>Some <b>bold</b> and <i>slanted</i> words.</p>"_s;
    // Set on the object before it is opened, so the editor loads the formatted text and the change
    // leaves no undo step.
    project().findAs<ks::core::Document>(scene)->setBody(rich);
    window_->openObject(scene);
    const int steps = stack().count();

    answer({u"Screenplay"_s});
    window_->documents().changeDocumentKind();
    EXPECT_EQ(stack().count(), steps + 1) << "one step";
    EXPECT_EQ(document(scene)->kind(), DocumentKind::Screenplay);
    // The tags are gone but the words and the spaces between them stay. The editor, checked next,
    // has to show the same text as the project stores.
    EXPECT_EQ(document(scene)->body(), u"Some bold and slanted words."_s);
    EXPECT_EQ(window_->panels().editor->toPlainText(), u"Some bold and slanted words."_s);

    stack().undo();
    // The undo was made on the stack itself, not through the window's action, so the views are
    // brought up to date by hand.
    window_->refreshViews();
    EXPECT_EQ(document(scene)->kind(), DocumentKind::Prose);
    // As the editor stores it, with both kinds of emphasis.
    EXPECT_TRUE(document(scene)->body().contains(u"font-weight:700"_s));
    // The editor writes emphasis as CSS styles, so the checks look for those and not for the b and
    // i tags set above.
    EXPECT_TRUE(document(scene)->body().contains(u"font-style:italic"_s));
    window_->openObject(scene);
    EXPECT_TRUE(window_->panels().editor->toHtml().contains(u"font-weight:700"_s));
}

// Deleting a document that holds others moves them up to where it stood, in one step, instead
// of leaving them under a parent no tree shows; undo puts them back under it.
TEST_F(MainWindowActionsTest, DeletingAPartKeepsItsChaptersInSight)
{
    const ContentId before = window_->createDocument({}, DocumentKind::Prose, u"Prologue"_s);
    const ContentId part = window_->createDocument({}, DocumentKind::Prose, u"Part One"_s);
    const ContentId after = window_->createDocument({}, DocumentKind::Prose, u"Part Two"_s);
    const ContentId first = window_->createDocument(part, DocumentKind::Prose, u"Chapter 1"_s);
    const ContentId second = window_->createDocument(part, DocumentKind::Prose, u"Chapter 2"_s);
    window_->openObject(part);
    // The complete top level, the new project's own documents included, so that undo can be
    // checked against the exact order.
    const std::vector<ContentId> topBefore = ks::core::childDocuments(project(), {});
    const int steps = stack().count();

    answerYes_ = true;
    window_->documents().deleteDocument();
    EXPECT_EQ(document(part), nullptr);
    EXPECT_EQ(stack().count(), steps + 1);
    // Both chapters take the place of their part, in their own order, between the Prologue and
    // Part Two.
    const std::vector<ContentId> expected{before, first, second, after};
    std::vector<ContentId> top = ks::core::childDocuments(project(), {});
    // Documents made before this test (the new project's own) keep their places in front.
    ASSERT_GE(top.size(), expected.size());
    // Drops everything but the last four entries. The size is cast to a signed type because it is
    // subtracted from an iterator.
    top.erase(top.begin(), top.end() - std::ptrdiff_t(expected.size()));
    EXPECT_EQ(top, expected);
    // The tree reads the project again once the window gets back to its event loop.
    EXPECT_FALSE(window_->panels().documentModel->indexForId(part).isValid());
    // Lets the queued refresh of the tree run; the moved chapter is looked up only after it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_->panels().documentModel->indexForId(first).isValid());

    stack().undo();
    ASSERT_NE(document(part), nullptr);
    // Undo has to restore the part and also the parent of each chapter and their order.
    EXPECT_EQ(ks::core::childDocuments(project(), part), (std::vector<ContentId>{first, second}));
    EXPECT_EQ(ks::core::childDocuments(project(), {}), topBefore);
}

TEST_F(MainWindowActionsTest, KindStatusAndVariantsAreUndoSteps)
{
    const ContentId scene = window_->createDocument({}, DocumentKind::Prose, u"Scene"_s);
    window_->openObject(scene);
    int steps = stack().count();

    answer({u"Prose"_s});
    window_->documents().changeDocumentKind();
    // `steps` is a running total: each step that is expected raises it inside the comparison,
    // which evaluates it once.
    EXPECT_EQ(stack().count(), ++steps) << "an unchanged kind is still a step";
    answer({u""_s});
    window_->documents().editDocumentStatus();
    EXPECT_EQ(stack().count(), ++steps) << "an empty status clears it";

    answer({u"Second"_s});
    window_->documents().newDocumentVariant();
    // The text so far had no variant name, so it is stored as "Draft 1" while "Second" becomes
    // active. The active variant is not in variants(), hence a size of one.
    ASSERT_EQ(document(scene)->variants().size(), 1u);
    EXPECT_EQ(document(scene)->variants().front().name, u"Draft 1"_s);
    EXPECT_EQ(document(scene)->activeVariant(), u"Second"_s);
    answer({u"Third"_s});
    window_->documents().newDocumentVariant();
    // Stored are now Draft 1 and Second, with Third active, so Second can be deleted below.
    ASSERT_EQ(document(scene)->variants().size(), 2u);

    // Delete the second of the stored variants by its label.
    answer({u"Second"_s});
    window_->documents().deleteDocumentVariant();
    ASSERT_EQ(document(scene)->variants().size(), 1u);
    EXPECT_EQ(document(scene)->variants().front().name, u"Draft 1"_s);
    // Two variants made and one deleted.
    EXPECT_EQ(stack().count(), steps + 3);

    // Only a screenplay has a revision baseline.
    window_->documents().markScreenplayRevision();
    EXPECT_EQ(stack().count(), steps + 3);
    // Only the title is compared, so the explanation can be reworded without breaking the test.
    EXPECT_TRUE(messages_.back().startsWith(u"Mark Screenplay Revision: "_s));
}

TEST_F(MainWindowActionsTest, NewDocumentOffersKindsAsAWriterReadsThem)
{
    // With no current document, the new one goes to the top level, where it is looked up below.
    window_->documents().showDocument({});
    answer({u"Letter"_s, u"Note"_s});
    window_->documents().newDocument();
    EXPECT_EQ(offered_, (QStringList{u"Prose"_s, u"Screenplay"_s, u"Note"_s}));
    const ContentId letter = ks::core::findChildByTitle(project(), {}, u"Letter");
    ASSERT_FALSE(letter.isNull());
    // The label that was picked has to map back to the right kind.
    EXPECT_EQ(document(letter)->kind(), DocumentKind::Note);
}

TEST_F(MainWindowActionsTest, VariantsMenuTicksTheActiveVariantAndRenamesItInOneStep)
{
    // Each entry as text, "-" for a separator, "[x]" ticked, "(off)" disabled.
    const auto entries = [this] {
        // A new menu for each call, so nothing from an earlier fill is left in it. It dies with
        // the call, and that is why texts are returned and not actions.
        QMenu menu;
        window_->documents().fillVariantsMenu(&menu);
        QStringList texts;
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                texts << u"-"_s;
                continue;
            }
            QString text = action->text();
            // The tick is added before "(off)", so an entry with both reads "Second [x] (off)".
            if (action->isChecked())
                text += u" [x]"_s;
            if (!action->isEnabled())
                text += u" (off)"_s;
            texts << text;
        }
        return texts;
    };
    window_->documents().showDocument({});
    EXPECT_EQ(entries(), QStringList{u"New Variant… (off)"_s}) << "no document";

    const ContentId scene = window_->createDocument({}, DocumentKind::Prose, u"Scene"_s);
    window_->openObject(scene);
    // The active variant is ticked and disabled, as there is nothing to switch to. Deleting is off
    // because no other variant is stored.
    EXPECT_EQ(entries(), (QStringList{u"New Variant…"_s, u"-"_s, u"(unnamed draft) [x] (off)"_s,
                                      u"-"_s, u"Rename Active Variant…"_s,
                                      u"Delete Variant… (off)"_s}));

    answer({u"Second"_s});
    window_->documents().newDocumentVariant();
    // The active variant comes first and the stored ones follow. With Draft 1 stored, Delete
    // Variant is enabled.
    EXPECT_EQ(entries(), (QStringList{u"New Variant…"_s, u"-"_s, u"Second [x] (off)"_s,
                                      u"Draft 1"_s, u"-"_s, u"Rename Active Variant…"_s,
                                      u"Delete Variant…"_s}));

    // The answer is trimmed; the rename is one undo step and leaves the stored ones alone.
    const int steps = stack().count();
    answer({u"  Final "_s});
    window_->documents().renameActiveVariant();
    // The question starts from the current name.
    EXPECT_EQ(initials_.back(), u"Second"_s);
    EXPECT_EQ(document(scene)->activeVariant(), u"Final"_s);
    EXPECT_EQ(document(scene)->variants().size(), 1u);
    EXPECT_EQ(stack().count(), steps + 1);
    stack().undo();
    EXPECT_EQ(document(scene)->activeVariant(), u"Second"_s);

    // Cancelled or blank: nothing changes.
    for (const std::optional<QString>& cancel : {std::optional<QString>(), std::optional(u"  "_s)}) {
        answer({cancel});
        window_->documents().renameActiveVariant();
    }
    // The undo above brought the count back to `steps`, and neither refused rename raised it.
    EXPECT_EQ(stack().count(), steps);
    EXPECT_EQ(document(scene)->activeVariant(), u"Second"_s);

    // Choosing a stored variant makes it the active one.
    QMenu menu;
    window_->documents().fillVariantsMenu(&menu);
    // Entry 3 is Draft 1, after New Variant, the separator and the active Second.
    menu.actions().at(3)->trigger();
    EXPECT_EQ(document(scene)->activeVariant(), u"Draft 1"_s);
}

TEST_F(MainWindowActionsTest, OutlineMovesAreSingleUndoableSteps)
{
    for (const QString& title : {u"One"_s, u"Two"_s, u"Three"_s})
        window_->createDocument({}, DocumentKind::Prose, title);
    const auto top = [this] { return childTitles({}); };
    // May begin with documents the new project came with, so the test does not assume that "One"
    // is first.
    const QStringList start = top();
    const ContentId one = ks::core::findChildByTitle(project(), {}, u"One");
    const ContentId two = ks::core::findChildByTitle(project(), {}, u"Two");
    const ContentId three = ks::core::findChildByTitle(project(), {}, u"Three");
    const int before = stack().count();

    // Opens whichever document really is first at the top level. It has no sibling above it to
    // change places with or to move under.
    window_->openObject(start.front() == u"One"_s ? one : ks::core::childDocuments(project(), {})[0]);
    window_->documents().moveDocumentUp();
    window_->documents().demoteDocument();
    EXPECT_EQ(stack().count(), before) << "the first sibling cannot go up or in";

    window_->openObject(two);
    window_->documents().demoteDocument();
    // Demoting puts a document under the sibling just above it, here One.
    EXPECT_EQ(childTitles(one), QStringList{u"Two"_s});
    EXPECT_EQ(window_->selection().document, two);
    window_->documents().promoteDocument();
    EXPECT_EQ(document(two)->parentId(), ContentId());
    // Promoting puts it directly behind its former parent, not at the end of the list, so demote
    // and promote cancel out.
    EXPECT_EQ(top().indexOf(u"Two"_s), top().indexOf(u"One"_s) + 1);

    window_->openObject(three);
    window_->documents().moveDocumentDown();
    const int afterMoves = stack().count();
    // The two steps are the demotion and the promotion of Two; moving the last sibling down added
    // none.
    EXPECT_EQ(afterMoves, before + 2) << "the last sibling cannot go down";
    window_->action(u"edit.undo"_s)->trigger();
    // The undo takes back the promotion only, so Two is under One again and the count falls by
    // one.
    EXPECT_EQ(document(two)->parentId(), one);
    EXPECT_EQ(stack().count(), before + 1);

    // A drop at the end of another parent makes the last child there.
    window_->documents().moveDocument(three, one, -1);
    // Index -1 means the end: Three goes behind Two.
    EXPECT_EQ(childTitles(one), (QStringList{u"Two"_s, u"Three"_s}));
}

TEST_F(MainWindowActionsTest, AnImportIsOneNamedUndoStep)
{
    path_ = dir_.filePath(u"story.txt"_s);
    // The line of three stars separates the scenes, so the import has more than one document to
    // make.
    dir_.write(u"story.txt"_s, "First scene.\n\n* * *\n\nSecond scene.\n");
    const std::size_t before = objectsOf<Document>().size();
    window_->importExport().importPlainText();
    // More than one document has to appear, or the single undo below would prove little.
    EXPECT_GT(objectsOf<Document>().size(), before + 1);
    EXPECT_EQ(stack().undoText(), u"Import plain text"_s);
    window_->action(u"edit.undo"_s)->trigger();
    EXPECT_EQ(objectsOf<Document>().size(), before);

    path_ = dir_.filePath(u"missing.txt"_s);
    window_->importExport().importPlainText();
    // The message shows the path with the platform's separators, so the expected text is converted
    // in the same way.
    EXPECT_EQ(messages_.back(), u"Import Plain Text: Could not open '%1'."_s.arg(
                                    QDir::toNativeSeparators(path_)));

    path_ = dir_.filePath(u"empty"_s);
    // The folder has to exist, so that the import fails for lack of notes and not for lack of a
    // folder.
    QDir().mkpath(path_);
    window_->importExport().importObsidian();
    EXPECT_EQ(messages_.back(),
              u"Import Obsidian Vault: No Markdown (.md) notes were found in that folder."_s);
    // A refused import leaves no documents behind.
    EXPECT_EQ(objectsOf<Document>().size(), before);
}

TEST_F(MainWindowActionsTest, ExportsWriteAtomicallyOrLeaveTheOldFile)
{
    path_ = dir_.filePath(u"report.HTM"_s);
    window_->importExport().exportHealthReport();
    // The ending .HTM, in capitals, has to select the HTML format; the page is read back to see
    // that it did.
    QFile page(path_);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("<html"));

    // A screenplay export needs a screenplay.
    window_->importExport().exportScreenplay();
    // The refusal comes with the way out, so the whole text is compared.
    EXPECT_EQ(messages_.back(), u"Export Screenplay: Open a screenplay document first "
                                u"(Document ▸ Change Kind ▸ Screenplay)."_s);

    // A path that cannot be written reports it and writes nothing.
    path_ = dir_.filePath(u"no-such-folder/report.md"_s);
    window_->importExport().exportHealthReport();
    EXPECT_EQ(messages_.back(), u"Export Health Report: Could not write the selected file."_s);
    // A failed export must not leave an empty or half-written file behind.
    EXPECT_FALSE(QFile::exists(path_));
}

} // namespace
