// The File ▸ Export actions that ask first: the manuscript through the export dialog (content,
// format, audience, synopses, title page) and the website with its chart pictures; and the
// Manuskript and Final Draft roads of the imports.

#include "desktop/mainwindow/importexportcontroller.h"

#include "app/formats/fdx.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "app/storage/zipwriter.h"
#include "app/storage/workspace.h"
#include "core/chart.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/exportmanuscriptdialog.h"
#include "support/ids.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"
#include "testcontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::core::Document;
using ks::core::DocumentKind;
using ks::desktop::ExportManuscriptDialog;
using ks::desktop::ImportExportController;

using ks::test::idFrom;

// Runs the import and export actions of one controller against real files in temporary folders,
// with no dialog or question shown to a person. SetUp fills the test context with prompt functions
// that answer from the fixture's fields: path_ is whatever file or folder is asked for, and fill_
// sets the export dialog before it is accepted. A test sets these, calls a controller action, then
// checks the files under out_, the project's objects, or what the prompts recorded. The records
// pile up within a test, so a check for an exact message list needs the list empty beforehand.
std::unique_ptr<ks::core::Chart> chart(int n, const QString& title)
{
    auto made = std::make_unique<ks::core::Chart>(idFrom(n), title);
    made->setCategories({u"Mon"_s, u"Tue"_s});
    made->setSeries({{u"Words"_s, {300, 800}}});
    return made;
}

// The fixture is both the writer who answers and the witness who notes what was asked. Each test
// gets a fresh project, two fresh temporary folders and empty records, since the test framework
// builds a new fixture object for every test.
class ImportExportControllerTest : public testing::Test
{
protected:
    // The controller is made last, when the editor, the prompts and createDocument are already in
    // the context, so that it starts from a complete one.
    void SetUp() override
    {
        // The window is handed over as Qt parent and so owns the editor; the fixture keeps a bare
        // pointer and must not delete it.
        editor_ = new ks::desktop::DocumentEditor(&ctx_.window);
        ctx_.panels.editor = editor_;
        editor_->setSession(&ctx_.workspace());
        ks::desktop::MainWindowPrompts& prompts = ctx_.prompts;
        // Title and text are joined as "title: text", the form the exact comparisons in the tests
        // expect.
        prompts.information = [this](const QString& title, const QString& text) {
            messages_ << title + u": "_s + text;
        };
        // Warnings land in the same list as information, so a test sees that something was said
        // but not which of the two kinds it was.
        prompts.warning = prompts.information;
        prompts.saveFile = [this](const QString&, const QString&, const QString& filter) {
            filters_ << filter;
            return path_;
        };
        prompts.openFile = [this](const QString&, const QString&) { return path_; };
        prompts.folder = [this](const QString&) { return path_; };
        // Takes the choice that was already selected. The list must not be empty and current must
        // be a valid index, since at() does not allow anything else.
        prompts.choose = [](const QString&, const QString&, const QStringList& items,
                            int current) -> std::optional<QString> { return items.at(current); };
        // The export dialog, filled in as a writer would, then accepted.
        prompts.runDialog = [this](QDialog& dialog) {
            // The cast gives null for any other dialog. That counts as a test failure and is
            // answered as Rejected, so the action under test does not go on with a dialog nobody
            // filled in.
            auto* exportDialog = qobject_cast<ExportManuscriptDialog*>(&dialog);
            if (!exportDialog) {
                ADD_FAILURE() << "unexpected dialog";
                return int(QDialog::Rejected);
            }
            // Cleared on each run, so the list holds the audiences of the latest dialog and not
            // those of all exports together.
            offeredAudiences_.clear();
            for (int i = 0; i < exportDialog->audienceBox()->count(); ++i)
                offeredAudiences_ << exportDialog->audienceBox()->itemText(i);
            // Read before fill_ runs, so this is the title the dialog proposes by itself and not
            // one a test typed.
            defaultTitle_ = exportDialog->titleField()->text();
            // An empty std::function throws when it is called, hence the check for tests that set
            // none.
            if (fill_)
                fill_(*exportDialog);
            exportDialog->accept();
            return int(QDialog::Accepted);
        };
        ctx_.context.services.createDocument = [this](const ContentId& parent, DocumentKind kind,
                                                      const QString& title) {
            // The id is copied out before the move: afterwards the project owns the document and
            // the local pointer is null.
            auto document = std::make_unique<Document>(ContentId::generate(), kind, title);
            document->setParentId(parent);
            const ContentId id = document->id();
            project().addObject(std::move(document));
            return id;
        };
        controller_ = std::make_unique<ImportExportController>(ctx_.context);
    }

    // Members are destroyed in reverse order of declaration, so messages_, path_ and fill_, which
    // the prompt functions use, would be gone before the controller. Resetting it here lets it end
    // while all of them still exist.
    void TearDown() override { controller_.reset(); }

    ks::core::Project& project() { return *ctx_.workspace().project(); }

    // Puts a prose document straight into the project, without the controller. The id is copied
    // before ownership moves to the project and is what the tests use to find the document again.
    ContentId addDocument(const QString& title, const QString& body, int sortIndex)
    {
        auto document = std::make_unique<Document>(ContentId::generate(), DocumentKind::Prose,
                                                   title);
        document->setBody(body);
        document->setSortIndex(sortIndex);
        const ContentId id = document->id();
        project().addObject(std::move(document));
        return id;
    }

    // Exports with the dialog set by the function; the file written, empty when none was.
    QByteArray exportManuscript(const std::function<void(ExportManuscriptDialog&)>& fill,
                                const QString& fileName)
    {
        fill_ = fill;
        path_ = out_.filePath(fileName);
        // Removes what an earlier export left under the same name, so a file found afterwards can
        // only come from this call. An empty result can mean that no file was written or that the
        // file has no content.
        QFile::remove(path_);
        controller_->exportManuscript();
        return QFileInfo::exists(path_) ? out_.read(fileName) : QByteArray();
    }

    // Must be declared before ctx_, whose initializer already asks it for a path; as a result it
    // also outlives ctx_.
    ks::test::TempDir dir_;
    // Kept apart from the project's folder, so that a listing of it shows exported files and what
    // a test put there itself, nothing of the project.
    ks::test::TempDir out_;
    // The folder's name matters: the project is given no title, and the tests expect "Harbour
    // Lights" as the proposed one.
    ks::test::TestContext ctx_{std::make_unique<ks::app::Workspace>(
        std::make_unique<ks::core::Project>(), dir_.filePath(u"Harbour Lights"_s))};
    ks::desktop::DocumentEditor* editor_ = nullptr;
    std::unique_ptr<ImportExportController> controller_;
    std::function<void(ExportManuscriptDialog&)> fill_;
    QStringList messages_;
    QStringList filters_;
    QStringList offeredAudiences_;
    QString defaultTitle_;
    QString path_;
};

TEST_F(ImportExportControllerTest, ManuscriptGoesThroughTheExportDialog)
{
    project().setAudiences({u"Public"_s});
    const ContentId open = addDocument(u"Arrival"_s, u"The ship came in."_s, 0);
    project().findAs<Document>(open)->setSynopsis(u"Mara lands."_s);
    const ContentId secret = addDocument(u"Secret"_s, u"Only the author knows."_s, 1);
    // "Author" is not the audience "Public", so this document must appear in the full manuscript
    // and be missing from the export for Public.
    project().findAs<Document>(secret)->setVisibleTo({u"Author"_s});
    ks::core::Category people(ContentId::generate(), u"People"_s);
    const ContentId peopleId = people.id();
    project().taxonomy().addCategory(std::move(people));
    project().addObject(
        std::make_unique<ks::core::Entity>(ContentId::generate(), peopleId, u"Mara Vell"_s));

    // Returns a function that selects one row of the format box. The value is captured by copy,
    // because the parameter is gone by the time the dialog runs. The enumerators serve as row
    // numbers, so their order has to match the box.
    const auto format = [](int value) {
        return [value](ExportManuscriptDialog& d) { d.formatBox()->setCurrentIndex(value); };
    };
    // Markdown of the manuscript alone: everything, no synopses, no codex.
    QString markdown = QString::fromUtf8(exportManuscript(format(0), u"book.md"_s));
    EXPECT_EQ(offeredAudiences_, (QStringList{u"Everyone (full manuscript)"_s, u"Public"_s}));
    EXPECT_EQ(defaultTitle_, u"Harbour Lights"_s);
    EXPECT_EQ(filters_.back(), u"Markdown (*.md)"_s);
    EXPECT_TRUE(markdown.contains(u"The ship came in."_s));
    EXPECT_TRUE(markdown.contains(u"Only the author knows."_s));
    EXPECT_FALSE(markdown.contains(u"Mara lands."_s));
    EXPECT_FALSE(markdown.contains(u"# Codex"_s));

    // For one audience, with synopses, manuscript and world bible.
    markdown = QString::fromUtf8(exportManuscript(
        [](ExportManuscriptDialog& d) {
            d.formatBox()->setCurrentIndex(ExportManuscriptDialog::Markdown);
            d.contentBox()->setCurrentIndex(ExportManuscriptDialog::ManuscriptAndWorldBible);
            // Row 0 is "Everyone (full manuscript)" and the project's audiences follow, so row 1
            // is "Public".
            d.audienceBox()->setCurrentIndex(1);
            d.synopsesBox()->setChecked(true);
        },
        u"public.md"_s));
    EXPECT_TRUE(markdown.contains(u"Mara lands."_s));
    EXPECT_FALSE(markdown.contains(u"Only the author knows."_s));
    const qsizetype codex = markdown.indexOf(u"\n# Codex\n\n"_s);
    // indexOf gives -1 for a missing heading and 0 for one at the very start; asking for more than
    // 0 demands that the heading is there and that the manuscript comes before it.
    ASSERT_GT(codex, 0);
    EXPECT_GT(markdown.indexOf(u"Mara Vell"_s), codex);

    // The world bible alone has no heading of its own.
    markdown = QString::fromUtf8(exportManuscript(
        [](ExportManuscriptDialog& d) {
            d.contentBox()->setCurrentIndex(ExportManuscriptDialog::WorldBible);
        },
        u"bible.md"_s));
    EXPECT_TRUE(markdown.contains(u"Mara Vell"_s));
    EXPECT_FALSE(markdown.contains(u"# Codex"_s));
    EXPECT_FALSE(markdown.contains(u"The ship came in."_s));

    // PDF, HTML and Word, each in its own form.
    EXPECT_TRUE(exportManuscript(format(ExportManuscriptDialog::Pdf), u"book.pdf"_s)
                    .startsWith("%PDF"));
    EXPECT_EQ(filters_.back(), u"PDF document (*.pdf)"_s);
    EXPECT_TRUE(exportManuscript(format(ExportManuscriptDialog::Html), u"book.html"_s)
                    .contains("The ship came in."));
    // A Word document is a ZIP package, and ZIP files begin with the letters PK.
    EXPECT_TRUE(exportManuscript(format(ExportManuscriptDialog::Docx), u"book.docx"_s)
                    .startsWith("PK"));
    EXPECT_EQ(filters_.back(), u"Word document (*.docx)"_s);
    // The list is not cleared anywhere in this test, so this covers every export above.
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();
}

TEST_F(ImportExportControllerTest, StandardManuscriptCarriesTheTitlePageTyped)
{
    // Without any document the title page alone is written.
    const QString rtf = QString::fromUtf8(exportManuscript(
        [](ExportManuscriptDialog& d) {
            d.formatBox()->setCurrentIndex(ExportManuscriptDialog::StandardManuscript);
            d.authorField()->setText(u"Ada Quill"_s);
            d.contactField()->setPlainText(u"12 Harbour Row"_s);
            d.penNameField()->setText(u"A. Q. Storm"_s);
        },
        u"book.rtf"_s));
    EXPECT_TRUE(rtf.startsWith(u"{\\rtf1"_s));
    // The first three were typed into the dialog, while the title comes from its proposal. Case is
    // ignored because the manuscript may set them in capitals.
    for (const QString& typed :
         {u"Ada Quill"_s, u"12 Harbour Row"_s, u"A. Q. Storm"_s, u"HARBOUR LIGHTS"_s})
        EXPECT_TRUE(rtf.contains(typed, Qt::CaseInsensitive)) << typed.toStdString();

    // A project file proposes its own name, not its working folder's.
    ASSERT_FALSE(ctx_.workspace().saveAs(dir_.filePath(u"Tide Tables.kestrine"_s)));
    // Guards the check below: if the working folder had the same name, the proposed title would
    // not show which of the two it came from.
    ASSERT_NE(QFileInfo(ctx_.workspace().folderPath()).fileName(), u"Tide Tables"_s);
    const QString fileTitle = QString::fromUtf8(exportManuscript(
        [](ExportManuscriptDialog& d) {
            d.formatBox()->setCurrentIndex(ExportManuscriptDialog::StandardManuscript);
        },
        u"file.rtf"_s));
    EXPECT_EQ(defaultTitle_, u"Tide Tables"_s);
    EXPECT_TRUE(fileTitle.contains(u"TIDE TABLES"_s, Qt::CaseInsensitive));

    // The other formats need something to export.
    for (int format : {ExportManuscriptDialog::Markdown, ExportManuscriptDialog::Epub}) {
        // The expected list has exactly one entry, so the message from the previous format has to
        // go first.
        messages_.clear();
        EXPECT_TRUE(exportManuscript(
                        [format](ExportManuscriptDialog& d) {
                            d.formatBox()->setCurrentIndex(format);
                        },
                        u"empty.out"_s)
                        .isEmpty());
        EXPECT_EQ(messages_, QStringList{u"Export Manuscript: There is nothing to export for "
                                         "that selection yet."_s});
    }
}

TEST_F(ImportExportControllerTest, WebsiteDrawsEmbeddedChartsIncludingMountedOnes)
{
    ks::core::Project library;
    library.addObject(chart(7, u"Library Tides"_s));
    ASSERT_FALSE(ks::app::saveProject(library, dir_.filePath(u"library"_s)));
    // The mount names the library by its folder on disk, which is why the library is saved first
    // and the workspace then reloads its libraries before the export.
    project().setLibraryMounts({{dir_.filePath(u"library"_s), u"Lib"_s, false}});
    ctx_.workspace().libraries().reload(project(), ctx_.workspace().folderPath());
    project().addObject(chart(1, u"Weekly Words"_s));
    // Three embeds: the project's own chart, the library's chart and this very document, which is
    // not a chart and must not add a picture.
    addDocument(u"Charts"_s,
                u"Tides a < b.\n\n![[Weekly Words]]\n\n![[Library Tides]]\n\n![[Charts]]"_s, 0);

    path_ = out_.path();
    controller_->exportWebsite();

    const QString own = u"images/chart_"_s + idFrom(1).toString() + u".png"_s;
    const QString mounted = u"images/chart_"_s + idFrom(7).toString() + u".png"_s;
    // A missing or unreadable file loads as a null image of size 0 x 0, so comparing the size also
    // proves that the picture exists.
    for (const QString& image : {own, mounted})
        EXPECT_EQ(QImage(out_.filePath(image)).size(), QSize(640, 400)) << image.toStdString();
    // Only the two charts: the document embed draws no picture.
    EXPECT_EQ(QDir(out_.filePath(u"images"_s)).entryList(QDir::Files).size(), 2);

    // All pages are joined into one text, so the checks do not depend on which page holds the
    // chapter.
    QString pages;
    for (const QString& name : QDir(out_.path()).entryList({u"*.html"_s}, QDir::Files))
        pages += QString::fromUtf8(out_.read(name));
    EXPECT_TRUE(pages.contains(u"<img src=\""_s + own + u"\" alt=\"Weekly Words\">"_s));
    EXPECT_TRUE(pages.contains(u"<img src=\""_s + mounted + u"\""_s));
    // The page's text is HTML once, not escaped twice.
    EXPECT_TRUE(pages.contains(u"Tides a &lt; b."_s));
    // Escaping "<" once gives "&lt;"; escaping that again would turn its "&" into "&amp;" and give
    // "&amp;lt;".
    EXPECT_FALSE(pages.contains(u"&amp;lt;"_s));
}

// A mistyped folder (someone's documents, the root of a disk) must not take the site's pages
// among its files without a word: the window asks first, and the answer No writes nothing.
// Pictures come from the project's assets only, never its data files, each file once.
TEST_F(ImportExportControllerTest, WebsiteAsksBeforeAFolderOfOtherFilesAndCarriesNoData)
{
    const QString folder = ctx_.workspace().folderPath();
    ASSERT_TRUE(QDir().mkpath(folder + u"/assets"_s));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(folder + u"/assets/map.png"_s));
    ASSERT_FALSE(ks::app::saveProject(project(), folder));
    // Two links point at data files and two at the same picture, spelled in different ways. The
    // chapter's id is not known while its text is written, so the text names objects/x.json, which
    // is copied into place further down.
    const ContentId chapter = addDocument(
        u"Harbour"_s,
        u"![p](project.json) ![o](objects/x.json) ![m](assets/map.png) ![n](./assets//map.png)"_s,
        0);
    // Saved again because the chapter was added after the first save, and its object file is
    // needed for the copy.
    ASSERT_FALSE(ks::app::saveProject(project(), folder));
    ASSERT_TRUE(QFile::exists(folder + u"/objects/"_s + chapter.toString() + u".json"_s));
    // The linked data file has to exist; otherwise its absence from the site would prove nothing,
    // since a missing file could not be carried along anyway.
    QFile::copy(folder + u"/objects/"_s + chapter.toString() + u".json"_s,
                folder + u"/objects/x.json"_s);

    ASSERT_TRUE(out_.write(u"letter.txt"_s, "Dear Ann"));
    QStringList questions;
    bool answer = false;
    // Captures by reference, so changing answer later changes the reply without installing the
    // prompt again.
    ctx_.prompts.question = [&](const QString& title, const QString& text) {
        questions << title + u": "_s + text;
        return answer;
    };
    // Both kinds of question share one list and one answer, so the count holds whichever of them
    // the controller uses.
    ctx_.prompts.questionDefaultNo = ctx_.prompts.question;
    path_ = out_.path();
    controller_->exportWebsite();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().startsWith(u"Export Website: The folder “"_s
                                             + QDir::toNativeSeparators(out_.path())))
        << questions.front().toStdString();
    EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"letter.txt"_s})
        << "No writes nothing";

    answer = true;
    controller_->exportWebsite();
    EXPECT_TRUE(QFile::exists(out_.filePath(u"index.html"_s)));
    EXPECT_EQ(out_.read(u"letter.txt"_s), "Dear Ann");
    EXPECT_FALSE(QFile::exists(out_.filePath(u"project.json"_s)));
    EXPECT_FALSE(QFile::exists(out_.filePath(u"objects"_s)));
    // One name for the two spellings of the link: the picture was written once, and nothing else
    // came with it.
    EXPECT_EQ(QDir(out_.filePath(u"assets"_s)).entryList(QDir::Files), QStringList{u"map.png"_s});

    // A folder an earlier export went to takes the site again without a question.
    controller_->exportWebsite();
    // One question for the export answered No, one for the export answered Yes, and none for the
    // third.
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(ImportExportControllerTest, ManuskriptImportTakesItsSingleFileAndItsMarker)
{
    // Manuskript's single file.
    path_ = ks::test::fixturePath(u"manuskript/kestrine-harbour.msk"_s);
    const std::size_t start = project().objects().size();
    controller_->importManuskript();
    // More than one object must have been added, so an import that makes a single document and
    // loses the rest fails here.
    EXPECT_GT(project().objects().size(), start + 1);
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n').toStdString();

    // The marker file inside a folder stands for its folder.
    ASSERT_TRUE(dir_.write(u"mk/MANUSKRIPT"_s, "0.5"));
    ASSERT_TRUE(dir_.write(u"mk/outline/0-Scene.md"_s, "title: Scene\n\nText."));
    path_ = dir_.filePath(u"mk/MANUSKRIPT"_s);
    const std::size_t middle = project().objects().size();
    controller_->importManuskript();
    EXPECT_GT(project().objects().size(), middle);

    // A file that is none says so.
    ASSERT_TRUE(dir_.write(u"other.msk"_s, "not a project"));
    path_ = dir_.filePath(u"other.msk"_s);
    controller_->importManuskript();
    // Nothing cleared the list since the start, so the single entry also shows that the import
    // through the marker file raised no message.
    EXPECT_EQ(messages_, QStringList{u"Import Manuskript: That file is not a Manuskript project "
                                     "(no MANUSKRIPT entry)."_s});

    // Manuskript's older single-file form: the whole outline in one XML member.
    messages_.clear();
    const auto older = ks::app::writeZip({{u"outline.xml"_s, "<outlineItem title=\"root\"/>"},
                                          {u"settings.pickle"_s, "pickle"}});
    ASSERT_TRUE(older.has_value());
    ASSERT_TRUE(dir_.write(u"older.msk"_s, *older));
    path_ = dir_.filePath(u"older.msk"_s);
    const std::size_t before = project().objects().size();
    controller_->importManuskript();
    // The refusal must leave the project as it was, with no half-made objects.
    EXPECT_EQ(project().objects().size(), before);
    EXPECT_EQ(messages_, QStringList{u"Import Manuskript: That file is a Manuskript project in "
                                     "the older single-file format, which cannot be imported. "
                                     "Open it in a current Manuskript and save it to convert "
                                     "it."_s});
}

TEST_F(ImportExportControllerTest, FinalDraftKeepsTheTitlePageBothWays)
{
    const QString fountain =
        u"Title: Harbour Lights\nAuthor: Ada Quill\n\nINT. HARBOUR - NIGHT\n\nMara waits.\n"_s;
    // The script is made with the application's own converter, so this test checks that both
    // directions agree with each other.
    ASSERT_TRUE(dir_.write(u"script.fdx"_s, ks::app::fountainToFdx(fountain).toUtf8()));
    path_ = dir_.filePath(u"script.fdx"_s);
    controller_->importScreenplay();
    const Document* script = nullptr;
    // The project began empty, so a document found here can only come from the import. The kind is
    // checked first because static_cast does not check it.
    for (const auto& [id, object] : project().objects())
        if (object->kind() == ks::core::ObjectKind::Document)
            script = static_cast<const Document*>(object.get());
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->kind(), DocumentKind::Screenplay);
    EXPECT_TRUE(script->body().contains(u"Author: Ada Quill"_s)) << script->body().toStdString();
    EXPECT_TRUE(script->body().contains(u"Mara waits."_s));

    // Exported from the editor's text, the title page goes along.
    ctx_.selection.document = script->id();
    editor_->showDocument(script->id());
    path_ = out_.filePath(u"out.fdx"_s);
    controller_->exportScreenplay();
    const QString fdx = QString::fromUtf8(out_.read(u"out.fdx"_s));
    EXPECT_TRUE(fdx.contains(u"<TitlePage>"_s));
    // Converting back to Fountain shows that the author is still a title page entry that can be
    // read, not just text somewhere in the file.
    EXPECT_TRUE(ks::app::fdxToFountain(fdx).contains(u"Author: Ada Quill"_s));
}

} // namespace
