// Quick Open in the real window: opened by its shortcut over the sample project, typed into
// key by key, erased and typed again, and chosen with Enter, which opens the object. Over a
// project whose texts are made on a worker: typed into, chosen, edited and read again while
// the worker is held back; edited step by step while it is open, and between two openings.
// Ctrl+P and the keys after it queued on a busy window, as the window system hands them over.
// The scene Enter opens shown in Document Info and Plot Threads, in front or behind a tab.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "app/text/quickopen.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/objectcommands.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/codex/plotthreadspanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/frame/commandpalette.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

class QuickOpenWindowTest : public WindowScenario
{
protected:
    // The rows a palette opened afresh shows for the query: the best results of a search of
    // the whole project, each as its title and snippet.
    QStringList freshRows(const QString& query, qsizetype rows = 100) const
    {
        const app::Workspace& workspace = window().workspace();
        QStringList texts;
        for (const app::QuickOpenResult& result : app::quickOpenSearch(
                 app::quickOpenScope(workspace.project(), &workspace.libraries()), query, 0))
            texts.append(result.snippet.isEmpty() ? result.title
                                                  : result.title + u"  \u2014  "_s + result.snippet);
        return texts.mid(0, rows);
    }

    // Scenes enough that their texts are made on a worker: "Scene 1" to "Scene 120", each
    // body naming its room, as an edit beside the undo stack the views follow.
    void addScenes()
    {
        for (int n = 1; n <= 120; ++n) {
            auto scene = std::make_unique<core::Document>(
                core::ContentId::fromString(
                    u"5ce0e000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))),
                core::DocumentKind::Prose, u"Scene %1"_s.arg(n));
            scene->setBody(u"In this scene the lantern burned in room %1. "_s.arg(n * 7)
                               .repeated(60));
            project().addObject(std::move(scene));
        }
        window().session().noteEdited();
        settle();
    }
};

// Holds the threads the palette makes its texts on until released, so that the work it
// hands them waits: what happens before the texts are made can be seen.
class HeldWorkers
{
public:
    HeldWorkers() : count_(desktop::CommandPalette::textWorkers()->maxThreadCount())
    {
        QThreadPool& pool = *desktop::CommandPalette::textWorkers();
        // Shared with the blockers: one still queued when the holder is gone (the threads
        // were busy with texts an earlier palette left) takes its permit later and ends,
        // rather than waiting on a semaphore that no longer exists and holding the thread.
        for (int n = 0; n < count_; ++n)
            pool.start([gate = gate_] { gate->acquire(); });
        // Every thread is busy, with these or with texts still being made for an earlier
        // palette; the blockers not yet running are queued before anything handed over later.
        while (pool.activeThreadCount() < pool.maxThreadCount())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release()
    {
        if (!std::exchange(released_, true))
            gate_->release(count_);
    }

private:
    const int count_;
    std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
    bool released_ = false;
};

// Lets the event loop run until the palette has its texts and has listed every row (or is
// gone); false when that took too long.
bool textsListed(const QPointer<desktop::CommandPalette>& palette, int rows)
{
    const QDeadlineTimer deadline(30000);
    while (palette && (palette->isMakingTexts() || palette->resultList()->count() < rows)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

QStringList shownRows(const QListWidget& list)
{
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows.append(list.item(row)->text());
    return rows;
}

// The title part of a row.
QString titleOf(const QString& row)
{
    return row.section(u"  \u2014  "_s, 0, 0);
}

// Lets the event loop run until the palette shows exactly the rows given, its texts made (or
// it is gone); false when that took too long.
bool listsExactly(const QPointer<desktop::CommandPalette>& palette, const QStringList& rows)
{
    const QDeadlineTimer deadline(30000);
    while (palette && (palette->isMakingTexts() || shownRows(*palette->resultList()) != rows)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

TEST_F(QuickOpenWindowTest, TypedErasedAndRetypedShowsWhatAFreshQueryShowsAndEnterOpensTheBest)
{
    core::ContentId best;
    answerDialog([&](QDialog& dialog) {
        auto* palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_NE(palette, nullptr);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_EQ(palette->resultList()->count(), 0);
        EXPECT_EQ(QApplication::focusWidget(), palette->searchField());
        QLineEdit* field = palette->searchField();
        const auto expectRows = [&](const char* step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(shownRows(*palette->resultList()), freshRows(field->text()));
            EXPECT_EQ(palette->resultList()->currentRow(),
                      palette->resultList()->count() > 0 ? 0 : -1);
        };
        // A single letter finds much; more letters narrow it down; erasing goes back.
        QTest::keyClicks(field, u"e"_s);
        expectRows("one letter");
        QTest::keyClicks(field, u"r one"_s);
        expectRows("two words");
        QTest::keyClicks(field, u"zzz"_s);
        expectRows("nothing found");
        for (int n = 0; n < 7; ++n)
            QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), u"er"_s);
        expectRows("erased back");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        expectRows("all erased");
        QTest::keyClicks(field, u"chapter on"_s);
        expectRows("typed again");
        const auto fresh = app::quickOpenSearch(
            app::quickOpenScope(window().workspace().project(), nullptr), field->text(), 0);
        EXPECT_FALSE(fresh.empty());
        if (!fresh.empty())
            best = fresh.front().id;
        QTest::keyClick(field, Qt::Key_Return);
        return dialog.result();
    });
    // The keyboard is elsewhere, as after a click in the Documents tree.
    QWidget* tree = docked<QTreeView>(u"Documents"_s);
    ASSERT_NE(tree, nullptr);
    click(tree);
    ASSERT_EQ(focusWidget(), tree);
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(best.isNull());
    EXPECT_EQ(best, documentTitled(u"Chapter One"_s)->id());
    EXPECT_EQ(editor().currentId(), best);
    // The writer who jumped to a document types into it at once.
    EXPECT_EQ(focusWidget(), &editor());
    type(u"Q"_s);
    EXPECT_TRUE(editor().toPlainText().contains(u'Q'));
    EXPECT_EQ(unexpectedCount(), 0);
}

TEST_F(QuickOpenWindowTest, TypedWhileTheTextsAreMadeListsWhatAFreshSearchListsOnceTheyAreIn)
{
    addScenes();
    const QString query = u"scene 4"_s;
    const QStringList fresh = freshRows(query, -1);
    // Found in titles and, below them, by a room number only in the text.
    ASSERT_GT(fresh.size(), 30);
    ASSERT_TRUE(fresh.front().startsWith(u"Scene 4  \u2014  In this scene"_s));
    // "Scene 2" is found by its room, 14.
    ASSERT_EQ(fresh.filter(QRegularExpression(u"^Scene 2  \u2014  "_s)).size(), 1);
    core::ContentId chosen;
    std::optional<HeldWorkers> held(std::in_place);
    answerDialog([&](QDialog& dialog) {
        QPointer<desktop::CommandPalette> palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_TRUE(palette->isMakingTexts());
        QTest::keyClicks(palette->searchField(), query);
        // The titles' rows first: the head of the whole list, the first of them chosen.
        const QStringList titles = shownRows(*palette->resultList());
        EXPECT_FALSE(titles.isEmpty());
        EXPECT_LT(titles.size(), fresh.size());
        EXPECT_EQ(titles, fresh.mid(0, titles.size()));
        EXPECT_EQ(palette->resultList()->currentRow(), 0);
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        const QString choice = palette->resultList()->currentItem()->text();
        held->release();
        EXPECT_TRUE(textsListed(palette, int(fresh.size())));
        if (!palette)
            return int(QDialog::Rejected);
        // The rows the texts found follow; the typed text and the chosen row stay.
        EXPECT_EQ(shownRows(*palette->resultList()), fresh);
        EXPECT_EQ(palette->searchField()->text(), query);
        EXPECT_EQ(palette->resultList()->currentRow(), 2);
        EXPECT_EQ(palette->resultList()->currentItem()->text(), choice);
        EXPECT_EQ(QApplication::focusWidget(), palette->searchField());
        chosen = documentTitled(choice.section(u"  \u2014  "_s, 0, 0))->id();
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        return dialog.result();
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(chosen.isNull());
    EXPECT_EQ(editor().currentId(), chosen);
    EXPECT_EQ(unexpectedCount(), 0);
}

// A query found only in texts lists nothing until they are in, then selects its first row;
// Enter before that chooses nothing, Enter on a row while the texts are still being made
// opens that row's object.
TEST_F(QuickOpenWindowTest, EnterWhileTheTextsAreMadeOpensTheChosenRow)
{
    addScenes();
    core::ContentId chosen;
    std::optional<HeldWorkers> opening(std::in_place);
    answerDialog([&](QDialog& dialog) {
        QPointer<desktop::CommandPalette> palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        QTest::keyClicks(palette->searchField(), u"room 77"_s);
        EXPECT_EQ(palette->resultList()->count(), 0);
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        EXPECT_TRUE(palette->isVisible());
        opening->release();
        const QStringList fresh = freshRows(u"room 77"_s, -1);
        EXPECT_TRUE(textsListed(palette, int(fresh.size())));
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_EQ(shownRows(*palette->resultList()), fresh);
        EXPECT_EQ(palette->resultList()->currentRow(), 0);

        // Typed again while the texts of an edit are being made: the titles' rows, and Enter
        // on the second of them.
        HeldWorkers held;
        project().findAs<core::Document>(documentTitled(u"Scene 12"_s)->id())
            ->setTitle(u"Scene 12, the quarry"_s);
        window().session().noteEdited();
        settle();
        EXPECT_TRUE(palette->isMakingTexts());
        palette->searchField()->selectAll();
        QTest::keyClicks(palette->searchField(), u"scene 1"_s);
        EXPECT_EQ(shownRows(*palette->resultList()),
                  freshRows(u"scene 1"_s).mid(0, palette->resultList()->count()));
        EXPECT_EQ(shownRows(*palette->resultList())
                      .filter(QRegularExpression(u"^Scene 12, the quarry  \u2014  "_s))
                      .size(),
                  1);
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        chosen = documentTitled(palette->resultList()->currentItem()->text().section(
                                    u"  \u2014  "_s, 0, 0))
                     ->id();
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        return dialog.result();
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(chosen.isNull());
    EXPECT_EQ(editor().currentId(), chosen);
    EXPECT_EQ(unexpectedCount(), 0);
}

// The project read again from disk while the texts are being made: the palette stays open
// with the query and the keyboard, lets go of the project it searched (the texts made for it
// go nowhere) and lists what the project read again holds, as a fresh search does.
TEST_F(QuickOpenWindowTest, ReadAgainWhileTheTextsAreMadeListsTheProjectReadAgain)
{
    addScenes();
    std::optional<HeldWorkers> held(std::in_place);
    answerDialog([&](QDialog& dialog) {
        QPointer<desktop::CommandPalette> palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_TRUE(palette->isMakingTexts());
        QTest::keyClicks(palette->searchField(), u"scene"_s);
        EXPECT_GT(palette->resultList()->count(), 0);
        EXPECT_FALSE(window().session().reload().has_value());
        settle();
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_TRUE(palette->isVisible());
        EXPECT_EQ(palette->searchField()->text(), u"scene"_s);
        EXPECT_EQ(QApplication::focusWidget(), palette->searchField());
        // The worker runs to its end on the sources it took; what it made goes nowhere.
        held->release();
        EXPECT_TRUE(listsExactly(palette, freshRows(u"scene"_s)));
        if (!palette)
            return int(QDialog::Rejected);
        for (const QString& row : shownRows(*palette->resultList()))
            EXPECT_FALSE(row.startsWith(u"Scene 1"_s)) << row.toStdString();
        return int(QDialog::Rejected);
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    // The scenes were never saved: the project read again has none of them.
    EXPECT_EQ(documentTitled(u"Scene 1"_s), nullptr);
    EXPECT_EQ(unexpectedCount(), 0);
}

// Another project opened while the palette is open: the palette lets go of the one it
// searched and closes; an Enter after it chooses nothing.
TEST_F(QuickOpenWindowTest, AnotherProjectOpenedClosesThePalette)
{
    addScenes();
    bool chosen = false;
    answerDialog([&](QDialog& dialog) {
        QPointer<desktop::CommandPalette> palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        QObject::connect(palette, &desktop::CommandPalette::objectChosen, palette,
                         [&] { chosen = true; });
        QTest::keyClicks(palette->searchField(), u"scene"_s);
        EXPECT_GT(palette->resultList()->count(), 0);
        window().session().replace(std::make_unique<app::Workspace>());
        settle();
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_FALSE(palette->isVisible());
        EXPECT_EQ(palette->resultList()->count(), 0);
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        return dialog.result();
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(chosen);
    EXPECT_EQ(documentTitled(u"Scene 1"_s), nullptr);
    EXPECT_EQ(unexpectedCount(), 0);
}

// The project is read again while the writer names a search to save: the palette has let go
// of it by the time the name comes back, and saves nothing into a project that is gone.
TEST_F(QuickOpenWindowTest, ReadAgainWhileASearchIsNamedSavesNothing)
{
    addScenes();
    answerDialog([&](QDialog& dialog) {
        QPointer<desktop::CommandPalette> palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        QTest::keyClicks(palette->searchField(), u"scene"_s);
        palette->setNamePrompt([this](const QString&) {
            EXPECT_FALSE(window().session().reload().has_value());
            settle();
            return u"Scenes"_s;
        });
        QTest::mouseClick(palette->saveButton(), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    for (const core::SavedSearch& search : window().workspace().project()->savedSearches())
        EXPECT_NE(search.name, u"Scenes"_s);
    EXPECT_EQ(unexpectedCount(), 0);
}

// Edits while the palette is open, each one step on the undo stack as another program's or
// the assistant's would be, and their undoing: after each the palette lists exactly what a
// fresh search lists, and the chosen row stays chosen while it is listed.
TEST_F(QuickOpenWindowTest, EditedWhileOpenListsWhatAFreshSearchLists)
{
    addScenes();
    const QString query = u"scene 1"_s;
    const auto scene = [this](const QString& title) { return documentTitled(title); };
    const auto push = [this](std::unique_ptr<core::Command> command) {
        window().workspace().undoStack().push(std::move(command));
    };
    const core::ContentId added = core::ContentId::generate();
    QString opened;
    const struct
    {
        const char* name;
        std::function<void()> edit;
    } steps[] = {
        {"a scene retitled",
         [&] {
             push(std::make_unique<core::SetDocumentTitleCommand>(scene(u"Scene 12"_s),
                                                                  u"Scene 12, the quarry"_s));
         }},
        {"a scene retitled out of the query",
         [&] {
             push(std::make_unique<core::SetDocumentTitleCommand>(scene(u"Scene 17"_s),
                                                                  u"The well"_s));
         }},
        {"a text rewritten into the query",
         [&] {
             push(std::make_unique<core::SetDocumentBodyCommand>(
                 scene(u"Scene 30"_s), u"<p>Scene 1 again, from the roof.</p>"_s));
         }},
        {"a text rewritten at length, made on the worker",
         [&] {
             push(std::make_unique<core::SetDocumentBodyCommand>(
                 scene(u"Scene 31"_s),
                 u"The lantern went out. "_s.repeated(20000) + u"Scene 1 once more."_s));
         }},
        {"a scene taken away",
         [&] {
             push(std::make_unique<core::RemoveObjectCommand>(&project(),
                                                              scene(u"Scene 15"_s)->id()));
         }},
        {"a scene added",
         [&] {
             auto document = std::make_unique<core::Document>(
                 added, core::DocumentKind::Prose, u"Scene 1, a prologue"_s);
             document->setBody(u"<p>Before the lantern.</p>"_s);
             push(std::make_unique<core::AddObjectCommand>(&project(), std::move(document)));
         }},
        {"the addition undone", [&] { window().workspace().undoStack().undo(); }},
        {"the removal undone", [&] { window().workspace().undoStack().undo(); }},
        {"the long text undone", [&] { window().workspace().undoStack().undo(); }},
        {"the addition redone", [&] {
             window().workspace().undoStack().redo();
             window().workspace().undoStack().redo();
             window().workspace().undoStack().redo();
         }},
    };
    answerDialog([&](QDialog& dialog) {
        QPointer<desktop::CommandPalette> palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        QTest::keyClicks(palette->searchField(), query);
        EXPECT_TRUE(listsExactly(palette, freshRows(query, -1)));
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            if (!palette)
                return int(QDialog::Rejected);
            const core::ContentId chosen =
                documentTitled(titleOf(palette->resultList()->currentItem()->text()))->id();
            step.edit();
            settle();
            const QStringList fresh = freshRows(query, -1);
            EXPECT_TRUE(listsExactly(palette, fresh));
            if (!palette)
                return int(QDialog::Rejected);
            EXPECT_EQ(shownRows(*palette->resultList()), fresh);
            // Wherever the chosen scene went in the list; the first row once it left it.
            const auto* still = project().findAs<core::Document>(chosen);
            const auto listed = std::ranges::find_if(fresh, [&](const QString& row) {
                return still && titleOf(row) == still->title();
            });
            EXPECT_EQ(palette->resultList()->currentRow(),
                      listed == fresh.end() ? 0 : int(listed - fresh.begin()));
            EXPECT_EQ(QApplication::focusWidget(), palette->searchField());
        }
        // The keys go on as before: the next row, and Enter opens it.
        const int row = palette->resultList()->currentRow();
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        opened = titleOf(freshRows(query, -1).value(row + 1));
        EXPECT_EQ(titleOf(palette->resultList()->currentItem()->text()), opened);
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        return dialog.result();
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_NE(documentTitled(opened), nullptr);
    EXPECT_EQ(editor().currentId(), documentTitled(opened)->id());
    EXPECT_EQ(unexpectedCount(), 0);
}

// The palette opened again after edits made while it was closed, and after the project was
// read again from disk: it lists what a fresh search lists.
TEST_F(QuickOpenWindowTest, OpenedAgainAfterEditsListsWhatAFreshSearchLists)
{
    addScenes();
    const QString query = u"scene 2"_s;
    const auto typeAndClose = [&](const char* step) {
        SCOPED_TRACE(step);
        answerDialog([&](QDialog& dialog) {
            QPointer<desktop::CommandPalette> palette =
                qobject_cast<desktop::CommandPalette*>(&dialog);
            EXPECT_TRUE(palette);
            if (!palette)
                return int(QDialog::Rejected);
            QTest::keyClicks(palette->searchField(), query);
            EXPECT_TRUE(listsExactly(palette, freshRows(query, -1)));
            QTest::keyClick(palette->searchField(), Qt::Key_Escape);
            return dialog.result();
        });
        pressKey(Qt::Key_P, Qt::ControlModifier);
        settle();
    };
    typeAndClose("first opening");
    core::UndoStack& undo = window().workspace().undoStack();
    undo.push(std::make_unique<core::SetDocumentTitleCommand>(documentTitled(u"Scene 21"_s),
                                                             u"Twenty-one"_s));
    undo.push(std::make_unique<core::RemoveObjectCommand>(&project(),
                                                          documentTitled(u"Scene 22"_s)->id()));
    settle();
    typeAndClose("after a retitle and a removal");
    undo.undo();
    settle();
    typeAndClose("after the removal was undone");
    // Beside the undo stack, as a panel that says nothing of what it changed.
    documentTitled(u"Scene 23"_s)->setTitle(u"Twenty-three"_s);
    window().session().noteEdited();
    settle();
    typeAndClose("after an edit that did not say what it changed");
    save();
    ASSERT_FALSE(window().session().reload().has_value());
    settle();
    typeAndClose("after the project was read again");
    EXPECT_EQ(unexpectedCount(), 0);
}

// ---- Keys typed ahead ------------------------------------------------------------------------

// Runs once, while the palette is being built: queues keys for the main window then, as the
// window system does for keys typed meanwhile.
class WhileBuilt : public QObject
{
public:
    explicit WhileBuilt(std::function<void()> queue) : queue_(std::move(queue))
    {
        qApp->installEventFilter(this);
    }
    ~WhileBuilt() override { qApp->removeEventFilter(this); }
    bool queued() const { return queued_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The palette names itself in its constructor.
        if (!queued_ && event->type() == QEvent::WindowTitleChange
            && qobject_cast<desktop::CommandPalette*>(watched)) {
            queued_ = true;
            queue_();
        }
        return false;
    }

private:
    std::function<void()> queue_;
    bool queued_ = false;
};

// Where the keyboard was when Ctrl+P came.
enum class Before { Editor, DocumentsTree };

struct TypedAheadCase
{
    std::string name;
    Before before;
};

void PrintTo(const TypedAheadCase& row, std::ostream* out)
{
    *out << row.name;
}

class KeysTypedAhead : public QuickOpenWindowTest,
                       public testing::WithParamInterface<TypedAheadCase>
{};

// Ctrl+P and a name typed at once on a busy window: the keys queued behind Ctrl+P, those
// typed while the palette is built, and those typed once it shows all land in its field, in
// order, none elsewhere; Escape then gives the keyboard back where it was.
TEST_P(KeysTypedAhead, LandInTheQueryInOrderAndEscapeGivesTheKeyboardBack)
{
    openDocument(u"Chapter One"_s);
    QWidget* place = &editor();
    if (GetParam().before == Before::DocumentsTree) {
        place = docked<QTreeView>(u"Documents"_s);
        ASSERT_NE(place, nullptr);
        click(place);
    } else {
        click(place);
    }
    settle();
    ASSERT_EQ(focusWidget(), place);
    auto* tree = docked<QTreeView>(u"Documents"_s);
    ASSERT_NE(tree, nullptr);
    const QModelIndex treeRow = tree->currentIndex();
    const QString body = editor().toPlainText();

    QWindow* const main = window().windowHandle();
    QString inField;
    bool wasPalette = false;
    runNextDialogModally([&](QDialog& dialog) {
        auto* palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        wasPalette = palette != nullptr;
        // Typed before the palette has the keyboard, then once it has.
        queueKeys(main, u"77"_s);
        settle(50);
        if (QWindow* own = dialog.windowHandle())
            queueKeys(own, u"7"_s);
        settle(50);
        if (palette)
            inField = palette->searchField()->text();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    const WhileBuilt whileBuilt([main] { queueKeys(main, u"son 7"_s); });
    // Ctrl+P and the first keys are in the queue before the window thread comes to them.
    queueKey(main, Qt::Key_P, Qt::ControlModifier);
    queueKeys(main, u"Per"_s);
    settle(100);

    EXPECT_TRUE(whileBuilt.queued());
    EXPECT_TRUE(wasPalette);
    EXPECT_EQ(inField, u"Person 7777"_s);
    EXPECT_EQ(editor().toPlainText(), body) << "keys went to the editor";
    EXPECT_EQ(tree->currentIndex(), treeRow) << "keys went to the Documents tree";
    EXPECT_EQ(focusWidget(), place);
    EXPECT_EQ(unexpectedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    WhereTheKeyboardWas, KeysTypedAhead,
    testing::Values(TypedAheadCase{"Editor", Before::Editor},
                    TypedAheadCase{"DocumentsTree", Before::DocumentsTree}),
    [](const testing::TestParamInfo<TypedAheadCase>& info) { return info.param.name; });

// The query, Enter and the next words typed at once: the best match opens and the words after
// Enter go into it.
TEST_F(QuickOpenWindowTest, TypedAheadWithEnterOpensTheBestAndTheRestGoesIntoIt)
{
    openDocument(u"Chapter One"_s);
    click(&editor());
    settle();
    QWindow* const main = window().windowHandle();
    runNextDialogModally([](QDialog& dialog) {
        // The keys queued close it; a palette they never reached is closed here.
        settle(100);
        if (dialog.isVisible())
            dialog.reject();
    });
    queueKey(main, Qt::Key_P, Qt::ControlModifier);
    queueKeys(main, u"chapter two\nHeron"_s);
    settle(100);
    const core::Document* two = documentTitled(u"Chapter Two"_s);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(editor().currentId(), two->id());
    // Activation after the palette is the window manager's business; the window's own place.
    EXPECT_EQ(window().focusWidget(), &editor());
    EXPECT_TRUE(editor().toPlainText().contains(u"Heron"_s)) << editor().toPlainText().toStdString();
    EXPECT_FALSE(editor().toPlainText().contains(u"chapter two"_s));
    EXPECT_EQ(unexpectedCount(), 0);
}

// Quick Open's Enter on a document shows it in the panels beside the editor as well, whether
// they are in front or behind a tab: Document Info with the points of view of the whole
// manuscript to choose from, as edits elsewhere left them, and Plot Threads with the threads
// of the scene chosen ticked, its tree of threads as edits left it.
TEST_F(QuickOpenWindowTest, EnterShowsTheChosenSceneInDocumentInfoAndPlotThreads)
{
    const auto quickOpen = [this](const QString& query) {
        answerDialog([query](QDialog& dialog) {
            auto* palette = qobject_cast<desktop::CommandPalette*>(&dialog);
            EXPECT_NE(palette, nullptr);
            if (!palette)
                return int(QDialog::Rejected);
            QTest::keyClicks(palette->searchField(), query);
            QTest::keyClick(palette->searchField(), Qt::Key_Return);
            return dialog.result();
        });
        pressKey(Qt::Key_P, Qt::ControlModifier);
        settle();
    };
    const auto edit = [this](std::unique_ptr<core::Command> command) {
        window().workspace().undoStack().push(std::move(command));
        settle();
    };
    core::Document* one = documentTitled(u"Chapter One"_s);
    core::Document* two = documentTitled(u"Chapter Two"_s);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    const desktop::DocumentInspector& info = *window().panels().documentInspector;
    const desktop::PlotThreadsPanel& threads = *window().panels().plotThreads;
    const auto offered = [&info] {
        QStringList choices;
        for (int row = 0; row < info.pointOfViewBox()->count(); ++row)
            choices.append(info.pointOfViewBox()->itemText(row));
        return choices;
    };
    const auto ticked = [&threads] {
        QStringList names;
        for (int row = 0; row < threads.membershipList()->count(); ++row)
            if (threads.membershipList()->item(row)->checkState() == Qt::Checked)
                names.append(threads.membershipList()->item(row)->text());
        return names;
    };
    // Each thread with the scenes under it, by title.
    const auto tree = [&threads] {
        QStringList rows;
        for (int top = 0; top < threads.threadTree()->topLevelItemCount(); ++top) {
            const QTreeWidgetItem* thread = threads.threadTree()->topLevelItem(top);
            QStringList scenes;
            for (int child = 0; child < thread->childCount(); ++child)
                scenes.append(thread->child(child)->text(0));
            scenes.sort();
            rows.append(thread->text(0) + u": "_s + scenes.join(u", "_s));
        }
        return rows;
    };

    quickOpen(u"chapter two"_s);
    ASSERT_EQ(editor().currentId(), two->id());
    // Document Info in front, Plot Threads behind Style: another point of view given to the
    // scene shown, Aria's arc added to its threads.
    raiseDock(u"Document Info"_s);
    raiseDock(u"Style"_s);
    edit(std::make_unique<core::SetDocumentPointOfViewCommand>(two, u"Mira Vale"_s));
    edit(std::make_unique<core::SetDocumentPlotThreadsCommand>(
        two, std::vector<QString>{u"thread-drowned-quarter"_s, u"thread-aria-arc"_s}));
    quickOpen(u"chapter one"_s);
    ASSERT_EQ(editor().currentId(), one->id());
    EXPECT_EQ(info.titleLabel()->text(), u"Chapter One"_s);
    EXPECT_EQ(info.pointOfViewBox()->currentText(), u"Aria Sunwell"_s);
    EXPECT_EQ(offered(), (QStringList{QString(), u"Aria Sunwell"_s, u"Mira Vale"_s}));
    raiseDock(u"Plot Threads"_s);
    EXPECT_EQ(threads.sceneLabel()->text(), u"This scene: Chapter One"_s);
    EXPECT_EQ(ticked(), (QStringList{u"The Drowned Quarter"_s, u"Aria's arc"_s}));
    EXPECT_EQ(tree(), (QStringList{u"The Drowned Quarter: Chapter One, Chapter Two"_s,
                                   u"Aria's arc  (arc: Aria Sunwell): Chapter One, Chapter Two"_s}));
    const QString untagged = threads.statusLabel()->text();

    // Plot Threads in front, Document Info behind AI Chat: the scene shown loses Aria's arc
    // and gets another point of view.
    raiseDock(u"AI Chat"_s);
    edit(std::make_unique<core::SetDocumentPointOfViewCommand>(one, u"Tomas Reed"_s));
    edit(std::make_unique<core::SetDocumentPlotThreadsCommand>(
        one, std::vector<QString>{u"thread-drowned-quarter"_s}));
    EXPECT_EQ(ticked(), QStringList{u"The Drowned Quarter"_s});
    quickOpen(u"chapter two"_s);
    ASSERT_EQ(editor().currentId(), two->id());
    EXPECT_EQ(threads.sceneLabel()->text(), u"This scene: Chapter Two"_s);
    EXPECT_EQ(ticked(), (QStringList{u"The Drowned Quarter"_s, u"Aria's arc"_s}));
    EXPECT_EQ(tree(), (QStringList{u"The Drowned Quarter: Chapter One, Chapter Two"_s,
                                   u"Aria's arc  (arc: Aria Sunwell): Chapter Two"_s}));
    EXPECT_EQ(threads.statusLabel()->text(), untagged);
    raiseDock(u"Document Info"_s);
    EXPECT_EQ(info.titleLabel()->text(), u"Chapter Two"_s);
    EXPECT_EQ(info.pointOfViewBox()->currentText(), u"Mira Vale"_s);
    EXPECT_EQ(offered(), (QStringList{QString(), u"Mira Vale"_s, u"Tomas Reed"_s}));
    EXPECT_EQ(unexpectedCount(), 0);
}

} // namespace
} // namespace ks::test
