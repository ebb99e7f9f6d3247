/*
 * Checks how a Scrivener project becomes a manuscript, from binder XML held in strings, through
 * project folders written to a temporary directory, to two sample projects on disk. The string
 * tests go through build(), which parses the binder and looks texts up by UUID in a map, so they
 * need no files. The folder tests call importScrivener(), which also has to find the binder file,
 * read the content and report what it left out or why it refused. In each imported manuscript the
 * root document comes first and stands for the project itself.
 */
#include "app/formats/scrivenerimport.h"

#include "importchecks.h"
#include "support/tempproject.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using Expected = test::ExpectedDocument;
using test::expectProse;

// A null title leaves the Title element out, while an empty one writes an empty element; the tests
// need both forms. Title and children go in unescaped, so they must already be valid XML. The four
// values are filled in by one arg() call, so a percent sign and digit inside a title is not
// replaced again.
QString item(const QString& uuid, const QString& type, const QString& title,
             const QString& children = {})
{
    const QString titleElement = title.isNull() ? QString() : "<Title>" + title + "</Title>";
    const QString childElement = children.isEmpty() ? QString() : "<Children>" + children
                                                                      + "</Children>";
    return QStringLiteral("<BinderItem UUID=\"%1\" Type=\"%2\">%3%4</BinderItem>")
        .arg(uuid, type, titleElement, childElement);
}

// The collection after the binder holds a BinderItem of its own, so each test that uses this
// helper also shows that items outside the Binder element are ignored.
QString binder(const QString& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ScrivenerProject><Binder>" + items
           + "</Binder><Collections><Collection><BinderItem UUID=\"c\" Type=\"Text\">"
             "<Title>Not in the binder</Title></BinderItem></Collection></Collections>"
             "</ScrivenerProject>";
}

// A UUID missing from the map yields an empty string, which stands for an item without text. The
// map is captured by reference, so the reader must not be kept beyond this call.
ImportedManuscript build(const QString& xml, const QMap<QString, QString>& texts = {})
{
    return buildScrivenerManuscript("Novel", parseScrivenerBinder(xml),
                                    [&texts](const QString& uuid) { return texts.value(uuid); });
}

TEST(ScrivenerImportTest, MirrorsTheBinder)
{
    struct Case
    {
        const char* name;
        QString xml;
        QMap<QString, QString> texts;
        std::vector<Expected> documents;
    };
    // R gets number 2 right after Q's 1, since the trash between them uses up no number. Media
    // items stay empty even though the map holds text for them, so their type decides and not the
    // lookup. In the cut-off case, section() drops everything from the closing Binder tag on,
    // which places the broken item inside the binder: A and A1 were complete and stay, while B,
    // cut inside its title, is dropped.
    const std::vector<Case> cases{
        {"depth-first order with sibling numbers",
         binder(item("a", "Folder", "A", item("a1", "Text", "A1") + item("a2", "Text", "A2"))
                + item("b", "Text", "B")),
         {{"a1", "{\\rtf1 One\\par Two}"}, {"b", "Bee"}},
         {{"Novel", -1, 0},
          {"A", 0, 0},
          {"A1", 1, 0, "One\nTwo"},
          {"A2", 1, 1},
          {"B", 0, 1, "Bee"}}},
        {"trash left out without using a number",
         binder(item("p", "Text", "P") + item("q", "Text", "Q")
                + item("t", "TrashFolder", "Trash", item("x", "Text", "Gone"))
                + item("r", "Text", "R")),
         {},
         {{"Novel", -1, 0}, {"P", 0, 0}, {"Q", 0, 1}, {"R", 0, 2}}},
        {"missing or empty titles",
         binder(item("a", "Text", QString()) + item("b", "Text", "")), {},
         {{"Novel", -1, 0}, {"Untitled", 0, 0}, {"Untitled", 0, 1}}},
        {"first non-empty title",
         binder("<BinderItem UUID=\"a\" Type=\"Text\"><Title></Title><Title>Second</Title>"
                "<Title>Third</Title></BinderItem>"),
         {},
         {{"Novel", -1, 0}, {"Second", 0, 0}}},
        {"media items get no body",
         binder(item("i", "Image", "Picture") + item("p", "PDF", "Paper")
                + item("o", "Other", "Data")),
         {{"i", "{\\rtf1 image}"}, {"p", "{\\rtf1 pdf}"}, {"o", "{\\rtf1 other}"}},
         {{"Novel", -1, 0}, {"Picture", 0, 0}, {"Paper", 0, 1}, {"Data", 0, 2}}},
        {"folders keep their own text",
         binder(item("d", "DraftFolder", "Draft", item("f", "Folder", "Part"))),
         {{"d", "{\\rtf1 Draft notes}"}, {"f", "{\\rtf1 Part opening}"}},
         {{"Novel", -1, 0}, {"Draft", 0, 0, "Draft notes"}, {"Part", 1, 0, "Part opening"}}},
        {"cut off inside the second item",
         binder(item("a", "Folder", "A", item("a1", "Text", "A1"))).section("</Binder>", 0, 0)
             + "<BinderItem UUID=\"b\" Type=\"Text\"><Title>B</Ti",
         {},
         {{"Novel", -1, 0}, {"A", 0, 0}, {"A1", 1, 0}}},
        {"no binder element",
         "<ScrivenerProject><BinderItem UUID=\"a\"><Title>X</Title></BinderItem>"
         "</ScrivenerProject>",
         {},
         {{"Novel", -1, 0}}},
        {"not XML", "plain words", {}, {{"Novel", -1, 0}}},
    };
    for (const Case& c : cases)
        expectProse(build(c.xml, c.texts), c.documents, c.name);

    const ImportedManuscript untitled = buildScrivenerManuscript("", {}, {});
    expectProse(untitled, {{"Imported Project", -1, 0}}, "empty project title");
}

TEST(ScrivenerImportTest, DeepBinderNestingIsBounded)
{
    QString xml = "<ScrivenerProject><Binder>";
    // One item per level, 50 levels past the limit, so exactly 50 must be counted as too deep.
    const int depth = int(kMaxImportNesting) + 50;
    for (int i = 0; i < depth; ++i)
        xml += QStringLiteral("<BinderItem UUID=\"u%1\" Type=\"Folder\"><Title>L%1</Title>"
                              "<Children>")
                   .arg(i);
    for (int i = 0; i < depth; ++i)
        xml += "</Children></BinderItem>";
    // This item follows the whole deep chain. It lands at the top level only if the parser also
    // consumes the end tags of the items it skips.
    xml += item("after", "Text", "After") + "</Binder></ScrivenerProject>";

    ScrivenerBinderOmissions omitted;
    const std::vector<ScrivenerBinderItem> items = parseScrivenerBinder(xml, &omitted);
    EXPECT_EQ(omitted.tooDeep, 50u);
    // The XML is well formed, and depth alone must not be reported as damage.
    EXPECT_EQ(omitted.damage, "");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.back().title, "After");
    std::size_t levels = 0;
    // Follows the first child down from the first item, counting each level until an item has no
    // children.
    for (const ScrivenerBinderItem* level = &items.front(); level;
         level = level->children.empty() ? nullptr : &level->children.front())
        ++levels;
    EXPECT_EQ(levels, kMaxImportNesting);
}

TEST(ScrivenerImportTest, SaysWhatTheBinderLeftOut)
{
    test::TempDir dir;
    QString deep;
    // With a limit of 256 levels, 300 nested items leave 300 - 256 = 44 out, and the import holds
    // 256 documents plus the root.
    for (int i = 0; i < 300; ++i)
        deep += QStringLiteral("<BinderItem UUID=\"d%1\" Type=\"Folder\"><Title>L%1</Title>"
                               "<Children>")
                    .arg(i);
    for (int i = 0; i < 300; ++i)
        deep += "</Children></BinderItem>";
    ASSERT_TRUE(dir.write("Deep.scriv/Deep.scrivx", binder(deep).toUtf8()));
    // Item A is complete, then the text ends inside item b. Something usable was read, so the
    // import keeps A and reports the damage as an omission.
    const QString cut = "<ScrivenerProject><Binder>" + item("a", "Text", "A")
                        + "<BinderItem UUID=\"b\">";
    ASSERT_TRUE(dir.write("Cut.scriv/Cut.scrivx", cut.toUtf8()));
    ASSERT_TRUE(dir.write("Broken.scriv/Broken.scrivx", "<ScrivenerProject><Binder><Binder"));

    const ImportedManuscript tooDeep = importScrivener(dir.filePath("Deep.scriv"));
    EXPECT_EQ(tooDeep.documents.size(), 1 + kMaxImportNesting);
    EXPECT_EQ(tooDeep.omissions,
              QStringList{"44 binder items nested deeper than 256 levels were left out."});

    const ImportedManuscript cutShort = importScrivener(dir.filePath("Cut.scriv"));
    expectProse(cutShort, {{"Cut", -1, 0}, {"A", 0, 0}}, "cut short");
    EXPECT_EQ(cutShort.omissions,
              QStringList{"The binder 'Cut.scrivx' is damaged (Premature end of document at "
                          "line 1); the items after that place were not imported."});

    // Here the text ends before a single item was read. That is a refusal with no documents at
    // all, not even the root that an undamaged but empty binder would give.
    const ImportedManuscript broken = importScrivener(dir.filePath("Broken.scriv"));
    EXPECT_TRUE(broken.documents.empty());
    EXPECT_EQ(broken.refusal,
              "its binder 'Broken.scrivx' is damaged (Premature end of document at line 1)");
}

TEST(ScrivenerImportTest, ReadsContentOnlyFromSafePathsInsideTheProject)
{
    test::TempDir dir;
    ASSERT_TRUE(dir.write("Project/Files/Data/AAA/content.rtf", "{\\rtf1 data}"));
    // The empty data file exists, so falling back to the Docs folder must depend on the content
    // and not on whether the file is there.
    ASSERT_TRUE(dir.write("Project/Files/Data/BBB/content.rtf", ""));
    ASSERT_TRUE(dir.write("Project/Files/Docs/BBB.rtf", "{\\rtf1 docs}"));
    ASSERT_TRUE(dir.write("Project/Files/Docs/CCC.rtf", "{\\rtf1 only docs}"));
    // Lies beside the project folder. From Files/Data the UUID ../../../secret climbs exactly to
    // this folder, so an empty result means the path was refused, not that the file was missing.
    ASSERT_TRUE(dir.write("secret/content.rtf", "{\\rtf1 outside}"));
    // A real file with text behind a name with two dots, so the empty result expected below can
    // only come from the rule on names.
    ASSERT_TRUE(dir.write("Project/Files/Data/x..y/content.rtf", "{\\rtf1 dots}"));
    // LINK has no forbidden character in its name; only resolving the link shows that the content
    // lies outside the project.
    ASSERT_TRUE(QFile::link(dir.filePath("secret"), dir.filePath("Project/Files/Data/LINK")));
    const QDir project(dir.filePath("Project"));

    struct Case
    {
        const char* name;
        QString uuid;
        QString rtf;
    };
    const std::vector<Case> cases{
        {"data file", "AAA", "{\\rtf1 data}"},
        {"empty data file falls back to docs", "BBB", "{\\rtf1 docs}"},
        {"docs only", "CCC", "{\\rtf1 only docs}"},
        {"missing", "DDD", ""},
        {"empty uuid", "", ""},
        {"parent traversal", "../../../secret", ""},
        {"two dots anywhere", "x..y", ""},
        {"slash", "AAA/../AAA", ""},
        {"backslash", "..\\secret", ""},
        {"colon", "C:AAA", ""},
        {"link out of the project", "LINK", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readScrivenerContent(project, c.uuid), c.rtf) << c.name;
}

TEST(ScrivenerImportTest, ImportsTheFirstBinderFileOfTheFolder)
{
    test::TempDir dir;
    // B is written before A, yet A must be imported: the file name decides, not the order of
    // creation. The root is then called A after the binder file, not Novel after the folder.
    ASSERT_TRUE(dir.write("Novel.scriv/B.scrivx", binder(item("b", "Text", "From B")).toUtf8()));
    ASSERT_TRUE(dir.write("Novel.scriv/A.scrivx", binder(item("a", "Text", "From A")).toUtf8()));
    ASSERT_TRUE(dir.write("Novel.scriv/Files/Data/a/content.rtf", "{\\rtf1 Alpha\\'e9}"));
    expectProse(importScrivener(dir.filePath("Novel.scriv")),
                {{"A", -1, 0}, {"From A", 0, 0, u"Alpha\u00E9"_qs}}, "two binder files");

    ASSERT_TRUE(dir.write("Empty.scriv/Files/version.txt", "23"));
    expectProse(importScrivener(dir.filePath("Empty.scriv")), {{"Empty", -1, 0}},
                "no binder file");
    // Without a binder file the folder name becomes the title. The trailing slash must be ignored
    // here, or that name would be empty.
    expectProse(importScrivener(dir.filePath("Missing.scriv/")), {{"Missing", -1, 0}},
                "no folder");
}

ImportedManuscript importScrivenerFixture(const QString& path)
{
    return importScrivener(test::fixturePath(path));
}

using test::findTitled;

TEST(ScrivenerImportTest, ImportsProjectsWrittenByScrivener)
{
    const ImportedManuscript workflow = importScrivenerFixture("scrivener/Workflow.scriv");
    // The root and the 30 binder items outside the trash.
    ASSERT_EQ(workflow.documents.size(), 31u);
    EXPECT_EQ(workflow.documents[0]->title(), "Workflow");
    EXPECT_EQ(workflow.documents[1]->title(), "Metadata");
    // Placeholders typed into the text, such as this one, must survive, whereas the style markers
    // checked further down are removed.
    EXPECT_TRUE(workflow.documents[1]->body().contains("title: \"<$projecttitle>\"\n"));
    EXPECT_EQ(workflow.documents[2]->title(), "Manuscript");
    const core::Document* abstract = findTitled(workflow, "Abstract");
    ASSERT_NE(abstract, nullptr);
    EXPECT_EQ(abstract->parentId(), workflow.documents[2]->id());
    EXPECT_EQ(abstract->sortIndex(), 0);
    EXPECT_TRUE(abstract->body().contains(u"L\u00F8rem ipsum dol\u00F8r sit amet"_qs));
    // A font name belongs to the RTF header, so finding it in the body would mean that the font
    // table had leaked into the text.
    EXPECT_FALSE(abstract->body().contains("Helvetica"));
    const core::Document* methods = findTitled(workflow, "Methods");
    const core::Document* recording = findTitled(workflow, "Data Recording");
    ASSERT_NE(methods, nullptr);
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->parentId(), methods->id());
    EXPECT_EQ(methods->sortIndex(), 2);
    // Research files whose data was left out still become documents.
    EXPECT_NE(findTitled(workflow, "RUNME"), nullptr);

    const ImportedManuscript leanpub =
        importScrivenerFixture("scrivener/LeanpubWithScrivener.scriv");
    ASSERT_EQ(leanpub.documents.size(), 87u);
    EXPECT_EQ(leanpub.documents[0]->title(), "LeanpubWithScrivener");
    EXPECT_EQ(leanpub.documents[1]->title(), "Draft");
    const core::Document* lists = findTitled(leanpub, "Lists");
    ASSERT_NE(lists, nullptr);
    EXPECT_TRUE(lists->body().startsWith("Simple lists can be written directly in Scrivener."));
    EXPECT_TRUE(lists->body().contains(u"\u201Cbullet\u201D list:"_qs));
    // An RTF control word of the list table; like the font name above, it must not turn up as
    // prose.
    EXPECT_FALSE(lists->body().contains("listtemplateid"));
    // Scrivener's style markers ("<$Scr_Cs::0>", "<!$Scr_Ps::1>") are no text.
    for (const auto& document : leanpub.documents)
        EXPECT_FALSE(document->body().contains("$Scr_")) << document->title().toStdString();
    const core::Document* structure = findTitled(leanpub, "Document structure");
    ASSERT_NE(structure, nullptr);
    EXPECT_TRUE(structure->body().contains("Each chapter should start with a Folder"))
        << structure->body().toStdString();
}

} // namespace
} // namespace ks::app
