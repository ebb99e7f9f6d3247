/*
 * Checks how files are sorted into kinds by their path and opening bytes, how a folder is listed,
 * and which question is prepared for a PDF. The classification and PDF tests are tables that need
 * no files on disk, while the folder test creates real files and links in temporary folders.
 */
#include "app/conversion/fileclassification.h"

#include "support/tempproject.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

TEST(ClassifyFile, DecidesByFirstMatchingRule)
{
    struct Case
    {
        const char* path;
        QByteArray head;
        FileKind expected;
    };
    const QByteArray threeTasks = "Plan\n- [ ] a\n- [X] b\nTODO c\n";
    const QByteArray twoTasks = "Plan\n- [ ] a\n- [x] b\n";
    // Several paths would fit more than one kind, so these rows fix which rule wins:
    // "timeline-tasks.md" is a chronology and not a task list, and "roadmap.jpg" is a map because
    // "map" appears inside the word.
    const std::vector<Case> cases = {
        {"scripts/pilot.fountain", {}, FileKind::Screenplay},
        {"scripts/pilot.FDX", {}, FileKind::Screenplay},
        {"books/story.pdf", {}, FileKind::Pdf},
        {"data/items.tsv", {}, FileKind::Table},
        {"refs/citations.bib", {}, FileKind::Bibliography},
        {"maps/kingdom.png", {}, FileKind::MapImage},
        {"art/roadmap.jpg", {}, FileKind::MapImage},
        {"art/portrait.png", {}, FileKind::Image},
        {"notes.odt", {}, FileKind::Other},
        {"data.json", {}, FileKind::Other},
        {"README", {}, FileKind::Other},
        {"lang/elvish lexicon.md", {}, FileKind::Lexicon},
        {"monsters/bestiary.txt", {}, FileKind::StatBlock},
        {"gm/encounter table.md", {}, FileKind::RandomTable},
        {"research/references.docx", {}, FileKind::Bibliography},
        {"lore/Timeline.md", {}, FileKind::Chronology},
        {"world/timeline-tasks.md", {}, FileKind::Chronology},
        {"todo/today.rtf", {}, FileKind::TaskList},
        {"plan.md", threeTasks, FileKind::TaskList},
        {"plan.md", twoTasks, FileKind::Notes},
        {"plan.md", {}, FileKind::Notes},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyFile(QString::fromUtf8(c.path), c.head), c.expected) << c.path;
}

TEST(ClassifyFolder, ListsVisibleFilesSortedAndSkipsDotPartsAndLinks)
{
    test::TempDir dir;
    test::TempDir outside;
    ASSERT_TRUE(outside.write("secret.md", "outside"));
    ASSERT_TRUE(dir.write("notes/b.md", "b"));
    ASSERT_TRUE(dir.write("a.csv", "x,y"));
    ASSERT_TRUE(dir.write("Z.md", "z"));
    ASSERT_TRUE(dir.write(".git/config", "x"));
    ASSERT_TRUE(dir.write("notes/.scratch.md", "x"));
    ASSERT_TRUE(dir.write(".obsidian/deep/file.md", "x"));
    // Both links lead out of the folder; following either of them would bring secret.md into the
    // list.
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath("linked")));
    ASSERT_TRUE(QFile::link(outside.filePath("secret.md"), dir.filePath("link.md")));

    const ClassifiedFolder folder = classifyFolder(dir.path());
    EXPECT_EQ(folder.root, QDir(dir.path()).absolutePath());
    QStringList paths;
    for (const auto& file : folder.files)
        paths.append(file.path);
    // Sorting goes by character code, so the capital Z comes before the small a.
    EXPECT_EQ(paths, (QStringList{"Z.md", "a.csv", "notes/b.md"}));
    ASSERT_EQ(folder.files.size(), 3u);
    EXPECT_EQ(folder.files[1].kind, FileKind::Table);
    EXPECT_EQ(folder.files[1].size, 3);
    EXPECT_FALSE(folder.truncated);

    // A folder that does not exist gives an empty root and no files.
    const ClassifiedFolder missing = classifyFolder(dir.filePath("nope"));
    EXPECT_TRUE(missing.root.isEmpty());
    EXPECT_TRUE(missing.files.empty());
}

TEST(PdfQuestion, RecommendsReferenceForLongOrReferenceNamedFiles)
{
    struct Case
    {
        const char* path;
        int pages;
        int recommended;
    };
    // Fifty pages are enough to recommend option 1, and ten are not. A file name such as
    // "Handbook" or "ATLAS" is enough whatever the length, even with a page count of -1.
    const std::vector<Case> cases = {
        {"books/long.pdf", 120, 1},
        {"books/Player Handbook.pdf", 10, 1},
        {"books/story.pdf", 10, 0},
        {"books/story.pdf", 50, 1},
        {"guide/story.pdf", 10, 0}, // folder names do not count
        {"broken ATLAS.pdf", -1, 1},
    };
    for (const auto& c : cases) {
        const ConversionQuestion question = makePdfQuestion(QString::fromUtf8(c.path), c.pages);
        EXPECT_EQ(question.recommended, c.recommended) << c.path;
        // The answer starts at -1, which is neither option's index; the recommendation is not
        // filled in as the answer.
        EXPECT_EQ(question.answer, -1);
        EXPECT_EQ(question.title, QString::fromUtf8(c.path));
        ASSERT_EQ(question.options.size(), 2);
    }
    EXPECT_TRUE(isReferenceAnswer(1));
    EXPECT_FALSE(isReferenceAnswer(0));
}

TEST(TitleFromFileName, UsesCompleteBaseName)
{
    EXPECT_EQ(titleFromFileName(QStringLiteral("maps/North Coast.old.png")),
              QStringLiteral("North Coast.old"));
    // Cutting at the last dot would leave nothing of this name, so it is kept whole.
    EXPECT_EQ(titleFromFileName(QStringLiteral("refs/.hidden")), QStringLiteral(".hidden"));
    EXPECT_EQ(sourceForPdf(QStringLiteral("a/ Rules .pdf")).title, QStringLiteral("Rules"));
}

} // namespace
} // namespace ks::app
