// The folder conversion as the main window runs it: the worker's questions through the
// progress view, the autonomous and supervised applies with their undo steps, and the
// report saved into the project.

#include "aitestfixture.h"

#include "core/undostack.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

// Answers every question with a fixed option and remembers what it was shown.
class FakeProgressView : public desktop::ConversionProgressView
{
public:
    // Held by the test fixture rather than by the view: the conversionProgress hook gives the view
    // away in a unique_ptr, and the tests read the record after the run.
    struct Record
    {
        std::vector<QString> questions;
        int progressCalls = 0;
        bool closed = false;
    };
    // Keeps a reference, so the record has to outlive the view.
    FakeProgressView(Record& record, int answer) : record_(record), answer_(answer) {}

    QObject* receiver() override { return &receiver_; }
    void setProgress(int, int, const QString&) override { ++record_.progressCalls; }
    // Returns at once with the fixed option index, so a run never blocks on a question. Just the
    // question's text is recorded, not its options.
    int askQuestion(const app::ConversionQuestion& question) override
    {
        record_.questions.push_back(question.text);
        return answer_;
    }
    bool isCancelled() const override { return false; }
    void close() override { record_.closed = true; }

private:
    Record& record_;
    int answer_;
    QObject receiver_;
};

class AiConversionTest : public AiControllerTest
{
protected:
    void SetUp() override
    {
        AiControllerTest::SetUp();
        auto& dialogs = actions_->dialogs();
        dialogs.showConversionReport = [this](const app::ConversionLog& log) {
            reports.push_back(log);
        };
        // The call is counted even when the test has set no review function. In that case nullopt
        // is returned, which the flow takes as a cancelled review.
        dialogs.reviewConversion = [this](const app::ConversionProposal& proposal) {
            ++reviews;
            return review ? std::optional(review(proposal)) : std::nullopt;
        };
        // Each run gets a new view, but all of them write into the same progress record. A test
        // with two runs has to reset it in between. The 1 is the option index given to every
        // question.
        dialogs.conversionProgress = [this] {
            return std::make_unique<FakeProgressView>(progress, 1);
        };
    }

    // Holds one entity, whose category the project doesn't have yet, one restricted file with no
    // document to go with it, and one log line. Applying it should therefore report 1 category and
    // 1 entity.
    static app::ConversionProposal proposalWithBeast()
    {
        app::ConversionProposal proposal;
        app::ProposedEntity beast;
        beast.name = u"Wyrm"_s;
        beast.category = u"Beasts"_s;
        proposal.entities.push_back(beast);
        proposal.gmOnlyFiles.push_back({u"secret.md"_s, u"spoilers"_s});
        proposal.log.push_back({u"Files"_s, u"1 file"_s});
        return proposal;
    }

    // Empties the undo stack as it reads it, newest step first, so the project is back in its
    // earliest state afterwards. The label is read before undo(), which moves on to the next step.
    QStringList undoLabels()
    {
        QStringList labels;
        auto& stack = workspace().undoStack();
        while (stack.canUndo()) {
            labels.append(stack.undoText());
            stack.undo();
        }
        return labels;
    }

    // Section and line both have to match in full; part of a line isn't enough.
    static bool logHas(const app::ConversionLog& log, const QString& section, const QString& line)
    {
        return std::ranges::find(log, std::pair{section, line}) != log.end();
    }

    std::vector<app::ConversionLog> reports;
    int reviews = 0;
    std::function<app::ConversionProposal(const app::ConversionProposal&)> review;
    FakeProgressView::Record progress;
};

TEST_F(AiConversionTest, AutonomousAppliesInOneStepWithTheReport)
{
    // The finished proposal is handed in directly, so no worker runs here. The folder need not
    // exist, since the proposal lists no files to copy.
    actions_->finishFolderConversion(u"/somewhere/notes"_s, app::ConversionMode::Autonomous,
                                     proposalWithBeast());
    EXPECT_EQ(reviews, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(logHas(reports[0], u"Applied"_s, u"Codex: 1 categories, 1 entities."_s));
    EXPECT_EQ(window_.statusBar()->currentMessage(),
              u"Folder converted — one Undo takes it all back."_s);

    // The proposal holds no documents of its own, so the one Document found in the project has to
    // be the report. The kind check is what makes the static_cast valid.
    const core::Document* report = nullptr;
    for (const auto& [id, object] : project().objects()) {
        if (object->kind() == core::ObjectKind::Document)
            report = static_cast<const core::Document*>(object.get());
    }
    ASSERT_NE(report, nullptr);
    // The title takes the last part of the folder path, here "notes" from "/somewhere/notes".
    EXPECT_EQ(report->title(), u"Conversion report — notes"_s);
    EXPECT_EQ(report->kind(), core::DocumentKind::Note);
    EXPECT_TRUE(report->body().startsWith(u"# Conversion report"_s));
    // "One Undo takes it all back": the report note too.
    EXPECT_EQ(undoLabels(), QStringList{u"Convert folder with AI"_s});
    // Relies on undoLabels() above having undone everything: entity and report note must both be
    // gone after the single step.
    EXPECT_TRUE(project().objects().empty());
}

TEST_F(AiConversionTest, SupervisedAppliesEachCheckedStageOnItsOwn)
{
    // Only entities and a restriction are kept: restrictions alone run no documents stage.
    review = [](const app::ConversionProposal& proposal) { return proposal; };
    actions_->finishFolderConversion(u"/somewhere/notes"_s, app::ConversionMode::Supervised,
                                     proposalWithBeast());
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(window_.statusBar()->currentMessage(),
              u"Folder converted — each stage is its own Undo step."_s);
    ASSERT_EQ(reports.size(), 1u);
    // The report note is part of the last stage's step, not a step of its own.
    EXPECT_EQ(undoLabels(), QStringList{u"Convert folder: codex"_s});
    EXPECT_TRUE(project().objects().empty());
}

// The pictures the conversion copies into the project's assets are the program's own writes,
// not changes on disk for the external-changes check to report.
TEST_F(AiConversionTest, ItsCopiesIntoAssetsAreNoExternalChange)
{
    TempDir projectFolder;
    // saveAsFolder() gives back an empty optional on success. The project needs a folder on disk
    // before anything can be copied into its assets.
    ASSERT_EQ(workspace().saveAsFolder(projectFolder.path()), std::nullopt);
    TempDir notes;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(notes.filePath(u"harbour.png"_s)));
    app::ConversionProposal proposal = proposalWithBeast();
    proposal.assetFiles = {u"harbour.png"_s};
    review = [](const app::ConversionProposal& p) { return p; };

    // The same proposal is applied twice. The first run copies harbour.png; the second finds that
    // name taken and must write harbour-1.png. The check stands inside the loop so that both
    // copies are covered on their own.
    for (const auto mode : {app::ConversionMode::Autonomous, app::ConversionMode::Supervised}) {
        actions_->finishFolderConversion(notes.path(), mode, proposal);
        EXPECT_EQ(workspace().externalBinaryChanges().changeCount(), 0);
    }
    EXPECT_TRUE(QFile::exists(projectFolder.filePath(u"assets/harbour.png"_s)));
    EXPECT_TRUE(QFile::exists(projectFolder.filePath(u"assets/harbour-1.png"_s)));
    // A file no conversion copied still counts.
    ASSERT_TRUE(image.save(projectFolder.filePath(u"assets/dropped-in.png"_s)));
    // Exactly one entry is expected, so neither harbour.png nor harbour-1.png may show up beside
    // the file written by the test.
    EXPECT_EQ(workspace().externalBinaryChanges().added, QStringList{u"assets/dropped-in.png"_s});
}

// Covers two ways out: a proposal that arrives already cancelled, which is reported without a
// review, and a review that is opened and then cancelled because the test sets no review function.
TEST_F(AiConversionTest, CancelledConversionOrReviewChangesNothing)
{
    app::ConversionProposal cancelled = proposalWithBeast();
    cancelled.cancelled = true;
    actions_->finishFolderConversion(u"/x/notes"_s, app::ConversionMode::Supervised, cancelled);
    EXPECT_EQ(reviews, 0);
    ASSERT_EQ(reports.size(), 1u);
    // The whole log is compared, so no "Applied" line may have been added to it.
    EXPECT_EQ(reports[0], cancelled.log);

    actions_->finishFolderConversion(u"/x/notes"_s, app::ConversionMode::Supervised,
                                     proposalWithBeast());
    EXPECT_EQ(reviews, 1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(logHas(reports[1], u"Applied"_s, u"Review cancelled — nothing was applied."_s));
    // A count of zero means that no step was pushed at all, not even one for a report note.
    EXPECT_EQ(workspace().undoStack().count(), 0);
    EXPECT_TRUE(project().objects().empty());
}

TEST_F(AiConversionTest, OnlySupervisedRunsPutQuestionsToTheUser)
{
    configure();
    TempDir folder;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(folder.filePath(u"world-map.png"_s)));
    std::vector<app::ConversionProposal> seen;
    // Copies the proposal to look at it later, then returns an empty one, so that nothing found in
    // the folder is applied.
    review = [&](const app::ConversionProposal& proposal) {
        seen.push_back(proposal);
        return app::ConversionProposal();
    };

    actions_->runFolderConversionFlow(folder.path(), app::ConversionMode::Autonomous);
    // The flow carries on after the call returns, so the record and the reports can be read only
    // once the run is idle.
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(progress.questions.empty());
    EXPECT_TRUE(progress.closed);
    EXPECT_EQ(reports.size(), 1u);

    // Without this reset, closed would still be true from the first run and the check below would
    // prove nothing.
    progress = {};
    actions_->runFolderConversionFlow(folder.path(), app::ConversionMode::Supervised);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(progress.questions,
              std::vector<QString>{u"How should this map-like image be used?"_s});
    EXPECT_TRUE(progress.closed);
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].questions.size(), 1u);
    // The 1 is the fake view's fixed answer, which must have travelled from the progress view into
    // the proposal given to the review.
    EXPECT_EQ(seen[0].questions[0].answer, 1);
    EXPECT_TRUE(window_.statusBar()->currentMessage().startsWith(u"Folder converted"_s));
}

} // namespace
} // namespace ks::test
