/*
 * Holds incrementally kept document figures against a full recount. DocumentFigures can be filled
 * by counting a project or a snapshot of it, and then brought up to date either by followAll,
 * which looks at the whole project, or by follow, which is told the ids that changed. The tests
 * change a project, update the figures once, and compare totals, statistics, readability,
 * point-of-view balance and scenes with fresh results. Updating after each change is essential,
 * since the figures do not move by themselves.
 */
#include "app/text/documentfigures.h"

#include "app/text/manuscriptanalysis.h"
#include "app/text/readability.h"
#include "app/world/manuscriptstats.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entitycommands.h"
#include "core/objectcommands.h"
#include "core/undostack.h"

#include "projectbuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using test::nid;

// Dereferences the lookup directly, so the number must belong to an object that is in the project
// and is a document at that moment.
core::Document& document(core::Project& project, int number)
{
    return *project.findAs<core::Document>(nid(number));
}

// The figures kept equal those of counting every document afresh, through every figure the
// panels show.
void expectRecount(const core::Project& project, const DocumentFigures& figures)
{
    const DocumentFigures fresh = DocumentFigures::of(project);
    EXPECT_EQ(figures.totals(), fresh.totals());
    // Each of these functions is called in two forms, one fed the kept totals and one given the
    // project, so a total that drifted shows up in the derived figures too.
    EXPECT_EQ(computeManuscriptStats(figures.totals()), computeManuscriptStats(project));
    EXPECT_EQ(manuscriptReadability(figures.totals()), manuscriptReadability(project));
    EXPECT_EQ(pointOfViewBalance(figures.totals()), pointOfViewBalance(project));
}

// Kept figures must give what counting everything afresh gives, after every kind of change
// a document's text can go through between two refreshes.
TEST(DocumentFiguresTest, KeptCountsFollowEveryChangeOfText)
{
    core::Project project;
    test::addDocument(project, 1, u"One"_s, u"The queen rode north. \"Halt!\" she said."_s);
    test::addDocument(project, 2, u"Two"_s, u"<!DOCTYPE html><p>Rain and silence.</p>"_s);
    test::addDocument(project, 3, u"Three"_s, u"Letters burned at the gate"_s)
        .setPointOfView(u"Mara"_s);
    // An object of another type shares the project and must not enter the figures.
    test::addEntity(project, 9, u"Not a document"_s);

    struct Step
    {
        const char* name;
        std::function<void(core::Project&)> change;
    };
    // The steps run on one project and build on each other, so their order matters: document 4
    // must be added before it can be taken out and changed, and document 3 can no longer be edited
    // as a document after the last step.
    const std::vector<Step> steps{
        {"nothing changed", [](core::Project&) {}},
        // Same length, other words: a check by size alone would keep the old counts.
        {"text of the same length",
         [](core::Project& p) { document(p, 3).setBody(u"Lettersburned at the gate!"_s); }},
        {"same text stored again",
         [](core::Project& p) { document(p, 3).setBody(document(p, 3).body()); }},
        {"emptied", [](core::Project& p) { document(p, 1).setBody(QString()); }},
        {"filled again",
         [](core::Project& p) { document(p, 1).setBody(u"“Run,” she whispered. Then: nothing."_s); }},
        {"document added",
         [](core::Project& p) { test::addDocument(p, 4, u"Four"_s, u"A river of stone."_s); }},
        {"document removed", [](core::Project& p) { p.takeObject(nid(2)); }},
        {"removed and added again under the same id with another text",
         [](core::Project& p) {
             // Taking the object hands over its ownership, so its text changes while it is outside
             // the project. It returns with the same id and the same address but other words, and
             // neither of those may be taken as proof that the old counts hold.
             auto taken = p.takeObject(nid(4));
             static_cast<core::Document&>(*taken).setBody(u"Broken crown, cold morning."_s);
             p.addObject(std::move(taken));
         }},
        {"a document becomes something else under the same id",
         [](core::Project& p) {
             // The returned owner is dropped, which destroys the document before an entity takes
             // over its id. The figures must drop the counts held for id 3, although an object
             // with that id still exists.
             p.takeObject(nid(3));
             test::addEntity(p, 3, u"Mara"_s);
         }},
    };

    // Starts empty, so the first step, which changes nothing, checks the initial count through
    // followAll.
    DocumentFigures figures;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(project);
        // No list of changes is passed, so followAll has to find added, altered and removed
        // documents itself.
        figures.followAll(project);
        expectRecount(project, figures);
        // The scene list built with the kept figures must match the one built from the project
        // alone.
        EXPECT_EQ(manuscriptScenes(project, figures), manuscriptScenes(project));
    }
}

// The running totals move by what each step changed (the objects its commands report),
// never by a count of everything; after every step they equal a fresh count.
TEST(DocumentFiguresTest, RunningTotalsEqualARecountAfterEveryStep)
{
    core::Project project;
    test::addDocument(project, 1, u"Part"_s, u"Book one."_s);
    test::addDocument(project, 2, u"Scene A"_s, u"\"Wait,\" said Mara. The gate held."_s)
        .setParentId(nid(1));
    test::addDocument(project, 3, u"Scene B"_s, u"<p>Ash fell on the road.</p>"_s)
        .setPointOfView(u"Tomas"_s);
    test::addDocument(project, 4, u"Notes"_s, u"Short."_s).setPointOfView(u"Mara"_s);
    test::addEntity(project, 9, u"Mara"_s);
    // The fixtures above bypass the stack, so they are not among its changes; the full count on
    // the next line takes them in. From then on the figures learn of changes through the stack.
    core::UndoStack stack;
    DocumentFigures figures = DocumentFigures::of(project);

    const auto push = [&stack](auto command) { stack.push(std::move(command)); };
    struct Step
    {
        const char* name;
        std::function<void(core::Project&)> change;
    };
    // Undo and redo act on whatever the earlier steps pushed, so moving or inserting a step
    // changes what later ones do. When two steps are undone near the end, those are the deletion
    // of document 2 and the move of scene 3, because the deletion of the part had already been
    // undone.
    const std::vector<Step> steps{
        {"text typed into a scene",
         [&](core::Project& p) {
             push(std::make_unique<core::SetDocumentBodyCommand>(
                 &document(p, 3), u"<p>Ash fell on the long road, and then rain.</p>"_s));
         }},
        {"undo", [&](core::Project&) { stack.undo(); }},
        {"redo", [&](core::Project&) { stack.redo(); }},
        // Same words, another length: the longest and shortest must follow both ways.
        {"a scene emptied",
         [&](core::Project& p) {
             push(std::make_unique<core::SetDocumentBodyCommand>(&document(p, 4), QString()));
         }},
        {"a document added",
         [&](core::Project& p) {
             // The document gets its text and point of view before the command takes ownership, so
             // the figures meet it complete, as one added object.
             auto added = std::make_unique<core::Document>(nid(5), core::DocumentKind::Prose,
                                                           u"Scene C"_s);
             added->setBody(u"“Run!” They ran and ran, far into the hills."_s);
             added->setPointOfView(u"Mara"_s);
             push(std::make_unique<core::AddObjectCommand>(&p, std::move(added)));
         }},
        {"the point of view changed",
         [&](core::Project& p) {
             // Scene 3 was the only one told by Tomas, so this change leaves that point of view
             // without scenes, and its entry in the balance must go as it would in a recount.
             push(std::make_unique<core::SetDocumentPointOfViewCommand>(&document(p, 3),
                                                                        u"Mara"_s));
         }},
        {"the last scene of a point of view loses it",
         [&](core::Project& p) {
             push(std::make_unique<core::SetDocumentPointOfViewCommand>(&document(p, 3),
                                                                        QString()));
         }},
        {"the status changed",
         [&](core::Project& p) {
             push(std::make_unique<core::SetDocumentStatusCommand>(&document(p, 2),
                                                                   u"Revised"_s));
         }},
        {"a scene moved under the part",
         [&](core::Project&) {
             // Only the place in the tree changes here, not the text, yet the list of scenes
             // compared after the step must still match.
             push(std::make_unique<core::MoveDocumentCommand>(&project, nid(3), nid(1), 0));
         }},
        {"the part deleted: its scenes leave the reading order, not the totals",
         [&](core::Project& p) { push(std::make_unique<core::RemoveObjectCommand>(&p, nid(1))); }},
        {"the deletion undone: back in the manuscript", [&](core::Project&) { stack.undo(); }},
        {"a document deleted",
         [&](core::Project& p) { push(std::make_unique<core::RemoveObjectCommand>(&p, nid(2))); }},
        {"two steps undone", [&](core::Project&) { stack.undo(); stack.undo(); }},
        {"two steps redone", [&](core::Project&) { stack.redo(); stack.redo(); }},
        {"an entity renamed, no document touched",
         [&](core::Project& p) {
             push(std::make_unique<core::SetEntityNameCommand>(p.findAs<core::Entity>(nid(9)),
                                                               u"Mara Vell"_s));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(project);
        // Only the reported ids reach the figures, so a command, undo or redo that failed to
        // report a counted document would show up as a difference in the recount.
        figures.follow(project, stack.changes());
        // Clearing must come after follow, which needs the list, and before the next step.
        // Otherwise old ids would be followed again and could hide a change that the next step did
        // not report.
        stack.clearChanges();
        expectRecount(project, figures);
        EXPECT_EQ(manuscriptScenes(project, figures), manuscriptScenes(project));
    }
}

// A project read anew holds every text in new buffers; the figures taken over from the
// earlier one still equal a recount once they looked at every document.
TEST(DocumentFiguresTest, ANewInstanceOfTheProjectIsFollowedWhole)
{
    core::Project before;
    test::addDocument(before, 1, u"One"_s, u"Rain on the roof."_s);
    test::addDocument(before, 2, u"Two"_s, u"Quiet."_s).setPointOfView(u"Ana"_s);
    DocumentFigures figures = DocumentFigures::of(before);
    core::Project after;
    // Between the two projects document 1 disappears, 2 keeps its id but has a longer text, and 3
    // is new, so one followAll must remove, recount and add.
    test::addDocument(after, 2, u"Two"_s, u"Quiet, then thunder."_s).setPointOfView(u"Ana"_s);
    test::addDocument(after, 3, u"Three"_s, u"Morning."_s);
    figures.followAll(after);
    expectRecount(after, figures);
}

// Counted over a snapshot, as a worker thread does, the figures equal those of the project,
// and a raised flag stops the count with nothing.
TEST(DocumentFiguresTest, ASnapshotCountsAsTheProject)
{
    core::Project project;
    test::addDocument(project, 1, u"One"_s, u"“Stay,” she said. He stayed."_s);
    test::addDocument(project, 2, u"Two"_s, u"<p>Cold stars.</p>"_s).setPointOfView(u"Ana"_s);
    // The snapshot is taken from the project first, and count then works from the snapshot alone,
    // without being given the project.
    const FigureSnapshot snapshot = DocumentFigures::snapshot(project);
    std::optional<DocumentFigures> counted = DocumentFigures::count(snapshot);
    // Guards the dereferences below, as count returns an empty optional when it is stopped.
    ASSERT_TRUE(counted);
    EXPECT_TRUE(counted->coversProject());
    expectRecount(project, *counted);

    // The flag is already raised before the count starts, so the outcome does not depend on
    // timing.
    const std::atomic_bool cancelled(true);
    EXPECT_FALSE(DocumentFigures::count(snapshot, &cancelled));
}

TEST(DocumentFiguresTest, ForgetsTheTextsOfDocumentsThatAreGone)
{
    core::Project project;
    test::addDocument(project, 1, u"One"_s, u"Kept while the figures know it."_s);
    DocumentFigures figures = DocumentFigures::of(project);
    auto taken = project.takeObject(nid(1));
    // The taken owner keeps the document alive outside the project, so its text can still be
    // examined after the figures let go of it.
    const auto& gone = static_cast<const core::Document&>(*taken);
    // The text buffer is implicitly shared, and isDetached is false while someone else holds a
    // reference to it. Here that is the figures' own copy, kept from the count.
    EXPECT_FALSE(gone.bodyUtf8().isDetached());
    // Id 1 is reported as changed but no longer found in the project, which must make the figures
    // release their copy. The document is then the sole holder, and isDetached turns true.
    figures.follow(project, std::vector<core::ContentId>{nid(1)});
    EXPECT_TRUE(gone.bodyUtf8().isDetached());
}

} // namespace
} // namespace ks::app
