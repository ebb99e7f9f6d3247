#include "app/formats/compile.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <gtest/gtest.h>

#include <memory>

namespace ks::app {
namespace {

using core::ContentId;
using core::Document;

Document* addDocument(core::Project& project, const QString& title, ContentId parent = {},
                      int sortIndex = 0, const QString& body = {})
{
    auto document = std::make_unique<Document>(ContentId::generate(), core::DocumentKind::Prose,
                                               title);
    document->setParentId(parent);
    document->setSortIndex(sortIndex);
    document->setBody(body);
    return static_cast<Document*>(project.addObject(std::move(document)));
}

// Book one (part), its chapters and a scene, a second part, and a codex entity.
struct Binder
{
    core::Project project;
    Document* partOne = nullptr;
    Document* chapterOne = nullptr;
    Document* scene = nullptr;
    Document* chapterTwo = nullptr;
    Document* partTwo = nullptr;
    ContentId entityId;

    Binder()
    {
        // Inserted out of order: the binder order comes from the sort indexes.
        partTwo = addDocument(project, "Part Two", {}, 1);
        partOne = addDocument(project, "Part One", {}, 0);
        chapterTwo = addDocument(project, "Chapter Two", partOne->id(), 1);
        chapterOne = addDocument(project, "Chapter One", partOne->id(), 0);
        scene = addDocument(project, "Scene", chapterOne->id(), 0);
        auto entity = std::make_unique<core::Entity>(ContentId::generate(), ContentId(), "Mara");
        entityId = entity->id();
        project.addObject(std::move(entity));
    }
};

using OutlineRows = std::vector<std::pair<int, QString>>;

OutlineRows outline(const std::vector<ManuscriptSection>& sections)
{
    OutlineRows result;
    for (const ManuscriptSection& section : sections)
        result.emplace_back(section.level, section.title);
    return result;
}

TEST(ManuscriptCompileTest, SelectsAndOrdersTheBinder)
{
    struct Case
    {
        const char* name;
        std::function<ManuscriptCompileOptions(Binder&)> options;
        OutlineRows expected;
    };
    const std::vector<Case> cases = {
        {"whole manuscript in reading order",
         [](Binder&) { return ManuscriptCompileOptions(); },
         {{1, "Part One"}, {2, "Chapter One"}, {3, "Scene"}, {2, "Chapter Two"}, {1, "Part Two"}}},
        {"a root starts at level 1 without its siblings or parent",
         [](Binder& b) {
             ManuscriptCompileOptions o;
             o.rootId = b.chapterOne->id();
             return o;
         },
         {{1, "Chapter One"}, {2, "Scene"}}},
        {"a root that is an entity gives nothing",
         [](Binder& b) {
             ManuscriptCompileOptions o;
             o.rootId = b.entityId;
             return o;
         },
         {}},
        {"a root that names nothing gives nothing",
         [](Binder&) {
             ManuscriptCompileOptions o;
             o.rootId = ContentId::generate();
             return o;
         },
         {}},
        {"a hidden document drops out with its visible descendants",
         [](Binder& b) {
             b.chapterOne->setVisibleTo({"GM"});
             ManuscriptCompileOptions o;
             o.audience = "Players";
             return o;
         },
         {{1, "Part One"}, {2, "Chapter Two"}, {1, "Part Two"}}},
        {"the audience it is visible to keeps it",
         [](Binder& b) {
             b.chapterOne->setVisibleTo({"GM"});
             ManuscriptCompileOptions o;
             o.audience = "GM";
             return o;
         },
         {{1, "Part One"}, {2, "Chapter One"}, {3, "Scene"}, {2, "Chapter Two"}, {1, "Part Two"}}},
        {"no audience filters nothing",
         [](Binder& b) {
             b.partOne->setVisibleTo({"GM"});
             return ManuscriptCompileOptions();
         },
         {{1, "Part One"}, {2, "Chapter One"}, {3, "Scene"}, {2, "Chapter Two"}, {1, "Part Two"}}},
        {"a parent cycle visits each document once",
         [](Binder& b) {
             b.partOne->setParentId(b.scene->id());
             ManuscriptCompileOptions o;
             o.rootId = b.partOne->id();
             return o;
         },
         {{1, "Part One"}, {2, "Chapter One"}, {3, "Scene"}, {2, "Chapter Two"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Binder binder;
        const ManuscriptCompileOptions options = c.options(binder);
        EXPECT_EQ(outline(collectManuscriptSections(binder.project, options)), c.expected);
    }
}

TEST(ManuscriptCompileTest, EmptyProjectGivesNothing)
{
    const core::Project project;
    const auto sections = collectManuscriptSections(project, {});
    EXPECT_TRUE(sections.empty());
    EXPECT_EQ(manuscriptText(sections), "");
}

TEST(ManuscriptCompileTest, BodyPipeline)
{
    Binder binder;
    Document* chapter = binder.chapterOne;
    chapter->setSynopsis("Mara arrives.");
    chapter->setFootnotes({{"b", "Second note", false}, {"a", "First note", false},
                           {"unused", "Never cited", false}});
    chapter->setBody("<p>She came[^a] home[^b].</p>\n\n![[Mara]]");
    binder.project.findAs<core::Entity>(binder.entityId)->setVisibleTo({"GM"});
    const auto stripParagraph = [](const QString& body) {
        QString text = body;
        return text.remove("<p>").remove("</p>");
    };

    struct Case
    {
        const char* name;
        QString audience;
        bool expandEmbeds;
        bool synopses;
        QString expectedBody;
        QString expectedSynopsis;
    };
    const QString notes = "\n\n[^a]: First note\n[^b]: Second note\n";
    const std::vector<Case> cases = {
        {"converted, footnotes appended, embed kept", "", false, true,
         "She came[^a] home[^b].\n\n![[Mara]]" + notes, "Mara arrives."},
        {"embed hidden from the audience is cut", "Players", false, false,
         "She came[^a] home[^b].\n\n\n[^a]: First note\n[^b]: Second note\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManuscriptCompileOptions options;
        options.rootId = chapter->id();
        options.audience = c.audience;
        options.expandEmbeds = c.expandEmbeds;
        options.includeSynopses = c.synopses;
        options.bodyToMarkdown = stripParagraph;
        const auto sections = collectManuscriptSections(binder.project, options);
        ASSERT_EQ(sections.size(), 2u);
        EXPECT_EQ(sections[0].body, c.expectedBody);
        EXPECT_EQ(sections[0].synopsis, c.expectedSynopsis);
        // A body without references is left as it is.
        EXPECT_EQ(sections[1].body, "");
    }

    ManuscriptCompileOptions expand;
    expand.rootId = chapter->id();
    expand.expandEmbeds = true;
    expand.bodyToMarkdown = stripParagraph;
    const QString expanded = collectManuscriptSections(binder.project, expand).front().body;
    EXPECT_FALSE(expanded.contains("![[Mara]]")) << expanded.toStdString();
    EXPECT_TRUE(expanded.contains("Mara")) << expanded.toStdString();
    EXPECT_TRUE(expanded.endsWith(notes)) << expanded.toStdString();
}

TEST(ManuscriptCompileTest, MarkdownText)
{
    struct Case
    {
        const char* name;
        std::vector<ManuscriptSection> sections;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"heading, quoted synopsis, trimmed body",
         {{1, "One", "First line\n\nThird line", "\n  Body text.  \n"}},
         "# One\n\n> First line\n> \n> Third line\n\nBody text.\n\n"},
        {"deep level clamped to six marks", {{9, "Deep", "", "x"}}, "###### Deep\n\nx\n\n"},
        {"level below one clamped to one", {{0, "Low", "", ""}}, "# Low\n\n"},
        {"empty title still gets a heading; blank body and synopsis add nothing",
         {{2, "", "   ", " \n\t "}, {1, "Next", "", "y"}},
         "## \n\n# Next\n\ny\n\n"},
        // Typed or pasted texts can carry them; no reader of the text wants them.
        {"control characters dropped; tab and line breaks kept, a form feed a space",
         {{1, "Ti\001tle", "syn\033opsis", "a\tb\014c\007d\r\ne\037"}},
         "# Title\n\n> synopsis\n\na\tb cd\r\ne\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manuscriptText(c.sections), c.expected);
    }
}

} // namespace
} // namespace ks::app
