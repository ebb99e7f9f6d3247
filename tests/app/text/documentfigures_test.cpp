#include "app/text/documentfigures.h"

#include "app/text/manuscriptanalysis.h"
#include "app/text/readability.h"
#include "app/world/manuscriptstats.h"
#include "core/document.h"

#include "projectbuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;
using test::nid;

core::Document& document(core::Project& project, int number)
{
    return *project.findAs<core::Document>(nid(number));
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
    test::addEntity(project, 9, u"Not a document"_s);

    struct Step
    {
        const char* name;
        std::function<void(core::Project&)> change;
    };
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
             auto taken = p.takeObject(nid(4));
             static_cast<core::Document&>(*taken).setBody(u"Broken crown, cold morning."_s);
             p.addObject(std::move(taken));
         }},
        {"a document becomes something else under the same id",
         [](core::Project& p) {
             p.takeObject(nid(3));
             test::addEntity(p, 3, u"Mara"_s);
         }},
    };

    DocumentFigures figures;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(project);
        EXPECT_EQ(computeManuscriptStats(project, figures), computeManuscriptStats(project));
        EXPECT_EQ(manuscriptReadability(project, figures), manuscriptReadability(project));
        EXPECT_EQ(manuscriptScenes(project, figures), manuscriptScenes(project));
        EXPECT_EQ(pointOfViewBalance(project, figures), pointOfViewBalance(project));
    }
}

TEST(DocumentFiguresTest, ForgetsTheTextsOfDocumentsThatAreGone)
{
    core::Project project;
    test::addDocument(project, 1, u"One"_s, u"Kept while the figures know it."_s);
    DocumentFigures figures;
    figures.counts(document(project, 1));
    auto taken = project.takeObject(nid(1));
    const auto& gone = static_cast<const core::Document&>(*taken);
    EXPECT_FALSE(gone.bodyUtf8().isDetached());
    figures.prune(project, 0);
    EXPECT_TRUE(gone.bodyUtf8().isDetached());
}

} // namespace
} // namespace ks::app
