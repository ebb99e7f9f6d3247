/*
 * Builds an EPUB 3 book: a section of level 1 opens a chapter file, and deeper sections join the
 * chapter before them. exportEpub first settles the chapters' file names, then takes in images
 * whose names are still free, and only then renders the chapters, because their image references
 * are rewritten against the finished table of packaged images. Manifest, spine and table of
 * contents grow in one loop over the chapters, so their ids, names and order agree. Two further
 * functions sort the text's image targets by whether isSafeRelativePath accepts them.
 */
#include "app/formats/epubwriter.h"

#include "app/formats/docxwriter.h"
#include "app/formats/websitebuilder.h"
#include "app/storage/zipwriter.h"
#include "app/text/markdownhtml.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace ks::app {

namespace {

struct EpubChapter
{
    // Never blank, as a number replaces a missing title; it serves the document's title and the
    // table of contents, not the heading in the text.
    QString title;
    // Relative to OEBPS/ and different for each chapter of the book.
    QString fileName;
    QString id;
    // Points into the caller's sections, which must outlive the chapters. The first is the one
    // that opened the chapter, so the list is never empty.
    std::vector<const ManuscriptSection*> sections;
};

// Captures the target alone, which may hold neither a blank nor a closing parenthesis.
const QRegularExpression& markdownImage()
{
    static const QRegularExpression pattern(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\s]+)\\)"));
    return pattern;
}

// An image element exactly as the Markdown renderer writes it.
const QRegularExpression& renderedImage()
{
    static const QRegularExpression pattern(
        QStringLiteral("<img src=\"([^\"]*)\" alt=\"([^\"]*)\"/>"));
    return pattern;
}

const QString kXmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// The very first section opens a chapter whatever its level: the levels 2, 2, 1, 2 give two
// chapters of two sections each.
std::vector<EpubChapter> groupEpubChapters(const std::vector<ManuscriptSection>& sections)
{
    std::vector<EpubChapter> chapters;
    // Taken from the start, so that a chapter titled "Nav" cannot replace the navigation document.
    QSet<QString> used = {QStringLiteral("nav.xhtml"), QStringLiteral("placeholder.xhtml")};
    for (const ManuscriptSection& section : sections) {
        if (section.level >= 2 && !chapters.empty()) {
            chapters.back().sections.push_back(&section);
            continue;
        }
        // Counts chapters, not sections, and also forms the manifest id "ch1", "ch2" and so on.
        const qsizetype number = static_cast<qsizetype>(chapters.size()) + 1;
        const QString base = slugify(section.title, QStringLiteral("chapter-%1").arg(number));
        QString candidate = base + QStringLiteral(".xhtml");
        int suffix = 2;
        // A device name cannot be a file once the book is unpacked on Windows.
        if (isReservedDeviceName(base))
            candidate = base + QStringLiteral("-%1.xhtml").arg(suffix++);
        // Three chapters with the slug "intro" become intro.xhtml, intro-2.xhtml and
        // intro-3.xhtml. A reserved name has already used up the 2 and goes on with 3.
        while (used.contains(candidate))
            candidate = base + QStringLiteral("-%1.xhtml").arg(suffix++);
        used.insert(candidate);
        // Readers and validators refuse an empty document title or table-of-contents entry;
        // the chapter's own heading stays as written.
        const QString title = section.title.trimmed().isEmpty()
            ? QStringLiteral("Chapter %1").arg(number)
            : section.title;
        chapters.push_back({title, candidate, QStringLiteral("ch%1").arg(number), {&section}});
    }
    return chapters;
}

// All sections of a chapter share one file, so the footnote ids of each rendered text get a prefix
// of their own: "s0-" for the first body and "s0syn-" for its synopsis. Without it, links could
// lead to another section's note.
QString epubChapterBody(const EpubChapter& chapter)
{
    QString html;
    for (std::size_t k = 0; k < chapter.sections.size(); ++k) {
        const ManuscriptSection& section = *chapter.sections[k];
        // HTML has only six heading levels, so deeper sections share the sixth.
        html += QStringLiteral("<h%1>%2</h%1>\n")
                    .arg(QString::number(std::clamp(section.level, 1, 6)),
                         xmlEscape(section.title));
        const QString synopsis = section.synopsis.trimmed();
        if (!synopsis.isEmpty()) {
            html += QStringLiteral("<blockquote>%1</blockquote>\n")
                        .arg(prefixFootnoteIds(markdownToHtml(synopsis),
                                               QStringLiteral("s%1syn-").arg(k)));
        }
        html += prefixFootnoteIds(markdownToHtml(section.body), QStringLiteral("s%1-").arg(k));
    }
    // XHTML requires every element to be closed, and a single open rule would make the chapter
    // unreadable.
    html.replace(QStringLiteral("<hr>"), QStringLiteral("<hr/>"));
    return html;
}

// The ampersand comes last, so that each escape is undone only once: "&amp;lt;" becomes "&lt;" and
// not "<".
QString unescapeAttribute(QString value)
{
    value.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    value.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return value;
}

// Image elements whose file is not in the book become their alternative text; web images
// stay. packaged maps the picture path of each image in the book to its source as the
// attribute writes it (escaped), so that every spelling of one file points at its one entry.
QString replaceMissingImages(const QString& html, const QHash<QString, QString>& packaged)
{
    QString out;
    qsizetype last = 0;
    auto matches = renderedImage().globalMatch(html);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString source = match.captured(1);
        if (source.contains(QStringLiteral("://")))
            continue;
        // The attribute is escaped while the table is keyed by plain paths, so the source is
        // unescaped and normalized before the search.
        const auto found = packaged.constFind(picturePath(unescapeAttribute(source)));
        // The reference is already written as it should be. The end of the copied text stays where
        // it is, and the image goes over with the next stretch.
        if (found != packaged.constEnd() && *found == source)
            continue;
        out += QStringView(html).mid(last, match.capturedStart() - last);
        // The file is in the book under another spelling: only the source changes, and the
        // alternative text is put back as it was, still escaped.
        if (found != packaged.constEnd())
            out += QStringLiteral("<img src=\"%1\" alt=\"%2\"/>").arg(*found, match.captured(2));
        else
            out += match.captured(2);
        last = match.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

// Goes by the ending of the name in any case, not by the data; an unknown ending gives the general
// binary type.
QString imageMediaType(const QString& path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(u".png"))
        return QStringLiteral("image/png");
    if (lower.endsWith(u".jpg") || lower.endsWith(u".jpeg"))
        return QStringLiteral("image/jpeg");
    if (lower.endsWith(u".gif"))
        return QStringLiteral("image/gif");
    if (lower.endsWith(u".svg"))
        return QStringLiteral("image/svg+xml");
    if (lower.endsWith(u".webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("application/octet-stream");
}

// The title is escaped here, but the body has to be finished XHTML. Both go in at one step, so a
// "%2" typed in the title is not taken for a placeholder.
QString xhtmlDocument(const QString& title, const QString& body)
{
    return kXmlDeclaration
        + QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" "
                         "lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n"
                         "</head>\n<body>\n%2</body>\n</html>\n")
              .arg(xmlEscape(title), body);
}

// Readers look for this part at a fixed place and follow it to the package document; the path
// counts from the root of the archive and must match the entry's name.
QString containerXml()
{
    return kXmlDeclaration
        + QStringLiteral(
              "<container version=\"1.0\" "
              "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
              "<rootfiles>\n"
              "<rootfile full-path=\"OEBPS/content.opf\" "
              "media-type=\"application/oebps-package+xml\"/>\n"
              "</rootfiles>\n</container>\n");
}

// Identifier and title are escaped here; manifest and spine items arrive as finished XML. The
// format requires a modification time, and a constant one keeps it from differing between exports.
QString packageXml(const QString& identifier, const QString& title, const QString& manifestItems,
                   const QString& spineItems)
{
    return kXmlDeclaration
        + QStringLiteral(
              "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
              "unique-identifier=\"pub-id\">\n"
              "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
              "<dc:identifier id=\"pub-id\">%1</dc:identifier>\n"
              "<dc:title>%2</dc:title>\n"
              "<dc:language>en</dc:language>\n"
              "<meta property=\"dcterms:modified\">2026-01-01T00:00:00Z</meta>\n"
              "</metadata>\n<manifest>\n"
              "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
              "properties=\"nav\"/>\n"
              "%3</manifest>\n<spine>\n%4</spine>\n</package>\n")
              .arg(xmlEscape(identifier), xmlEscape(title), manifestItems, spineItems);
}

// The title appears both as the document's title and as the heading above the list; the list items
// must already be escaped.
QString navigationXhtml(const QString& title, const QString& listItems)
{
    return kXmlDeclaration
        + QStringLiteral(
              "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
              "xmlns:epub=\"http://www.idpf.org/2007/ops\" xml:lang=\"en\" lang=\"en\">\n"
              "<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n</head>\n<body>\n"
              "<nav epub:type=\"toc\" id=\"toc\">\n<h1>%1</h1>\n<ol>\n%2</ol>\n</nav>\n</body>\n"
              "</html>\n")
              .arg(xmlEscape(title), listItems);
}

} // namespace

namespace {

// The distinct image targets of the sections' bodies and synopses that `keep` accepts.
template <typename Keep>
std::vector<QString> markdownImagesWhere(const std::vector<ManuscriptSection>& sections, Keep keep)
{
    // Keeps the order of first appearance. Targets count as different by their spelling, so
    // "a.png" and "./a.png" are both listed here; exportEpub brings them together.
    std::vector<QString> paths;
    QSet<QString> seen;
    const auto collect = [&](const QString& text) {
        auto matches = markdownImage().globalMatch(text);
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            if (!keep(target) || seen.contains(target))
                continue;
            seen.insert(target);
            paths.push_back(target);
        }
    };
    for (const ManuscriptSection& section : sections) {
        collect(section.body);
        collect(section.synopsis);
    }
    return paths;
}

} // namespace

std::vector<QString> collectMarkdownImages(const std::vector<ManuscriptSection>& sections)
{
    return markdownImagesWhere(sections, isSafeRelativePath);
}

std::vector<QString> collectRefusedMarkdownImages(const std::vector<ManuscriptSection>& sections)
{
    return markdownImagesWhere(sections, [](const QString& target) {
        if (isSafeRelativePath(target))
            return false;
        for (const QLatin1String web : {QLatin1String("http://"), QLatin1String("https://"),
                                        QLatin1String("data:image/")})
            if (target.startsWith(web, Qt::CaseInsensitive))
                return false;
        return true;
    });
}

QByteArray exportEpub(const std::vector<ManuscriptSection>& sections, const QString& title,
                      const std::vector<EpubImage>& images)
{
    // The package's title and the navigation document's title must not be empty.
    const QString bookTitle = title.trimmed().isEmpty() ? QStringLiteral("Untitled") : title;
    // Depends on the title alone, so a book exported again under the same title keeps its
    // identifier, and a new title gives it another.
    const QString identifier =
        QStringLiteral("urn:kestrine:") + slugify(bookTitle, QStringLiteral("untitled"));
    const std::vector<EpubChapter> chapters = groupEpubChapters(sections);

    QString manifestItems;
    QString spineItems;
    QString listItems;
    // Every name below OEBPS/ already taken, so that no image can replace a part of the book.
    QSet<QString> entryNames = {QStringLiteral("content.opf"), QStringLiteral("nav.xhtml")};
    for (const EpubChapter& chapter : chapters) {
        manifestItems += QStringLiteral(
                             "<item id=\"%1\" href=\"%2\" media-type=\"application/xhtml+xml\"/>\n")
                             .arg(chapter.id, chapter.fileName);
        spineItems += QStringLiteral("<itemref idref=\"%1\"/>\n").arg(chapter.id);
        listItems += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                         .arg(chapter.fileName, xmlEscape(chapter.title));
        entryNames.insert(chapter.fileName);
    }
    if (chapters.empty()) {
        manifestItems += QStringLiteral("<item id=\"placeholder\" href=\"placeholder.xhtml\" "
                                        "media-type=\"application/xhtml+xml\"/>\n");
        spineItems += QStringLiteral("<itemref idref=\"placeholder\"/>\n");
        listItems += QStringLiteral("<li><a href=\"placeholder.xhtml\">%1</a></li>\n")
                         .arg(xmlEscape(bookTitle));
        entryNames.insert(QStringLiteral("placeholder.xhtml"));
    }

    std::vector<ZipEntry> imageEntries;
    QHash<QString, QString> packaged;
    for (const EpubImage& image : images) {
        // One entry per file however the text spells its path ("./a.png", "a//b.png").
        const QString file = picturePath(image.path);
        // The first image with a path wins, and a name held by a chapter or a fixed part is
        // refused. References to a refused image later turn into its alternative text.
        if (image.data.isEmpty() || file.isEmpty() || entryNames.contains(file))
            continue;
        entryNames.insert(file);
        // The reference is a link: a blank in the file's name is written %20 there.
        const QString href = xmlEscape(markdownImageTarget(file));
        // Stored as the attribute has to read, because replaceMissingImages compares it directly
        // with the rendered source.
        packaged.insert(file, href);
        // Counts only the images taken in, so the ids run without gaps; their "img" keeps them
        // apart from the chapters' "ch".
        const qsizetype number = static_cast<qsizetype>(imageEntries.size()) + 1;
        manifestItems += QStringLiteral("<item id=\"img%1\" href=\"%2\" media-type=\"%3\"/>\n")
                             .arg(QString::number(number), href, imageMediaType(file));
        imageEntries.push_back({QStringLiteral("OEBPS/") + file, image.data});
    }

    std::vector<ZipEntry> entries;
    // The container format wants this entry first in the archive and uncompressed, so that a
    // reader can tell the type from the opening bytes.
    entries.push_back({QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip")});
    entries.push_back({QStringLiteral("META-INF/container.xml"), containerXml().toUtf8()});
    entries.push_back({QStringLiteral("OEBPS/content.opf"),
                       packageXml(identifier, bookTitle, manifestItems, spineItems).toUtf8()});
    entries.push_back(
        {QStringLiteral("OEBPS/nav.xhtml"), navigationXhtml(bookTitle, listItems).toUtf8()});
    for (const EpubChapter& chapter : chapters) {
        const QString document = xhtmlDocument(chapter.title, epubChapterBody(chapter));
        // Needs the complete table of images, which is why no chapter is rendered before the loop
        // over them has ended.
        entries.push_back({QStringLiteral("OEBPS/") + chapter.fileName,
                           replaceMissingImages(document, packaged).toUtf8()});
    }
    // The entries are moved, not copied, to spare the image data; the first list is not used after
    // this.
    for (ZipEntry& entry : imageEntries)
        entries.push_back(std::move(entry));
    if (chapters.empty()) {
        const QString body =
            QStringLiteral("<h1>%1</h1>\n<p>This publication has no content.</p>\n")
                .arg(xmlEscape(bookTitle));
        entries.push_back(
            {QStringLiteral("OEBPS/placeholder.xhtml"), xhtmlDocument(bookTitle, body).toUtf8()});
    }

    auto archive = writeZip(entries);
    if (!archive) {
        std::fprintf(stderr, "EPUB export: %s\n", qPrintable(archive.error()));
        return {};
    }
    return *archive;
}

} // namespace ks::app
