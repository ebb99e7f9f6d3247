// The boards controller: tasks made for the selected document or entity, the media viewer,
// unpinning, and the PDF reader with its captured quotes.

#include "desktop/mainwindow/boardscontroller.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "core/source.h"
#include "core/task.h"
#include "core/undostack.h"
#include "desktop/research/mediagallerypanel.h"
#include "desktop/research/mediaviewer.h"
#include "desktop/research/pdfviewerpanel.h"
#include "desktop/research/sourcespanel.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/frame/pinnedpanel.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"
#include "testcontext.h"

#include <QAction>
#include <QDockWidget>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::core::Document;
using ks::core::DocumentKind;

// Fixture that builds a controller over a test context with scripted prompts. Tests fill answers_
// and path_ before triggering anything, then read results from the project, the undo stack,
// opened_ and the status bar.
class BoardsControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ks::desktop::Panels& panels = ctx_.panels;
        pdf_ = new ks::desktop::PdfViewerPanel;
        pdfDock_ = ctx_.docks->createDock(u"PDF"_s, u"PDF"_s, pdf_);
        panels.pdfViewer = pdf_;
        panels.pinned = new ks::desktop::PinnedPanel(&ctx_.window);
        panels.gallery = new ks::desktop::MediaGalleryPanel(&ctx_.window);
        panels.mediaViewer = new ks::desktop::MediaViewer(&ctx_.window);
        panels.codexInspector = new ks::desktop::CodexInspector(&ctx_.window);
        panels.sources = new ks::desktop::SourcesPanel(&ctx_.window);
        // The lambda reads path_ when it is called, not here, so a test can set the path at any
        // time before it opens a file.
        ctx_.prompts.openFile = [this](const QString&, const QString&) { return path_; };
        // Answers are used up in order, one per question. A question with no queued answer fails
        // the test and then returns nullopt, so the code under test still gets a reply it can
        // handle.
        ctx_.prompts.askText = [this](const QString&, const QString& label,
                                      const QString&) -> std::optional<QString> {
            if (answers_.empty()) {
                ADD_FAILURE() << "unexpected question: " << label.toStdString();
                return std::nullopt;
            }
            QString answer = answers_.front();
            answers_.pop_front();
            return answer;
        };
        ctx_.context.services.openObject = [this](const ContentId& id) { opened_.push_back(id); };
        // Built last, so the panels, prompts and services above are in place when the constructor
        // runs.
        boards_ = std::make_unique<ks::desktop::BoardsController>(ctx_.context);
    }

    // Destroys the controller while the context and the panels it works with still exist.
    void TearDown() override { boards_.reset(); }

    ks::app::Workspace& workspace() { return ctx_.workspace(); }
    ks::core::Project& project() { return *workspace().project(); }

    // Adds straight to the project. The id is copied out first because the document is moved away.
    // With the default parent the id is null, which makes the document top-level.
    ContentId addDocument(const QString& title, DocumentKind kind, const QString& body,
                          ContentId parent = {}, int sortIndex = 0)
    {
        auto document = std::make_unique<Document>(ContentId::generate(), kind, title);
        document->setBody(body);
        document->setParentId(parent);
        document->setSortIndex(sortIndex);
        const ContentId id = document->id();
        project().addObject(std::move(document));
        return id;
    }

    // The kind check must come before the static_cast, since the project also holds other object
    // types such as sources and tasks. The returned pointers are borrowed from the project.
    std::vector<const Document*> notesTitled(const QString& prefix)
    {
        std::vector<const Document*> notes;
        for (const auto& [id, object] : project().objects())
            if (object->kind() == ks::core::ObjectKind::Document) {
                const auto* note = static_cast<const Document*>(object.get());
                if (note->kind() == DocumentKind::Note && note->title().startsWith(prefix))
                    notes.push_back(note);
            }
        return notes;
    }

    QString status() const { return ctx_.window.statusBar()->currentMessage(); }

    // Declared before ctx_, whose initializer uses its path. Members are destroyed in reverse
    // order, so the directory also outlives the workspace.
    ks::test::TempDir dir_;
    ks::test::TestContext ctx_{std::make_unique<ks::app::Workspace>(
        std::make_unique<ks::core::Project>(), dir_.path())};
    ks::desktop::PdfViewerPanel* pdf_ = nullptr;
    QDockWidget* pdfDock_ = nullptr;
    std::unique_ptr<ks::desktop::BoardsController> boards_;
    std::deque<QString> answers_;
    std::vector<ContentId> opened_;
    QString path_;
};

TEST_F(BoardsControllerTest, TasksAreMadeForTheSelectedDocumentOrEntityOnly)
{
    struct Case
    {
        const char* id;
        std::function<void(const ContentId&)> select;
    };
    const std::vector<Case> cases{
        {"doc.newTask", [this](const ContentId& id) { ctx_.selection.document = id; }},
        {"codex.newTask", [this](const ContentId& id) { ctx_.selection.entity = id; }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.id);
        // Drops the selection left by the previous case, which would otherwise give the next
        // action a possible target.
        ctx_.selection.clear();
        const int steps = workspace().undoStack().count();
        // Nothing selected: nothing asked, nothing made.
        ctx_.actions.action(QString::fromLatin1(each.id))->trigger();
        EXPECT_EQ(workspace().undoStack().count(), steps);

        // A fresh id that names no object in the project. Being new for each case, it also keeps
        // the first case's task out of the second case's count.
        const ContentId target = ContentId::generate();
        each.select(target);
        answers_ = {u"Check the map"_s};
        ctx_.actions.action(QString::fromLatin1(each.id))->trigger();
        ASSERT_EQ(workspace().undoStack().count(), steps + 1);
        int tasks = 0;
        for (const auto& [id, object] : project().objects())
            if (object->kind() == ks::core::ObjectKind::Task
                && static_cast<const ks::core::Task*>(object.get())->targetId() == target)
                ++tasks;
        EXPECT_EQ(tasks, 1);
    }
}

TEST_F(BoardsControllerTest, QuoteFromAFileOpenedDirectlyCitesNothingEvenAfterASourcePdf)
{
    auto source = std::make_unique<ks::core::Source>(ContentId::generate(),
                                                     ks::core::SourceType::Book, u"Atlas"_s);
    const ContentId sourceId = source->id();
    project().addObject(std::move(source));
    // Gives openPdfFile a source to clear. Without it the null check below would pass trivially.
    boards_->setPdfSource(sourceId);
    path_ = dir_.filePath(u"notes.pdf"_s);
    dir_.write(u"notes.pdf"_s, "not really a pdf");
    pdfDock_->hide();

    boards_->openPdfFile();
    EXPECT_TRUE(boards_->pdfSource().isNull());
    // isHidden reports the dock's own explicit state, whereas isVisible would also be false if the
    // parent window were not shown.
    EXPECT_FALSE(pdfDock_->isHidden());

    // No document shown: a top-level note after the two that exist.
    addDocument(u"One"_s, DocumentKind::Prose, {}, {}, 0);
    addDocument(u"Two"_s, DocumentKind::Prose, {}, {}, 1);
    // Read after both documents are added, so the difference measures the capture alone.
    const int steps = workspace().undoStack().count();
    // Goes through the panel's signal rather than a direct call, so the connection is tested too.
    // The page index is zero-based: 2 becomes "p. 3". The surrounding spaces are trimmed from the
    // note body.
    Q_EMIT pdf_->captureQuote(u"  The river bends twice.  "_s, 2);

    const auto notes = notesTitled(u"Quote from"_s);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->title(), u"Quote from PDF, p. 3"_s);
    EXPECT_EQ(notes[0]->body(), u"The river bends twice."_s);
    EXPECT_TRUE(notes[0]->sourceIds().empty());
    EXPECT_TRUE(notes[0]->parentId().isNull());
    // The top-level documents hold indexes 0 and 1, so the new note is placed at 2.
    EXPECT_EQ(notes[0]->sortIndex(), 2);
    EXPECT_EQ(workspace().undoStack().count(), steps + 1);
    EXPECT_EQ(opened_, std::vector<ContentId>{notes[0]->id()});
    EXPECT_EQ(status(), u"Captured a quote from page 3"_s);
}

TEST_F(BoardsControllerTest, QuoteFromASourcePdfCitesTheSourceUnderTheShownDocument)
{
    auto source = std::make_unique<ks::core::Source>(ContentId::generate(),
                                                     ks::core::SourceType::Book, u"Atlas"_s);
    const ContentId sourceId = source->id();
    project().addObject(std::move(source));
    const ContentId chapter = addDocument(u"Chapter"_s, DocumentKind::Prose, {});
    // Occupies index 0 under the chapter, so the captured note must land at 1. The chapter's own
    // top-level index plays no part.
    addDocument(u"Scene"_s, DocumentKind::Prose, {}, chapter, 0);
    ctx_.selection.document = chapter;
    boards_->setPdfSource(sourceId);

    boards_->captureQuoteFromPdf(u"Maps lie."_s, 0);
    // A quote of spaces only must make no note, so the count below stays at 1.
    boards_->captureQuoteFromPdf(u"   "_s, 0);

    const auto notes = notesTitled(u"Quote from"_s);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->title(), u"Quote from Atlas, p. 1"_s);
    // With a source, the text becomes a "> " block quote followed by a blank line and a citation.
    // Only the page number in the citation is checked, not its full wording.
    EXPECT_TRUE(notes[0]->body().startsWith(u"> Maps lie.\n\n"_s))
        << notes[0]->body().toStdString();
    EXPECT_TRUE(notes[0]->body().contains(u"p. 1"_s)) << notes[0]->body().toStdString();
    EXPECT_EQ(notes[0]->sourceIds(), std::vector<ContentId>{sourceId});
    EXPECT_EQ(notes[0]->parentId(), chapter);
    EXPECT_EQ(notes[0]->sortIndex(), 1);
}

} // namespace
