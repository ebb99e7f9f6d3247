// The AI controller and the PDF reader as the main window hosts them: the menus they fill, the
// assistant panel's requests, and quotes captured from a source's PDF.

#include "desktop/mainwindow/mainwindow.h"

#include "app/ai/aisettings.h"
#include "app/ai/fakeaiserver.h"
#include "app/ai/promptcommands.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "core/source.h"
#include "core/undostack.h"
#include "desktop/assistant/aichatpanel.h"
#include "desktop/research/pdfviewerpanel.h"
#include "desktop/research/sourcespanel.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/ai/aicontroller.h"
#include "desktop/mainwindow/boardscontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "support/memorysettings.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QAction>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::desktop::MainWindow;

// Checks the AI controller and the PDF reader from inside a real main window, by emitting the
// panels' signals or triggering actions and then looking at the project, the undo stack and the
// warnings. Tests that need project content write it to a temporary folder with a separate
// workspace and have the window open it from disk. The AI service is either not configured or
// played by a local fake server, whose reply has to be queued before the action runs. Prompts for
// warnings and information both end up in warnings_, by title.
class MainWindowAiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window_ = std::make_unique<MainWindow>(std::make_unique<ks::test::MemorySettings>());
        auto& prompts = window_->prompts();
        // Only the title is kept: these tests count the messages and do not compare their text.
        prompts.warning = [this](const QString& title, const QString&) {
            warnings_.push_back(title);
        };
        prompts.information = [this](const QString& title, const QString&) {
            warnings_.push_back(title);
        };
    }

    // Opens a saved folder project holding one source with the given "file" field.
    ContentId openProjectWithSource(const QString& file, const QString& name = u"project"_s)
    {
        // Used only to write the project to disk. The window then opens the folder itself, so its
        // project has a real location on disk.
        ks::app::Workspace workspace;
        auto source = std::make_unique<ks::core::Source>(
            ContentId::generate(), ks::core::SourceType::Book, u"Harbour Notes"_s);
        source->setFields({{u"author"_s, u"Vessen, Ada"_s}, {u"file"_s, file}});
        // Read before the source is moved into the project. The same id is found again after
        // saving and opening, so callers can use it with the window.
        const ContentId id = source->id();
        workspace.project()->addObject(std::move(source));
        const QString folder = dir_.filePath(name);
        // nullopt means the save succeeded. This is EXPECT and not ASSERT because an ASSERT
        // returns without a value, which a function returning an id cannot do.
        EXPECT_EQ(workspace.saveAsFolder(folder), std::nullopt);
        EXPECT_TRUE(window_->lifecycle().openProjectAt(folder));
        return id;
    }

    // Gives the first document with exactly this title, or null; the quote test uses the null to
    // see that undo removed the note.
    const ks::core::Document* documentTitled(const QString& title) const
    {
        for (const auto& [id, object] : window_->workspace().project()->objects())
            if (const auto* document = dynamic_cast<const ks::core::Document*>(object.get()))
                if (document->title() == title)
                    return document;
        return nullptr;
    }

    // Separators become "-", so one list shows both the entries and how they are grouped.
    static QStringList texts(const QMenu* menu)
    {
        QStringList result;
        for (const QAction* action : menu->actions())
            result << (action->isSeparator() ? u"-"_s : action->text());
        return result;
    }

    // The title has to include the "&" of the keyboard mnemonic, because the action's raw text is
    // compared.
    static QMenu* menuTitled(const QMenuBar* bar, const QString& title)
    {
        for (QAction* action : bar->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }

    // Declared before window_ so that the folder outlives the window that has a project open in
    // it.
    ks::test::TempDir dir_;
    std::unique_ptr<MainWindow> window_;
    std::vector<QString> warnings_;
};

TEST_F(MainWindowAiTest, TheAiMenusAndTheirEntriesInOtherMenusAreFilled)
{
    const QStringList ai = texts(menuTitled(window_->menuBar(), u"&AI"_s));
    // Three of the 18 are separators, which leaves 15 entries. Asserted because front() and back()
    // follow.
    ASSERT_EQ(ai.size(), 18);
    EXPECT_EQ(ai.front(), u"AI &Settings…"_s);
    EXPECT_EQ(ai.count(u"-"_s), 3);
    EXPECT_EQ(ai.back(), u"Token &Usage…"_s);
    // The Format tool bar's "AI ▾" holds the text actions.
    auto* aiButton = qobject_cast<QWidgetAction*>(window_->action(u"format.ai"_s));
    // Null if the action is missing or is not a widget action, so the test stops here before the
    // pointer is used.
    ASSERT_NE(aiButton, nullptr);
    auto* dropDown = qobject_cast<QToolButton*>(aiButton->defaultWidget());
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(texts(dropDown->menu()),
              (QStringList{u"Summarize"_s, u"Continue Writing"_s, u"Brainstorm…"_s,
                           u"Rewrite Selection…"_s, u"-"_s, u"Check Consistency"_s,
                           u"Check Voice Consistency"_s}));
    for (const char* id : {"ai.settings", "ai.agent", "ai.tokenUsage", "file.openPdf",
                           "import.convertFolder", "help.mcpSetup", "codex.draftDetails"})
        EXPECT_NE(window_->action(QString::fromLatin1(id)), nullptr) << id;

    QStringList order;
    for (QAction* action : window_->menuBar()->actions())
        order << action->text();
    EXPECT_EQ(order, (QStringList{u"&File"_s, u"&Edit"_s, u"&AI"_s, u"&Windows"_s, u"&Help"_s}));
    const QMenu* file = menuTitled(window_->menuBar(), u"&File"_s);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(texts(file).contains(u"Open PD&F…"_s));
    // Import is a submenu of File, so it is reached through the menu of its action and not through
    // the menu bar.
    const QMenu* import = nullptr;
    for (const QAction* action : file->actions())
        if (action->text() == u"&Import"_s)
            import = action->menu();
    ASSERT_NE(import, nullptr);
    const QStringList imports = texts(import);
    // Guards the index size() - 2 below: the separator and the AI entry have to be the last two.
    ASSERT_GE(imports.size(), 2);
    EXPECT_EQ(imports.at(imports.size() - 2), u"-"_s);
    EXPECT_EQ(imports.back(), u"Convert a &Folder with AI…"_s);
    const QMenu* help = menuTitled(window_->menuBar(), u"&Help"_s);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(texts(help).contains(u"Connect Claude &Desktop…"_s));
}

TEST_F(MainWindowAiTest, AnActRequestOfThePanelReachesTheAiControllerAndIsAnswered)
{
    auto* panel = window_->findChild<ks::desktop::AiChatPanel*>();
    ASSERT_NE(panel, nullptr);
    QStringList notices;
    // The notifier keeps a reference to this local list, which collects the text of each notice
    // the panel shows.
    panel->setNotifier([&notices](auto, const QString&, const QString& text) {
        notices << text;
    });
    // Has to be set up before the request is emitted, since the answer arrives during the emit.
    QSignalSpy finished(&window_->ai(), &ks::desktop::AiController::actRequestFinished);
    // No AI provider is configured, so the request ends at once with the reason.
    Q_EMIT panel->actRequested(u"Add a harbour master"_s);
    // No events are processed in between, so one signal here means the refusal was immediate. Its
    // arguments are the success flag and the reason.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(finished.at(0).at(1).toString().isEmpty());
    // The panel was told the outcome and showed the reason.
    EXPECT_EQ(notices.size(), 1);
    // A refused request must not leave the assistant marked as busy, nor anything on the undo
    // stack.
    EXPECT_FALSE(window_->ai().isAssistantBusy());
    EXPECT_EQ(window_->workspace().undoStack().count(), 0);
}

TEST_F(MainWindowAiTest, AQuoteFromASourcePdfBecomesOneUndoStepCitingTheSource)
{
    const ContentId sourceId = openProjectWithSource(u"assets/harbour.pdf"_s);
    auto* sources = window_->findChild<ks::desktop::SourcesPanel*>();
    auto* viewer = window_->findChild<ks::desktop::PdfViewerPanel*>();
    ASSERT_NE(sources, nullptr);
    ASSERT_NE(viewer, nullptr);
    // Stands in for the user's click in the panel. The test writes no PDF to disk, and the source
    // is still remembered as the one being read.
    Q_EMIT sources->openSourcePdf(sourceId);
    EXPECT_EQ(window_->boards().pdfSource(), sourceId);

    auto& stack = window_->workspace().undoStack();
    const int before = stack.count();
    // Page numbers are counted from zero here, so 2 becomes "p. 3" in the title and the body.
    Q_EMIT viewer->captureQuote(u"  The tide turned at dusk.  "_s, 2);
    EXPECT_EQ(stack.count(), before + 1);
    const ks::core::Document* note = documentTitled(u"Quote from Harbour Notes, p. 3"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->kind(), ks::core::DocumentKind::Note);
    // The text is trimmed and written as a Markdown quote, with a blank line before what follows.
    EXPECT_TRUE(note->body().startsWith(u"> The tide turned at dusk.\n\n"_s)) << note->body().toStdString();
    EXPECT_TRUE(note->body().contains(u"p. 3"_s)) << note->body().toStdString();
    EXPECT_EQ(note->sourceIds(), std::vector<ContentId>{sourceId});
    // The new note is also opened.
    EXPECT_EQ(window_->selection().document, note->id());

    stack.undo();
    EXPECT_EQ(documentTitled(u"Quote from Harbour Notes, p. 3"_s), nullptr);

    // Blank text captures nothing; the undone note stays undone.
    Q_EMIT viewer->captureQuote(u"   "_s, 0);
    // Still at the count from before the quote: the undo lowered it by one and the blank text
    // added nothing.
    EXPECT_EQ(stack.count(), before);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(MainWindowAiTest, ASourceFileOutsideTheProjectFolderIsNotOpened)
{
    // One case: the source's "file" field and whether the reader should accept it.
    struct Row
    {
        const char* name;
        QString file;
        bool opens;
    };
    // The third row starts inside the folder and still leaves it: one step down into assets, two
    // steps up. A check of the first part of the path alone would let it through.
    const Row rows[] = {
        {"inside the assets folder", u"assets/a.pdf"_s, true},
        {"climbs out of the folder", u"../outside.pdf"_s, false},
        {"climbs out after going in", u"assets/../../outside.pdf"_s, false},
        {"absolute path", dir_.filePath(u"outside.pdf"_s), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so the count below belongs to this row only.
        warnings_.clear();
        // The row's name, with hyphens for blanks, names the folder, so each row gets a project of
        // its own.
        const ContentId id =
            openProjectWithSource(row.file, QString::fromLatin1(row.name).replace(u' ', u'-'));
        Q_EMIT window_->findChild<ks::desktop::SourcesPanel*>()->openSourcePdf(id);
        // The ids are compared because a refused row may still find the source of an earlier row
        // in the reader.
        EXPECT_EQ(window_->boards().pdfSource() == id, row.opens);
        EXPECT_EQ(warnings_.size(), row.opens ? 0u : 1u);
    }
}

// Apply AI Command on a selection holding a footnote reference and an embed: the service sees
// them as the markers the document stores, and what comes back keeps them as objects, so the
// footnote still points at its note instead of becoming an invisible character.
TEST_F(MainWindowAiTest, ApplyAiCommandKeepsFootnotesAndEmbedsOfTheSelection)
{
    ks::test::FakeAiServer server;
    ks::app::AiSettings ai;
    // Points the AI settings at the local server, so the request does not leave the machine.
    ai.endpoint = server.url(u"/v1/chat/completions"_s);
    ai.model = u"test-model"_s;
    ks::app::saveAiSettings(window_->settings(), ai);
    ks::app::savePromptCommands(window_->settings(), {{u"Tighten"_s, u"Cut words"_s}});
    // Picks the first command offered, "Tighten", the only one saved above.
    window_->prompts().item = [](const QString&, const QString&, const QStringList& items) {
        return items.value(0);
    };

    ks::app::Workspace workspace;
    auto chapter = std::make_unique<ks::core::Document>(
        ContentId::generate(), ks::core::DocumentKind::Prose, u"Chapter One"_s);
    const ContentId chapterId = chapter->id();
    // Written in the stored form, with [^n1] and ![[Harbour]] as plain markers; the editor turns
    // them into objects when it loads the text.
    chapter->setBody(u"<p>Rain fell[^n1] on ![[Harbour]] all night.</p>"_s);
    workspace.project()->addObject(std::move(chapter));
    const QString folder = dir_.filePath(u"novel"_s);
    ASSERT_EQ(workspace.saveAsFolder(folder), std::nullopt);
    ASSERT_TRUE(window_->lifecycle().openProjectAt(folder));
    window_->openObject(chapterId);

    ks::desktop::DocumentEditor* editor = window_->panels().editor;
    window_->show();
    // Key events need a window that is really on screen and has the focus, hence the wait, the
    // focus and the click before Ctrl+A.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    editor->activateWindow();
    editor->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(editor->textCursor().hasSelection());
    // Each object counts as one replacement character. Two of them show that the footnote and the
    // embed were loaded as objects, without which the rest would prove nothing.
    ASSERT_EQ(editor->toPlainText().count(QChar::ObjectReplacementCharacter), 2);

    // The reply changes one word and keeps both markers, as a well-behaved service would.
    server.enqueue(ks::test::CannedReply::json(
        ks::test::chatReply(u"Rain poured[^n1] on ![[Harbour]] all night."_s)));
    window_->action(u"ai.applyCommand"_s)->trigger();
    QElapsedTimer waited;
    waited.start();
    // The reply comes over the network, so events are processed in slices of up to 10 ms until
    // nothing is pending. After 30 seconds the loop gives up and the checks below fail instead of
    // hanging.
    while (window_->ai().pendingRequests() > 0 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(server.requestCount(), 1);

    QString sent;
    // Picks the user's message out of the request, since other roles may be in the same list.
    for (const QJsonValue& message :
         server.requests()[0].json().value(u"messages"_s).toArray())
        if (message[u"role"_s].toString() == u"user"_s)
            sent = message[u"content"_s].toString();
    EXPECT_TRUE(sent.contains(u"Rain fell[^n1] on ![[Harbour]] all night."_s)) << sent.toStdString();
    // A raw replacement character here would mean that the service got the editor's text without
    // the markers.
    EXPECT_FALSE(sent.contains(QChar::ObjectReplacementCharacter)) << sent.toStdString();

    EXPECT_TRUE(editor->toPlainText().startsWith(u"Rain poured"_s)) << editor->toPlainText().toStdString();
    EXPECT_EQ(editor->toPlainText().count(QChar::ObjectReplacementCharacter), 2)
        << "the footnote and the embed are objects again";
    // The footnote has to keep its id; an object without it would no longer lead to its note.
    EXPECT_EQ(editor->footnoteIdsInOrder(), QStringList{u"n1"_s});
    // Checks the way back as well: saved again, the objects become the same markers.
    const QString stored = editor->storedBody();
    EXPECT_TRUE(stored.contains(u"Rain poured[^n1] on ![[Harbour]] all night."_s)) << stored.toStdString();
    // One undo of the editor takes the reply back, markers and all.
    editor->undo();
    // This is the editor's own undo, not the project's stack, and a single call has to restore the
    // old word together with both markers.
    EXPECT_TRUE(editor->storedBody().contains(u"Rain fell[^n1] on ![[Harbour]] all night."_s));
}

} // namespace
