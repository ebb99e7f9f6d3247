// A picture the writer put into a chapter arrives in every export that carries pictures: in
// the EPUB book and the Word document as a packaged picture, in the PDF as a drawn one, on the
// website and beside a Markdown or HTML file as a copied file, and nowhere as the invisible
// object character the editor keeps in its place.

#include "windowscenario.h"

#include "app/storage/zipreader.h"
#include "desktop/editor/exportmanuscriptdialog.h"
#include "support/qtprinters.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QChar objectCharacter = QChar::ObjectReplacementCharacter;

class ExportPictures : public ks::test::WindowScenario
{
protected:
    // Chapter One with a picture (its file name has a blank) between two typed words.
    void insertPicture()
    {
        QImage picture(12, 6, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = folder().filePath(u"harbour map.png"_s);
        ASSERT_TRUE(picture.save(file));
        openDocument(u"Chapter One"_s);
        typeIntoEditor(u" Before the map"_s);
        answerPath(file);
        trigger(u"insert.image"_s);
        type(u"after it."_s);
        save();
    }

    QByteArray pictureBytes() const
    {
        QFile file(folder().filePath(u"harbour map.png"_s));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QByteArray exportManuscript(int format, const QString& name)
    {
        answerDialog([format](QDialog& dialog) {
            auto& exporting = dynamic_cast<ks::desktop::ExportManuscriptDialog&>(dialog);
            exporting.formatBox()->setCurrentIndex(format);
            return int(QDialog::Accepted);
        });
        const QString path = folder().filePath(name);
        answerPath(path);
        trigger(u"export.manuscript"_s);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
};

TEST_F(ExportPictures, ThePictureIsPackagedInTheBookAndTheWordDocument)
{
    insertPicture();
    using Dialog = ks::desktop::ExportManuscriptDialog;

    const ks::app::ZipReader book(exportManuscript(Dialog::Epub, u"book.epub"_s));
    EXPECT_TRUE(book.names().contains(u"OEBPS/assets/harbour map.png"_s)) << book.names().join(u'\n').toStdString();
    QString chapters;
    for (const QString& name : book.names())
        if (name.endsWith(u".xhtml"_s))
            chapters += QString::fromUtf8(book.fileData(name).value_or(QByteArray()));
    EXPECT_TRUE(chapters.contains(u"<img src=\"assets/harbour%20map.png\""_s)) << chapters.toStdString();
    EXPECT_FALSE(chapters.contains(objectCharacter));
    const QString opf = QString::fromUtf8(book.fileData(u"OEBPS/content.opf"_s).value_or(QByteArray()));
    EXPECT_TRUE(opf.contains(u"href=\"assets/harbour%20map.png\" media-type=\"image/png\""_s)) << opf.toStdString();

    const ks::app::ZipReader word(exportManuscript(Dialog::Docx, u"book.docx"_s));
    EXPECT_TRUE(word.names().contains(u"word/media/image1.png"_s)) << word.names().join(u'\n').toStdString();
    const QString document =
        QString::fromUtf8(word.fileData(u"word/document.xml"_s).value_or(QByteArray()));
    EXPECT_TRUE(document.contains(u"Before the map"_s)) << document.toStdString();
    EXPECT_EQ(document.count(u"<w:drawing>"_s), 1) << document.toStdString();
    EXPECT_FALSE(document.contains(objectCharacter));
    const QString relationships = QString::fromUtf8(
        word.fileData(u"word/_rels/document.xml.rels"_s).value_or(QByteArray()));
    EXPECT_TRUE(relationships.contains(u"Target=\"media/image1.png\""_s)) << relationships.toStdString();
    const QString types =
        QString::fromUtf8(word.fileData(u"[Content_Types].xml"_s).value_or(QByteArray()));
    EXPECT_TRUE(types.contains(u"Extension=\"png\" ContentType=\"image/png\""_s)) << types.toStdString();

    // The text exports name the picture instead of dropping it.
    const QString markdown = QString::fromUtf8(exportManuscript(Dialog::Markdown, u"book.md"_s));
    EXPECT_TRUE(markdown.contains(u"Before the map![](assets/harbour%20map.png)after it."_s))
        << markdown.toStdString();
    EXPECT_FALSE(markdown.contains(objectCharacter));
}

TEST_F(ExportPictures, TheWebsiteShowsThePictureAndHasItsFile)
{
    insertPicture();
    const QString site = folder().filePath(u"site"_s);
    ASSERT_TRUE(QDir().mkpath(site));
    answerChoice(u"Everyone (full site)"_s);
    answerPath(site);
    trigger(u"export.website"_s);

    EXPECT_FALSE(QImage(QDir(site).filePath(u"assets/harbour map.png"_s)).isNull());
    QString pages;
    for (QDirIterator it(site, {u"*.html"_s}, QDir::Files); it.hasNext();) {
        QFile page(it.next());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        pages += QString::fromUtf8(page.readAll());
    }
    EXPECT_TRUE(pages.contains(u"<img src=\"assets/harbour%20map.png\""_s)) << pages.toStdString();
    EXPECT_FALSE(pages.contains(objectCharacter));
}

// An outside reader's output (standard output and error together), or a failure when the
// program is missing or does not end.
QString runReader(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is missing (see scripts/packages)";
        return {};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAll());
}

TEST_F(ExportPictures, MarkdownHtmlAndPdfCarryThePicture)
{
    insertPicture();
    using Dialog = ks::desktop::ExportManuscriptDialog;
    const QByteArray picture = pictureBytes();
    for (const QString& sub : {u"md"_s, u"html"_s, u"pdf"_s})
        ASSERT_TRUE(QDir(folder().path()).mkpath(sub));

    // Markdown: the file its text names is written beside it, so that a reader finds it.
    const QString markdown =
        QString::fromUtf8(exportManuscript(Dialog::Markdown, u"md/book.md"_s));
    EXPECT_TRUE(markdown.contains(u"![](assets/harbour%20map.png)"_s)) << markdown.toStdString();
    QFile besideMarkdown(folder().filePath(u"md/assets/harbour map.png"_s));
    ASSERT_TRUE(besideMarkdown.open(QIODevice::ReadOnly));
    EXPECT_EQ(besideMarkdown.readAll(), picture);
    const QString page =
        runReader(u"pandoc"_s, {u"--self-contained"_s, u"--metadata=title:Book"_s,
                                u"--resource-path"_s, folder().filePath(u"md"_s),
                                folder().filePath(u"md/book.md"_s)});
    EXPECT_TRUE(page.contains(u"src=\"data:image/png;base64,"_s)) << page.left(2000).toStdString();

    // HTML: the same, and the page is sound HTML that shows the picture.
    const QString html = QString::fromUtf8(exportManuscript(Dialog::Html, u"html/book.html"_s));
    EXPECT_TRUE(html.contains(u"<img src=\"assets/harbour%20map.png\""_s)) << html.toStdString();
    QFile besideHtml(folder().filePath(u"html/assets/harbour map.png"_s));
    ASSERT_TRUE(besideHtml.open(QIODevice::ReadOnly));
    EXPECT_EQ(besideHtml.readAll(), picture);
    int tidyExit = -1;
    const QString tidy = runReader(u"tidy"_s, {u"-q"_s, u"-e"_s, folder().filePath(u"html/book.html"_s)},
                                   &tidyExit);
    EXPECT_LT(tidyExit, 2) << tidy.toStdString();

    // PDF: the picture is drawn into the file itself, at its own size in pixels.
    exportManuscript(Dialog::Pdf, u"pdf/book.pdf"_s);
    const QString images =
        runReader(u"pdfimages"_s, {u"-list"_s, folder().filePath(u"pdf/book.pdf"_s)});
    const QStringList rows = images.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 1) << images.toStdString();
    const QStringList columns = rows.front().simplified().split(u' ');
    ASSERT_GE(columns.size(), 5) << images.toStdString();
    EXPECT_EQ(columns.at(3), u"12"_s) << images.toStdString();
    EXPECT_EQ(columns.at(4), u"6"_s) << images.toStdString();
    const QString text =
        runReader(u"pdftotext"_s, {folder().filePath(u"pdf/book.pdf"_s), u"-"_s});
    EXPECT_TRUE(text.contains(u"Before the map"_s)) << text.toStdString();
}

// A file of the writer's lying where a picture of a Markdown or HTML export would go is asked
// about before it is replaced; No writes nothing at all, Yes the export and its picture.
TEST_F(ExportPictures, AFileWhereAPictureGoesIsAskedAboutBeforeItIsReplaced)
{
    insertPicture();
    using Dialog = ks::desktop::ExportManuscriptDialog;
    for (const auto& [format, name] : {std::pair{int(Dialog::Markdown), u"md/book.md"_s},
                                       std::pair{int(Dialog::Html), u"html/book.html"_s}}) {
        SCOPED_TRACE(name.toStdString());
        const QString beside = folder().filePath(QFileInfo(name).path() + u"/assets/harbour map.png"_s);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(beside).path()));
        QFile photo(beside);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly) && photo.write("the writer's photo") == 18);
        photo.close();
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(yes);
            const qsizetype asked = messages().size();
            answerQuestions(yes);
            answerDialog([format](QDialog& dialog) {
                dynamic_cast<Dialog&>(dialog).formatBox()->setCurrentIndex(format);
                return int(QDialog::Accepted);
            });
            answerPath(folder().filePath(name));
            trigger(u"export.manuscript"_s);
            ASSERT_EQ(messages().size(), asked + 1);
            EXPECT_TRUE(messages().back().contains(u"harbour map.png"_s))
                << messages().back().toStdString();
            EXPECT_EQ(QFile::exists(folder().filePath(name)), yes);
            QFile after(beside);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll() == pictureBytes(), yes);
        }
    }
}

// A folder of someone's files (a mistyped path, the root of a disk) is asked about before the
// site's pages go among them; No leaves it as it was.
TEST_F(ExportPictures, TheWebsiteAsksBeforeWritingAmongOtherFiles)
{
    insertPicture();
    const QString site = folder().filePath(u"letters"_s);
    ASSERT_TRUE(QDir().mkpath(site));
    QFile letter(QDir(site).filePath(u"to-ann.txt"_s));
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly) && letter.write("Dear Ann") == 8);
    letter.close();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        const qsizetype asked = messages().size();
        answerQuestions(yes);
        answerChoice(u"Everyone (full site)"_s);
        answerPath(site);
        trigger(u"export.website"_s);
        ASSERT_EQ(messages().size(), asked + 1);
        EXPECT_TRUE(messages().back().startsWith(u"Export Website: The folder “"_s))
            << messages().back().toStdString();
        EXPECT_EQ(QFile::exists(QDir(site).filePath(u"index.html"_s)), yes);
        EXPECT_EQ(QDir(site).entryList(QDir::Files).contains(u"to-ann.txt"_s), true);
    }
}

} // namespace
