/*
 * Exercises the step that turns a conversion proposal into one undoable command and a report. All
 * tests but the last set up a project and a proposal, send both through the apply helper, which
 * builds the command and pushes it onto an undo stack, and then compare the project and the report
 * with what is expected. Files are written to temporary folders first, because proposals name them
 * by relative path. The lookup helpers hand out plain pointers to objects the project owns, so the
 * project has to outlive them.
 */
#include "app/conversion/conversionapply.h"

#include "app/storage/zipwriter.h"
#include "app/world/worlddate.h"
#include "core/codexcommands.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/language.h"
#include "core/map.h"
#include "core/media.h"
#include "core/project.h"
#include "core/randomtable.h"
#include "core/source.h"
#include "core/spreadsheet.h"
#include "core/statblock.h"
#include "core/task.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "core/undostack.h"
#include "support/tempproject.h"

#include <QDir>

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using core::ContentId;

// Goes through the project's ids in the order ids() gives them and keeps those that findAs
// resolves to T, so objects of other types drop out. The project still owns what the pointers
// refer to.
template <typename T>
std::vector<T*> objectsOf(core::Project& project)
{
    std::vector<T*> result;
    for (const ContentId& id : project.ids())
        if (T* object = project.findAs<T>(id))
            result.push_back(object);
    return result;
}

// Returns the first object of type T whose name matches exactly, letter case included, or null.
// The branch is chosen at compile time, because the types expose their names through different
// accessors and only the one that fits T may be compiled.
template <typename T>
T* byName(core::Project& project, const QString& name)
{
    for (T* object : objectsOf<T>(project)) {
        if constexpr (std::is_same_v<T, core::Entity>) {
            if (object->name() == name)
                return object;
        } else if constexpr (std::is_same_v<T, core::Language>) {
            if (object->definition().name == name)
                return object;
        } else if (object->title() == name) {
            return object;
        }
    }
    return nullptr;
}

// Parses the text with the project's own calendar, so the tests need no hard-coded minute counts.
// An unreadable text fails the test but does not stop it, which is why a fallback of 0 is still
// returned.
std::int64_t minute(const core::Project& project, const QString& text)
{
    const auto date = parseWorldDate(project.calendar(), text);
    EXPECT_TRUE(date.has_value()) << text.toStdString();
    return date ? project.calendar().toMinute(*date) : 0;
}

// Applies the proposal the way the main window does: build, then push at once.
struct Applied
{
    ConversionApplyReport report;
    // Owns the pushed command after apply has returned, so a test can still undo it.
    std::unique_ptr<core::UndoStack> stack = std::make_unique<core::UndoStack>();
};

// Relative file names are looked up in sourceFolder, and media are copied into projectFolder; both
// may stay empty when a proposal names no files. The label handed in must come back as the
// command's description.
Applied apply(core::Project& project, const ConversionProposal& proposal,
              const QString& sourceFolder = {}, const QString& projectFolder = {})
{
    Applied applied;
    auto command = applyConversionProposal(
        project, proposal, {sourceFolder, projectFolder, "GM", "Convert folder with AI"},
        applied.report);
    EXPECT_EQ(command->description(), QStringLiteral("Convert folder with AI"));
    applied.stack->push(std::move(command));
    return applied;
}

TEST(ApplyConversion, CodexEntitiesCategoriesFieldsAndDetails)
{
    core::Project project;
    const ContentId people = ContentId::generate();
    core::Category category(people, QStringLiteral("People"));
    category.addField(core::FieldDefinition("eye", "Eye colour", core::FieldType::Text));
    category.addField(core::FieldDefinition("age", "Age", core::FieldType::Number));
    project.taxonomy().addCategory(category);
    // Stored with a small k and a trailing space, yet the proposed "Kael" must still count as a
    // duplicate of it.
    auto kael = std::make_unique<core::Entity>(ContentId::generate(), people, "kael ");
    auto* jonn = static_cast<core::Entity*>(project.addObject(
        std::make_unique<core::Entity>(ContentId::generate(), people, "Jonn")));
    project.addObject(std::move(kael));
    auto aliased = std::make_unique<core::Entity>(ContentId::generate(), people, "Someone");
    // An alias does not reserve a name: the proposed "Ash" still becomes an entity of its own.
    aliased->setAliases({"Ash"});
    project.addObject(std::move(aliased));

    ConversionProposal proposal;
    // Five proposals give four new entities, since Kael is a duplicate. Characters is created once
    // and shared by Mara and Tam, the blank category of Ash falls back to Imported, and "people"
    // finds the existing People, which makes two new categories.
    proposal.entities = {
        {"Mara", "Characters", " A smuggler. ", {"Red"}, {{"Home", "Evermere"}}},
        {"Tam", "Characters", "", {}, {}},
        {"Kael", "Characters", "", {}, {}},
        {"Ash", "  ", "", {}, {}},
        {"Iris", "people", "", {}, {{"Eye Colour", "green"}, {"age", "31"}}},
    };
    // Details find their entity without regard to letter case, whether it was just proposed or was
    // in the project before. An unusable value costs only itself: Mara keeps her birth date
    // although her death date cannot be read.
    proposal.entityDetails = {
        {"mara", {{"Mentor", "Jonn"}, {"Rival", "Nobody"}}, "1203", "someday",
         {{"Rank", "1210", "Captain"}, {"Rank", "never", "Admiral"}}},
        {"Ghost", {{"Ally", "Mara"}}, "1", "", {}},
        {"Jonn", {{"Ward", "Tam"}}, "", "", {}},
    };
    Applied applied = apply(project, proposal);
    const ConversionApplyReport& report = applied.report;

    EXPECT_EQ(report.categories, 2); // Characters and Imported
    EXPECT_EQ(report.entities, 4);
    // The order counts as well: problems with the entities come first, then those with their
    // details in the order the proposal lists them.
    EXPECT_EQ(report.skipped,
              (QStringList{
                  "Entity 'Kael' already exists; the proposal was skipped.",
                  "Field 'age' already exists with a different type; a proposed value for it "
                  "was skipped.",
                  "Reference 'Rival' -> 'Nobody' was skipped (no such entity).",
                  "'Mara': death date 'someday' was not understood and was skipped.",
                  "'Mara': timed value 'Rank' at 'never' was not understood and was skipped.",
                  "Details for unknown entity 'Ghost' were skipped.",
              }));

    core::Entity* mara = byName<core::Entity>(project, "Mara");
    ASSERT_NE(mara, nullptr);
    EXPECT_EQ(mara->value("summary"), QStringLiteral("A smuggler."));
    EXPECT_EQ(mara->value("home"), QStringLiteral("Evermere"));
    EXPECT_EQ(mara->aliases(), (std::set<QString>{"Red"}));
    // A reference is stored as the target's id in text form, not as the name the proposal used.
    EXPECT_EQ(mara->value("mentor"), jonn->id().toString());
    EXPECT_EQ(mara->birthInstant(), minute(project, "1203"));
    EXPECT_FALSE(mara->deathInstant().has_value());
    // Of the two proposed Rank values, only the one with a readable date is kept.
    ASSERT_EQ(mara->timedValues().size(), 1u);
    EXPECT_EQ(mara->timedValues()[0].fieldKey, QStringLiteral("rank"));

    const core::Category* characters =
        project.taxonomy().find(mara->categoryId());
    ASSERT_NE(characters, nullptr);
    EXPECT_EQ(characters->name(), QStringLiteral("Characters"));
    ASSERT_GE(characters->fields().size(), 3u);
    EXPECT_EQ(characters->fields()[0].key(), QStringLiteral("summary"));
    EXPECT_EQ(characters->fields()[0].label(), QStringLiteral("Summary"));
    ASSERT_NE(characters->field(u"mentor"), nullptr);
    EXPECT_EQ(characters->field(u"mentor")->type(), core::FieldType::Reference);

    // Jonn's reference to an entity proposed in the same call resolves.
    EXPECT_EQ(jonn->value("ward"), byName<core::Entity>(project, "Tam")->id().toString());

    core::Entity* iris = byName<core::Entity>(project, "Iris");
    ASSERT_NE(iris, nullptr);
    EXPECT_EQ(iris->categoryId(), people);
    // "Eye Colour" matches the label of the field with the key "eye", ignoring case, so the value
    // lands under that key and no second field is made.
    EXPECT_EQ(iris->value("eye"), QStringLiteral("green"));
    // The proposal brings 31 as text, while the existing field is of type Number; the value is
    // dropped even though it looks like a number.
    EXPECT_FALSE(iris->hasValue("age"));
    // Only the reference from Jonn added a field to the existing category.
    EXPECT_EQ(project.taxonomy().find(people)->fields().size(), 3u);

    core::Entity* ash = byName<core::Entity>(project, "Ash");
    ASSERT_NE(ash, nullptr);
    EXPECT_EQ(project.taxonomy().find(ash->categoryId())->name(), QStringLiteral("Imported"));

    // A single undo takes back the whole proposal: the four new entities leave the three earlier
    // ones behind, both new categories go, and the value set on the existing Jonn is removed.
    applied.stack->undo();
    EXPECT_EQ(objectsOf<core::Entity>(project).size(), 3u);
    EXPECT_EQ(project.taxonomy().ids().size(), 1u);
    EXPECT_FALSE(jonn->hasValue("ward"));
}

TEST(ApplyConversion, DocumentsNotesScreenplaysAndGameMasterFiles)
{
    test::TempDir dir;
    // The two *** breaks split this text into three scenes, which makes four documents together
    // with their parent.
    ASSERT_TRUE(dir.write("lore/secrets.md", "One.\n\n***\n\nTwo.\n\n***\n\nThree."));
    ASSERT_TRUE(dir.write("story.md", "Plain story."));
    ASSERT_TRUE(dir.write("blank.txt", "  \n"));
    ASSERT_TRUE(dir.write("Pilot.fountain", "INT. HOUSE - DAY\n\nMara waits."));
    ASSERT_TRUE(dir.write("gm.fountain", "EXT. SEA - NIGHT"));
    ASSERT_TRUE(dir.write("misc.json", "{\"a\": 1}"));
    ASSERT_TRUE(dir.write("empty.odt", " "));

    core::Project project;
    ConversionProposal proposal;
    // A path that leads out of the source folder is reported in the same words as a blank file,
    // and the remaining files are still imported.
    proposal.documentFiles = {"lore/secrets.md", "story.md", "blank.txt", "../outside.md"};
    proposal.pdfTexts = {{"scan.pdf", "From the PDF."}};
    proposal.screenplayFiles = {"Pilot.fountain", "gm.fountain"};
    proposal.noteFiles = {"misc.json", "empty.odt"};
    // Paths are matched after trimming and without regard to letter case, so " Lore/Secrets.md "
    // finds lore/secrets.md. The second member of a row may be empty.
    proposal.gmOnlyFiles = {{" Lore/Secrets.md ", "spoilers"}, {"gm.fountain", ""},
                            {"MISC.json", ""}};
    Applied applied = apply(project, proposal, dir.path());
    const ConversionApplyReport& report = applied.report;

    EXPECT_EQ(project.audiences(), std::vector<QString>{"GM"});
    // secrets: parent and three scenes; story; pdf; two screenplays; one note.
    EXPECT_EQ(report.documents, 9);
    // The four documents from secrets.md and the misc note make five. The screenplay gm.fountain
    // is listed too, but it keeps an empty audience and is not counted.
    EXPECT_EQ(report.gmRestricted, 5);
    EXPECT_EQ(report.skipped,
              (QStringList{"'blank.txt' could not be read; the document import was skipped.",
                           "'../outside.md' could not be read; the document import was skipped.",
                           "'empty.odt' has no readable text; it was not imported as a note."}));
    // Counts again from the documents themselves, so the figure in the report is checked against
    // what the project really holds.
    int restricted = 0;
    for (core::Document* document : objectsOf<core::Document>(project))
        restricted += document->visibleTo() == std::set<QString>{"GM"} ? 1 : 0;
    EXPECT_EQ(restricted, 5);
    core::Document* pilot = byName<core::Document>(project, "Pilot");
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(pilot->kind(), core::DocumentKind::Screenplay);
    EXPECT_TRUE(byName<core::Document>(project, "gm")->visibleTo().empty());
    EXPECT_EQ(byName<core::Document>(project, "misc")->kind(), core::DocumentKind::Note);

    // An audience that exists in another letter case is not added again.
    core::Project withAudience;
    withAudience.setAudiences({"gm"});
    Applied again = apply(withAudience, proposal, dir.path());
    EXPECT_EQ(withAudience.audiences(), std::vector<QString>{"gm"});
}

TEST(ApplyConversion, FilesTheImportersRefuseOrCutShortAreReported)
{
    test::TempDir dir;
    // The first paragraph is complete and the second breaks off inside a run, so "Kept" can be
    // read before the XML ends too early.
    const QByteArray cutWord = "<w:document xmlns:w=\"urn:w\"><w:body><w:p><w:r><w:t>Kept"
                               "</w:t></w:r></w:p><w:p><w:r>";
    ASSERT_TRUE(dir.write("fake.docx", "Not a Word document."));
    // A .docx file is a ZIP archive with its text in word/document.xml. Here the archive is intact
    // and only the XML is damaged, so the import gets further than with fake.docx, which already
    // fails as an archive.
    ASSERT_TRUE(dir.write("cut.docx", *writeZip({{"word/document.xml", cutWord}})));
    ASSERT_TRUE(dir.write("notes/fake.docx", "Not one either."));
    // Entities that expand a hundredfold per level: the XML reader stops, and nothing of the
    // script is left.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY e0 \"ha\">";
    // Each entity holds a hundred references to the one before it: e1 stands for 100 copies of
    // "ha", e2 for 10,000, and e9 for 100 to the ninth power, or 10 to the 18th. The file itself
    // stays at a few kilobytes; only expanding it would be huge.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY e%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&e%1;").arg(i - 1).repeated(100))
                      .toUtf8();
    laughs += "]>\n<FinalDraft><Content><Paragraph Type=\"Action\"><Text>&e9;</Text>"
              "</Paragraph></Content></FinalDraft>";
    ASSERT_TRUE(dir.write("laughs.fdx", laughs));
    // One whole paragraph comes before the cut, so this script is imported in part, unlike the one
    // above.
    ASSERT_TRUE(dir.write("cut.fdx", "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>Mara "
                                     "waits.</Text></Paragraph><Paragraph Type=\"Action\"><Text>"));

    core::Project project;
    ConversionProposal proposal;
    proposal.documentFiles = {"fake.docx", "cut.docx"};
    proposal.screenplayFiles = {"laughs.fdx", "cut.fdx"};
    proposal.noteFiles = {"notes/fake.docx"};
    Applied applied = apply(project, proposal, dir.path());

    // Only what was read came in: the Word document up to its damage and the script cut short.
    EXPECT_EQ(applied.report.documents, 2);
    ASSERT_NE(byName<core::Document>(project, "cut"), nullptr);
    // Both partial imports are titled "cut", and a lookup by name finds only the first, so the
    // total is checked as well.
    EXPECT_EQ(objectsOf<core::Document>(project).size(), 2u);
    // Files that gave nothing are worded as "Could not import", while the two cut ones are named
    // as damaged. A partial import therefore appears here and also counts among the documents.
    EXPECT_EQ(applied.report.skipped,
              (QStringList{
                  "Could not import 'fake.docx': it is not a Word document (it is no ZIP "
                  "archive).",
                  "'cut.docx': The Word document's text is damaged (Premature end of document "
                  "at line 1); what came after that place was not imported.",
                  "Could not import 'laughs.fdx': it is not a readable Final Draft script "
                  "(Entity expands to more characters than the entity expansion limit at line "
                  "3).",
                  "The Final Draft script 'cut.fdx' is damaged (Premature end of document at "
                  "line 1); what came after that place was not imported.",
                  "Could not import 'notes/fake.docx': it is not a Word document (it is no ZIP "
                  "archive)."}));
}

TEST(ApplyConversion, MediaMapsGalleriesAndSources)
{
    test::TempDir source;
    test::TempDir projectDir;
    ASSERT_TRUE(source.write("a/cover.png", "png1"));
    // This file shares its name with a/cover.png. Its copy must become cover-1.png in the
    // project's assets folder instead of replacing the first one.
    ASSERT_TRUE(source.write("b/cover.png", "png2"));
    ASSERT_TRUE(source.write("maps/world.png", "png3"));
    ASSERT_TRUE(source.write("sounds/theme.mp3", "mp3"));
    ASSERT_TRUE(source.write("refs/the atlas.PDF", "pdf"));

    core::Project project;
    auto* mara = static_cast<core::Entity*>(project.addObject(
        std::make_unique<core::Entity>(ContentId::generate(), ContentId(), "Mara")));
    // No object has this id; it only marks where earlier gallery entries end up among the new
    // ones.
    const ContentId earlier = ContentId::generate();
    mara->setGallery({earlier});

    ConversionProposal proposal;
    proposal.assetFiles = {"a/cover.png", "b/cover.png", "maps/world.png", "sounds/theme.mp3",
                           "refs/the atlas.PDF", "missing.png", "../escape.png"};
    // The flag decides the end of the gallery: with true, Portrait goes before the earlier entry,
    // and with false, cover goes after it. The row with a name in its last member turns its image
    // into a map. The row for missing.png adds no message of its own, because the failed import is
    // already reported.
    proposal.imagePlacements = {
        {"A/COVER.png", "mara", false, "", ""},
        {"b/cover.png", "Mara", true, "Portrait", ""},
        {"maps/world.png", "", false, "", "World Map"},
        {"missing.png", "Mara", true, "", ""},
    };
    proposal.sources = {{"The Atlas", "Ann", "1987", ""}, {"Other", "", "", ""}};
    Applied applied = apply(project, proposal, source.path(), projectDir.path());
    const ConversionApplyReport& report = applied.report;

    // Five of the seven assets can be imported: world.png becomes the map, the PDF is attached to
    // a source, and the two covers and the sound become media.
    EXPECT_EQ(report.maps, 1);
    EXPECT_EQ(report.media, 3);
    EXPECT_EQ(report.sources, 2);
    ASSERT_EQ(report.skipped.size(), 2);
    // Only the beginning is compared; the reason that follows is left open.
    EXPECT_TRUE(report.skipped[0].startsWith("'missing.png' could not be imported: "));
    EXPECT_EQ(report.skipped[1], QStringLiteral("'../escape.png' could not be imported: The file "
                                                "lies outside the converted folder."));

    core::Map* map = byName<core::Map>(project, "World Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->imageAssetPath(), QStringLiteral("assets/world.png"));
    std::map<QString, core::Media*> media;
    for (core::Media* item : objectsOf<core::Media>(project))
        media[item->assetPath()] = item;
    ASSERT_EQ(media.size(), 3u);
    // operator[] on a std::map inserts a null pointer for a key it lacks, so these two paths are
    // asserted before their captions are read.
    ASSERT_TRUE(media.contains("assets/cover.png"));
    ASSERT_TRUE(media.contains("assets/cover-1.png"));
    // No caption was proposed for this image, so it takes the file name without its extension.
    EXPECT_EQ(media["assets/cover.png"]->caption(), QStringLiteral("cover"));
    EXPECT_EQ(media["assets/cover-1.png"]->caption(), QStringLiteral("Portrait"));
    EXPECT_EQ(media["assets/theme.mp3"]->mediaKind(), core::MediaKind::Audio);
    EXPECT_EQ(mara->gallery(), (std::vector<ContentId>{media["assets/cover-1.png"]->id(), earlier,
                                                       media["assets/cover.png"]->id()}));
    core::Source* atlas = byName<core::Source>(project, "The Atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->sourceType(), core::SourceType::Book);
    // The file "the atlas.PDF" was joined to the source "The Atlas" by its base name, ignoring
    // letter case. The proposed year is stored under "issued".
    EXPECT_EQ(atlas->fields(), (std::map<QString, QString>{{"author", "Ann"},
                                                           {"file", "assets/the atlas.PDF"},
                                                           {"issued", "1987"}}));
    // Empty values in a proposal leave no empty fields behind.
    EXPECT_TRUE(byName<core::Source>(project, "Other")->fields().empty());

    // Without a project folder nothing is copied; sources are still created.
    core::Project unsaved;
    Applied noFolder = apply(unsaved, proposal, source.path(), QString());
    // One message stands for all the assets here, instead of one for each file.
    EXPECT_EQ(noFolder.report.skipped,
              QStringList{"The project has no folder yet, so media/asset imports were skipped."});
    EXPECT_EQ(noFolder.report.sources, 2);
    EXPECT_EQ(noFolder.report.media, 0);
}

TEST(ApplyConversion, TimelineEventsErasAndCalendarHint)
{
    core::Project project;
    // The proposed era " dawn " counts as this one once trimmed and compared without letter case.
    // It is passed over without an entry in the skipped list, and this era stays.
    project.setTimelineEras({{"Dawn", 0, 10, ""}});
    auto* mara = static_cast<core::Entity*>(project.addObject(
        std::make_unique<core::Entity>(ContentId::generate(), ContentId(), "Mara")));
    auto* port = static_cast<core::Entity*>(project.addObject(
        std::make_unique<core::Entity>(ContentId::generate(), ContentId(), "Port")));

    ConversionProposal proposal;
    // Siege runs from the start of 1203 to 01:30, which gives 90 minutes. Backwards ends before it
    // starts, so it is kept with a duration of 0 instead of a negative one. Only the event without
    // a readable start is dropped, leaving two.
    proposal.timelineEvents = {
        {"Siege", "1203", "1203 01:30", "Long.", {"Mara", "Ghost", "port"}, "PORT"},
        {"Backwards", "1203", "1100", "", {}, ""},
        {"Unreadable", "sometime", "", "", {}, ""},
    };
    proposal.eras = {{" dawn ", "1", "2"}, {"Age", "1100", "1200"}, {"Open", "1300", ""}};
    proposal.calendarHint = "Own months.";
    Applied applied = apply(project, proposal);
    const ConversionApplyReport& report = applied.report;

    EXPECT_EQ(report.timelines, 1);
    EXPECT_EQ(report.events, 2);
    EXPECT_EQ(report.eras, 1);
    EXPECT_EQ(report.skipped,
              (QStringList{
                  "Event 'Unreadable': date 'sometime' was not understood, so the event was "
                  "skipped.",
                  "Era 'Open': its dates were not understood, so it was skipped.",
                  "The notes mention a calendar ('Own months.'); it was NOT applied "
                  "automatically -- review Edit Calendar if the world uses one."}));
    // The proposal names no timeline, so its events share a new one with this title.
    core::Timeline* timeline = byName<core::Timeline>(project, "Imported Timeline");
    ASSERT_NE(timeline, nullptr);
    core::TimelineEvent* siege = byName<core::TimelineEvent>(project, "Siege");
    ASSERT_NE(siege, nullptr);
    EXPECT_EQ(siege->timelineId(), timeline->id());
    EXPECT_EQ(siege->startMinute(), minute(project, "1203"));
    EXPECT_EQ(siege->durationMinutes(), 90);
    // Participants keep the order of the proposal. "port" is found despite its small letter, while
    // "Ghost" matches no entity and drops out without a message.
    EXPECT_EQ(siege->participants(), (std::vector<ContentId>{mara->id(), port->id()}));
    EXPECT_EQ(siege->locationId(), port->id());
    EXPECT_EQ(byName<core::TimelineEvent>(project, "Backwards")->durationMinutes(), 0);
    ASSERT_EQ(project.timelineEras().size(), 2u);
    EXPECT_EQ(project.timelineEras()[1].name, QStringLiteral("Age"));

    // Eras alone create no timeline; a hint alone reports nothing.
    core::Project empty;
    ConversionProposal erasOnly;
    erasOnly.eras = {{"Age", "1100", "1200"}};
    EXPECT_EQ(apply(empty, erasOnly).report.timelines, 0);
    ConversionProposal hintOnly;
    hintOnly.calendarHint = "x";
    EXPECT_TRUE(apply(empty, hintOnly).report.skipped.isEmpty());
}

TEST(ApplyConversion, SpreadsheetsTasksAndPlotThreads)
{
    test::TempDir dir;
    // This file and the next share the base name "data", which becomes the title of both sheets;
    // neither may replace the other. The capital extension must still be recognised.
    ASSERT_TRUE(dir.write("data.TSV", "a\tb\n1\t2\n"));
    ASSERT_TRUE(dir.write("data.csv", "a,b,c\n"));
    ASSERT_TRUE(dir.write("empty.csv", ""));
    core::Project project;
    project.setPlotThreads({{"1", "A", "", "", {}}, {"2", "B", "", "", {}}, {"3", "C", "", "", {}}});

    ConversionProposal proposal;
    // The headers become row 0, so two data rows give a sheet of three rows, and a table without
    // data still gives a sheet of one row.
    proposal.tables = {{"Gear", {"A", "B", "C"}, {{"1", "", "3"}, {"4", "5", "6"}}},
                       {"Headers only", {"X"}, {}}};
    proposal.tableFiles = {"data.TSV", "data.csv", "empty.csv"};
    // 30 February does not exist, so that task loses its due date but is still created, and both
    // tasks count.
    proposal.tasks = {{"Bad", false, "2024-02-30"}, {"Good", true, "2024-03-01"}};
    proposal.plotThreads = {{"Revenge", "arc"}, {"Escape", ""}};
    Applied applied = apply(project, proposal, dir.path());
    const ConversionApplyReport& report = applied.report;

    // Two tables and two readable files make four; the empty file adds nothing.
    EXPECT_EQ(report.spreadsheets, 4);
    EXPECT_EQ(report.tasks, 2);
    EXPECT_EQ(report.plotThreads, 2);
    EXPECT_EQ(report.skipped,
              (QStringList{"'empty.csv' could not be read; the spreadsheet import was skipped.",
                           "Task 'Bad': due date '2024-02-30' was not understood and was left "
                           "unset."}));
    core::Spreadsheet* gear = byName<core::Spreadsheet>(project, "Gear");
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->rowCount(), 3u);
    EXPECT_EQ(gear->columnCount(), 3u);
    EXPECT_EQ(gear->cellText(0, 2), QStringLiteral("C"));
    EXPECT_EQ(gear->cellText(1, 2), QStringLiteral("3"));
    EXPECT_EQ(gear->cellText(2, 1), QStringLiteral("5"));
    EXPECT_EQ(byName<core::Spreadsheet>(project, "Headers only")->rowCount(), 1u);
    std::vector<core::Spreadsheet*> data;
    for (core::Spreadsheet* sheet : objectsOf<core::Spreadsheet>(project))
        if (sheet->title() == QLatin1String("data"))
            data.push_back(sheet);
    ASSERT_EQ(data.size(), 2u);
    // With equal titles, the sheets are told apart by their width: two columns for the
    // tab-separated file, three for the other. Had the first been split at commas, it would have
    // one column and fail the second comparison.
    for (core::Spreadsheet* sheet : data)
        EXPECT_TRUE(sheet->columnCount() == 2u ? sheet->cellText(1, 1) == "2"
                                               : sheet->cellText(0, 2) == "c");
    EXPECT_FALSE(byName<core::Task>(project, "Bad")->dueDate().isValid());
    EXPECT_EQ(byName<core::Task>(project, "Good")->dueDate(), QDate(2024, 3, 1));
    EXPECT_TRUE(byName<core::Task>(project, "Good")->isDone());
    // New threads are appended, so the three earlier ones keep their places and the new ones sit
    // at indexes 3 and 4.
    ASSERT_EQ(project.plotThreads().size(), 5u);
    EXPECT_EQ(project.plotThreads()[3].color, QStringLiteral("#76b7b2"));
    EXPECT_EQ(project.plotThreads()[4].color, QStringLiteral("#59a14f"));
    // QUuid::fromString returns a null id for text it cannot parse, so this proves that the new
    // thread has a well-formed id.
    EXPECT_FALSE(QUuid::fromString(project.plotThreads()[3].id).isNull());
}

TEST(ApplyConversion, GameToolsLanguagesStatBlocksAndTables)
{
    core::Project project;
    auto* elvish = static_cast<core::Language*>(project.addObject(
        std::make_unique<core::Language>(ContentId::generate(), "Elvish")));
    elvish->setLexicon({{"Mae", "good", "", ""}});

    ConversionProposal proposal;
    // A record without a language name takes it from its file, here "Old Tongue". Names and words
    // are compared without letter case, so " elvish " extends the existing language, and "mae"
    // neither repeats "Mae" nor changes its gloss. The fourth record adds "mi" to the language
    // that the first one creates in the same call. "Silent" brings no words and creates nothing.
    proposal.gameTools = {
        {"lexicon/Old Tongue.md", "", {{"ka", "one"}, {"ro", "two"}}, {}, {}},
        {"a.md", " elvish ", {{"mae", "again"}, {"lin", "song"}},
         {{"Wolf", "", {{"STR", "18"}, {"DEX", "12"}}, ""}}, {{"Loot", {"Goblin", "Wolf", "Storm"}}}},
        {"b.md", "Elvish", {{"tol", "island"}}, {}, {}},
        {"c.md", "Old Tongue", {{"KA", "x"}, {"mi", "three"}}, {}, {}},
        {"d.md", "Silent", {}, {}, {}},
    };
    Applied applied = apply(project, proposal);
    const ConversionApplyReport& report = applied.report;

    EXPECT_EQ(report.languages, 1);
    EXPECT_EQ(report.statBlocks, 1);
    EXPECT_EQ(report.rollTables, 1);
    core::Language* old = byName<core::Language>(project, "Old Tongue");
    ASSERT_NE(old, nullptr);
    QStringList words;
    for (const auto& entry : old->definition().lexicon)
        words.append(entry.word);
    EXPECT_EQ(words, (QStringList{"ka", "ro", "mi"}));
    // Both records that extend the existing language keep their words.
    words.clear();
    for (const auto& entry : elvish->definition().lexicon)
        words.append(entry.word);
    EXPECT_EQ(words, (QStringList{"Mae", "lin", "tol"}));
    EXPECT_EQ(elvish->definition().lexicon[0].gloss, QStringLiteral("good"));
    EXPECT_EQ(byName<core::Language>(project, "Silent"), nullptr);

    core::StatBlock* wolf = byName<core::StatBlock>(project, "Wolf");
    ASSERT_NE(wolf, nullptr);
    EXPECT_TRUE(wolf->system().isEmpty());
    EXPECT_EQ(wolf->stats(), (core::StatBlock::Pairs{{"STR", "18"}, {"DEX", "12"}}));
    core::RandomTable* loot = byName<core::RandomTable>(project, "Loot");
    ASSERT_NE(loot, nullptr);
    // The proposal holds plain texts; each entry comes out in the same order with the number 1.
    EXPECT_EQ(loot->entries(), (std::vector<core::RandomTableEntry>{
                                   {1, "Goblin"}, {1, "Wolf"}, {1, "Storm"}}));

    // Undo must also reverse changes to objects that existed before: Elvish goes back to its one
    // word, and Old Tongue disappears.
    applied.stack->undo();
    EXPECT_EQ(elvish->definition().lexicon.size(), 1u);
    EXPECT_EQ(objectsOf<core::Language>(project).size(), 1u);
}

TEST(ApplyConversion, EmptyProposalGivesEmptyCompositeAndUnchangedReport)
{
    core::Project project;
    ConversionApplyReport report;
    // Called directly instead of through the apply helper, because that one gives the command away
    // to the stack, and here the command itself is inspected.
    auto command = applyConversionProposal(project, {}, {"", "", "GM", "Label"}, report);
    // The cast gives null for a null command or another type, so the check below also proves that
    // an empty proposal still returns a command.
    auto* composite = dynamic_cast<core::CompositeCommand*>(command.get());
    ASSERT_NE(composite, nullptr);
    EXPECT_TRUE(composite->isEmpty());
    EXPECT_EQ(report.entities, 0);
    EXPECT_TRUE(report.skipped.isEmpty());
}

} // namespace
} // namespace ks::app
