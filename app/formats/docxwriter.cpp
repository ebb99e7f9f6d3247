/*
 * Turns manuscript sections into the parts of a Word package. exportDocx reads the pictures, then
 * builds the document part, and only then the content types, relationships and optional parts,
 * because building the body is what records in PackageNeeds whether lists, notes or drawings
 * occur. Inline text passes through parseInlineRuns, which cuts it into runs, and runXml, which
 * writes them. Shared numbers tie the parts together: a picture's number names its file and its
 * relationship, and a note's id stands both in the body and in the footnotes part.
 */
#include "app/formats/docxwriter.h"

#include "app/storage/zipwriter.h"
#include "app/text/markdownblocks.h"
#include "app/text/markdowninline.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QStringView>

#include <algorithm>
#include <cstdio>

namespace ks::app {

namespace {

// Every part begins with this line and is converted with toUtf8, so the encoding named here has to
// stay UTF-8.
const QString xmlDeclaration =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

// A picture of the package: its part "word/media/image<number>.<extension>" and its size on
// the page in English Metric Units.
struct DocxPicture
{
    // Counts from 1 in the order of DocxPictures::list; the file name and the relationship id are
    // both built from it.
    int number = 0;
    // Follows the format found in the data, not the ending of the path, so a JPEG stored under a
    // ".png" name becomes "jpeg".
    QString extension;
    QString contentType;
    QByteArray data;
    qint64 width = 0;
    qint64 height = 0;
};

// The pictures in the package's order, found by the path the text refers to them by.
struct DocxPictures
{
    // Runs keep plain pointers to these elements, so the list must not change once the document
    // part is being built.
    std::vector<DocxPicture> list;
    // Holds positions rather than pointers, because the list may move its elements while
    // readPictures is still adding to it.
    QHash<QString, std::size_t> byPath;

    // The picture of a reference in any spelling of its file's path.
    const DocxPicture* find(const QString& reference) const
    {
        // The keys went through picturePath too; without the same call here, another spelling of
        // the path would miss.
        const auto found = byPath.constFind(picturePath(reference));
        return found == byPath.constEnd() ? nullptr : &list[*found];
    }
};

// A run of text with one formatting throughout, the reference mark of a footnote, or a
// picture.
struct DocxRun
{
    // Plain text, not yet escaped; runXml escapes it. Empty for a footnote mark or a picture.
    QString text;
    bool bold = false;
    bool italic = false;
    // The footnote's id in the package; 0 for a run of text.
    int footnote = 0;
    // For a picture: the picture, and the number of this drawing in the document.
    const DocxPicture* picture = nullptr;
    // Differs from the picture's own number because one picture may be shown several times, and
    // each drawing needs its own id.
    int drawing = 0;
};

// The first capture is the alternative text, which may be empty; the second is all that stands
// before the next closing parenthesis, a title included.
const QRegularExpression& image()
{
    static const QRegularExpression pattern(QStringLiteral("!\\[([^\\]]*)\\]\\(([^)]*)\\)"));
    return pattern;
}

// This also fits the bracketed part of an image, so images have to be replaced before links.
const QRegularExpression& link()
{
    static const QRegularExpression pattern(QStringLiteral("\\[([^\\]]+)\\]\\([^)]*\\)"));
    return pattern;
}

// The footnotes of one section as the package numbers them (its notes follow those of the
// sections before it), and the pictures of the package with the count of drawings so far.
struct FootnoteIds
{
    // Null in a default context, where every reference mark is dropped. Otherwise it points into
    // the parsed blocks of bodyXml and is valid only as long as they are.
    const QHash<QString, int>* numbers = nullptr;
    // Added to a note's number within its section: after sections with 3 notes in all, the note
    // numbered 1 gets the id 4.
    int offset = 0;
    const DocxPictures* pictures = nullptr;
    // Points at the one counter in PackageNeeds, so that drawing numbers go on from section to
    // section.
    int* drawings = nullptr;
};

// Each image of the text whose picture the package holds becomes an object character, its
// picture listed in order; the others are left as they are.
QString markPictures(const QString& text, const FootnoteIds& context,
                     std::vector<const DocxPicture*>& shown)
{
    // Without a picture to find or an exclamation mark to begin an image, the search is spared and
    // the list of shown pictures stays empty.
    if (!context.pictures || context.pictures->list.empty() || !text.contains(u'!'))
        return text;
    QString marked;
    // The end of what has been copied so far; the text between two replaced images is taken from
    // here.
    qsizetype last = 0;
    for (auto it = image().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A title may follow the target after a blank.
        const QString target = match.captured(2).trimmed().section(u' ', 0, 0);
        const DocxPicture* found = context.pictures->find(target);
        // The end of the copied text is not moved here, so this image goes over unchanged with the
        // next stretch, and the caller later reduces it to its alternative text.
        if (!found)
            continue;
        marked += QStringView(text).sliced(last, match.capturedStart() - last);
        marked += QChar::ObjectReplacementCharacter;
        shown.push_back(found);
        last = match.capturedEnd();
    }
    marked += QStringView(text).sliced(last);
    return marked;
}

// First rewrites code spans, images and links, then scans character by character, switching bold
// and italic at asterisks and closing a run wherever the formatting changes. "a **b** c" gives the
// plain run "a ", the bold run "b" and the plain run " c".
std::vector<DocxRun> parseInlineRuns(const QString& text, const FootnoteIds& footnotes = {})
{
    // An object character left in the text by a converter stands for nothing a reader can
    // see; from here on one stands for a picture.
    QString source = text;
    // This has to come before markPictures: a stray character left in would take the first
    // picture, and every later picture would move one place forward.
    source.remove(QChar::ObjectReplacementCharacter);
    source.replace(markdownCodeSpan(), QStringLiteral("\\1"));
    std::vector<const DocxPicture*> pictures;
    source = markPictures(source, footnotes, pictures);
    // The images still here are those the package does not hold: "![map](x.png)" becomes "map".
    // Done after the links, it would find "!map" instead.
    source.replace(image(), QStringLiteral("\\1"));
    source.replace(link(), QStringLiteral("\\1"));
    // The object characters stand in the same order as the pictures, so a counter is enough to
    // match them.
    std::size_t nextPicture = 0;

    std::vector<DocxRun> runs;
    QString pending;
    bool bold = false;
    bool italic = false;
    // Ends the current run with the formatting in force. Nothing pending adds no run, so "****"
    // leaves no empty one behind.
    const auto flush = [&] {
        if (!pending.isEmpty())
            runs.push_back({pending, bold, italic});
        pending.clear();
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        // Tested first, so that an escaped asterisk or bracket never reaches the branches below. A
        // backslash at the very end has nothing to escape and is kept as text.
        if (c == u'\\' && i + 1 < source.size() && isMarkdownEscapable(source.at(i + 1))) {
            // Marks the writer typed as text ("\*") are text, not emphasis.
            pending += source.at(++i);
        } else if (c == u'[' && i + 1 < source.size() && source.at(i + 1) == u'^') {
            const qsizetype close = source.indexOf(u']', i + 2);
            // With no closing bracket, or nothing between the marks as in "[^]", the bracket is
            // ordinary text and the scan goes on at the "^".
            if (close < 0 || close == i + 2) {
                pending += c;
                continue;
            }
            // A reference to a note the body defines becomes Word's reference mark; one to
            // no note has no place in the printed text.
            const QString id = source.sliced(i + 2, close - i - 2);
            if (footnotes.numbers && footnotes.numbers->contains(id)) {
                // The text before the mark must become a run of its own first, or the mark would
                // come out ahead of it.
                flush();
                runs.push_back({{}, bold, italic, footnotes.offset + footnotes.numbers->value(id)});
            }
            // Stops on the closing bracket, which the loop's own step then passes. This holds for
            // unknown notes too, so their reference vanishes whole.
            i = close;
        } else if (c == QChar::ObjectReplacementCharacter && nextPicture < pictures.size()) {
            flush();
            DocxRun run{{}, bold, italic};
            run.picture = pictures[nextPicture++];
            // Raised before use, so the first drawing is number 1. Without a counter the picture's
            // own number serves.
            run.drawing = footnotes.drawings ? ++*footnotes.drawings : run.picture->number;
            runs.push_back(run);
        } else if (c == u'*' && i + 1 < source.size() && source.at(i + 1) == u'*') {
            // The pair is tested before the single asterisk; otherwise it would switch italic on
            // and off again and bold would never begin. Flushing before the switch lets the text
            // so far keep its old formatting.
            flush();
            bold = !bold;
            ++i;
        } else if (c == u'*') {
            flush();
            italic = !italic;
        } else {
            pending += c;
        }
    }
    // Writes out the text after the last mark. Emphasis that was never closed lasts to here and no
    // further, as both flags belong to this one call.
    flush();
    return runs;
}

// A picture in the line of text, at its size on the page.
QString drawingXml(const DocxPicture& picture, int drawing)
{
    // The size goes into both the inline extent and the shape's own extent, and the two have to
    // agree.
    const QString extent = QStringLiteral("cx=\"%1\" cy=\"%2\"")
                               .arg(QString::number(picture.width), QString::number(picture.height));
    const QString name = QStringLiteral("Picture %1").arg(drawing);
    // The prefixes used here are declared by documentXml only when the package holds pictures,
    // which is the only case in which a drawing can arise. The relationship id must match the one
    // documentRelationshipsXml writes.
    return QStringLiteral(
               "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
               "<wp:extent %1/><wp:docPr id=\"%2\" name=\"%3\"/><wp:cNvGraphicFramePr>"
               "<a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic>"
               "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%2\" name=\"%3\"/><pic:cNvPicPr/>"
               "</pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rIdImage%4\"/><a:stretch>"
               "<a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm>"
               "<a:off x=\"0\" y=\"0\"/><a:ext %1/></a:xfrm><a:prstGeom prst=\"rect\">"
               "<a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
               "</wp:inline></w:drawing>")
        .arg(extent, QString::number(drawing), name, QString::number(picture.number));
}

// A picture is tested first and ignores bold and italic; a footnote mark keeps them but has no
// text; all else is a text run.
QString runXml(const DocxRun& run)
{
    if (run.picture)
        return QStringLiteral("<w:r>") + drawingXml(*run.picture, run.drawing)
            + QStringLiteral("</w:r>");
    QString properties;
    // The properties are added in the order in which the format lists them: style, bold, italic.
    if (run.footnote > 0)
        properties += QStringLiteral("<w:rStyle w:val=\"FootnoteReference\"/>");
    if (run.bold)
        properties += QStringLiteral("<w:b/>");
    if (run.italic)
        properties += QStringLiteral("<w:i/>");
    // Plain text gets no properties element at all.
    if (!properties.isEmpty())
        properties = QStringLiteral("<w:rPr>") + properties + QStringLiteral("</w:rPr>");
    if (run.footnote > 0)
        return QStringLiteral("<w:r>") + properties
            + QStringLiteral("<w:footnoteReference w:id=\"%1\"/></w:r>").arg(run.footnote);
    // Runs often begin or end with a blank. Without the preserve attribute a reader may trim it,
    // and "a " followed by a bold "b" would close up to "ab".
    return QStringLiteral("<w:r>") + properties + QStringLiteral("<w:t xml:space=\"preserve\">")
        + xmlEscape(run.text) + QStringLiteral("</w:t></w:r>");
}

// Called without a context, as for titles and the notes' own text, it drops footnote references
// and reduces images to their alternative text.
QString inlineRunsXml(const QString& text, const FootnoteIds& footnotes = {},
                      bool allBold = false)
{
    QString xml;
    for (DocxRun run : parseInlineRuns(text, footnotes)) {
        // Can only add bold: asterisks in a table's header cell do not turn it off.
        run.bold = run.bold || allBold;
        xml += runXml(run);
    }
    return xml;
}

// Both arguments are finished XML and go in unescaped. They are joined rather than filled into
// placeholders, so a "%1" typed in the manuscript stays as it is.
QString paragraphXml(const QString& properties, const QString& runs)
{
    if (properties.isEmpty())
        return QStringLiteral("<w:p>") + runs + QStringLiteral("</w:p>");
    return QStringLiteral("<w:p><w:pPr>") + properties + QStringLiteral("</w:pPr>") + runs
        + QStringLiteral("</w:p>");
}

// The id should be one that stylesXml defines. The format wants this element first among the
// paragraph's properties, so callers append theirs after it.
QString styleProperty(const QString& styleId)
{
    return QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(styleId);
}

// The width Letter paper with one-inch margins leaves for text, in twentieths of a point.
constexpr int kDocxTextWidth = 9360;

// The parts a document needs beyond the three it always has.
struct PackageNeeds
{
    // Set while the body is built, then read for the content types, the relationships and the list
    // of entries; all three must go by it, or the package would name a part it lacks.
    bool list = false;
    QString footnotes; // the w:footnote elements of the notes
    DocxPictures pictures;
    // Never reset between sections, since drawing ids must be unique in the whole document.
    int drawings = 0;
};

// The pictures a Word document can show, each no wider than the text and at 96 pixels to
// the inch otherwise. A picture of another type, or whose size cannot be read, is left out.
DocxPictures readPictures(const std::vector<ManuscriptImage>& images)
{
    // The keys are the format names the image reader reports, in lower case. Both spellings of
    // JPEG lead to one extension, so its content type is declared once.
    static const QHash<QByteArray, std::pair<QString, QString>> types = {
        {"png", {QStringLiteral("png"), QStringLiteral("image/png")}},
        {"jpeg", {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")}},
        {"jpg", {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")}},
        {"gif", {QStringLiteral("gif"), QStringLiteral("image/gif")}},
        {"bmp", {QStringLiteral("bmp"), QStringLiteral("image/bmp")}},
    };
    // An inch has 914400 of these units: divided by 96 pixels that makes 9525, and by the 1440
    // twentieths of a point in an inch it makes 635.
    constexpr qint64 emuPerPixel = 9525;
    constexpr qint64 emuPerTwip = 635;
    DocxPictures pictures;
    for (const ManuscriptImage& image : images) {
        // One picture per file however the text spells its path.
        const QString file = picturePath(image.path);
        // The first image given for a path wins; later ones with the same path are passed over.
        if (image.data.isEmpty() || file.isEmpty() || pictures.byPath.contains(file))
            continue;
        QBuffer buffer;
        buffer.setData(image.data);
        QImageReader reader(&buffer);
        // The reader sees only bytes, without a file name, so the format is recognized from the
        // data itself.
        const auto type = types.constFind(reader.format().toLower());
        const QSize size = reader.size();
        // An unreadable size counts as empty as well, so no picture without a positive width and
        // height enters the list.
        if (type == types.constEnd() || size.isEmpty())
            continue;
        // The factor is a 64-bit number, which keeps large pictures from overflowing. 300 by 200
        // pixels become 2857500 by 1905000 units.
        qint64 width = size.width() * emuPerPixel;
        qint64 height = size.height() * emuPerPixel;
        if (const qint64 widest = kDocxTextWidth * emuPerTwip; width > widest) {
            // Height comes first because it needs the unreduced width. The limit is 5943600 units,
            // or 624 pixels: a picture of 1248 by 400 pixels is halved to 5943600 by 1905000. At
            // least one unit of height remains, however flat the picture.
            height = std::max<qint64>(1, height * widest / width);
            width = widest;
        }
        // The size before the append is the position the picture will get; its number is one more,
        // so the first picture has position 0 and number 1.
        pictures.byPath.insert(file, pictures.list.size());
        pictures.list.push_back({int(pictures.list.size()) + 1, type->first, type->second,
                                 image.data, width, height});
    }
    return pictures;
}


QString tableXml(const MarkdownBlock& table, const FootnoteIds& footnotes)
{
    // The header row decides the number of columns: shorter rows are filled up with empty cells
    // and longer ones cut. At least one column keeps the division below defined.
    const qsizetype columns = std::max<qsizetype>(1, table.texts.size());
    // Whole units only: four columns get 2340 each, seven get 1337 with one unit left over.
    const int width = int(kDocxTextWidth / columns);
    // The table's width is given in fiftieths of a percent, so 5000 means the full width of the
    // text.
    QString xml = QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/>"
                                 "<w:tblW w:w=\"5000\" w:type=\"pct\"/></w:tblPr><w:tblGrid>");
    for (qsizetype k = 0; k < columns; ++k)
        xml += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(width);
    xml += QStringLiteral("</w:tblGrid>");
    const auto row = [&](const QStringList& cells, bool header) {
        // The header mark makes Word repeat this row at the top of each page the table reaches.
        xml += header ? QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>")
                      : QStringLiteral("<w:tr>");
        for (qsizetype k = 0; k < columns; ++k) {
            // Cancels the space that the document defaults put after every paragraph, which would
            // otherwise make each row taller.
            QString properties = QStringLiteral("<w:spacing w:after=\"0\"/>");
            // A column without an alignment gives an empty string and no element. Any other value
            // is written as it stands, so it has to be a word the format knows.
            if (const QString alignment = table.alignments.value(k); !alignment.isEmpty())
                properties += QStringLiteral("<w:jc w:val=\"%1\"/>").arg(alignment);
            // The format demands a paragraph in each cell, so even an empty cell gets one.
            xml += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>")
                       .arg(width)
                + paragraphXml(properties, inlineRunsXml(cells.value(k), footnotes, header))
                + QStringLiteral("</w:tc>");
        }
        xml += QStringLiteral("</w:tr>");
    };
    row(table.texts, true);
    for (const QStringList& cells : table.rows)
        row(cells, false);
    return xml + QStringLiteral("</w:tbl>");
}

// A section body: its Markdown blocks as paragraphs, lists, quotes and tables; headings in
// the body nest below the section's own heading.
QString bodyXml(const ManuscriptSection& section, int& footnoteOffset, PackageNeeds& needs)
{
    // Has to stay alive to the end of the function, as the footnote context points into it.
    const MarkdownBlocks parsed = parseMarkdownBlocks(section.body);
    // The offset is copied here, before the loop over the notes raises it, so references in this
    // body count from the notes of the earlier sections.
    const FootnoteIds footnotes{&parsed.footnoteNumbers, footnoteOffset, &needs.pictures,
                                &needs.drawings};
    QString xml;
    // Starts anew for each section, because the section's heading already stands between its
    // tables and those before it.
    bool afterTable = false;
    for (const MarkdownBlock& block : parsed.blocks) {
        // Word joins two tables that touch into one.
        if (block.kind == MarkdownBlock::Kind::Table && afterTable)
            xml += QStringLiteral("<w:p/>");
        afterTable = block.kind == MarkdownBlock::Kind::Table;
        switch (block.kind) {
        case MarkdownBlock::Kind::Paragraph:
            // The lines are joined before they are parsed, so emphasis opened on one line can
            // close on the next.
            xml += paragraphXml({}, inlineRunsXml(block.texts.join(u'\n'), footnotes));
            break;
        case MarkdownBlock::Kind::Heading:
            // A level 3 heading in a section of level 2 becomes Heading5. Sums above 9 stay at
            // Heading9, the last heading style defined.
            xml += paragraphXml(
                styleProperty(QStringLiteral("Heading%1")
                                  .arg(std::clamp(section.level + block.level, 1, 9))),
                inlineRunsXml(block.texts.value(0), footnotes));
            break;
        case MarkdownBlock::Kind::List:
            // The items below refer to list number 1, which exists only in the numbering part this
            // flag asks for.
            needs.list = true;
            for (const QString& item : block.texts) {
                xml += paragraphXml(styleProperty(QStringLiteral("ListBullet"))
                                        + QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/>"
                                                         "<w:numId w:val=\"1\"/></w:numPr>"),
                                    inlineRunsXml(item, footnotes));
            }
            break;
        case MarkdownBlock::Kind::Quote:
            xml += paragraphXml(styleProperty(QStringLiteral("Quote")),
                                inlineRunsXml(block.texts.join(u'\n'), footnotes));
            break;
        case MarkdownBlock::Kind::Rule:
            // A scene break is a centred separator, not a paragraph of italic spaces.
            xml += QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r>"
                                  "<w:t xml:space=\"preserve\">* * *</w:t></w:r></w:p>");
            break;
        case MarkdownBlock::Kind::Table:
            xml += tableXml(block, footnotes);
            break;
        }
    }
    // Ids are given in the order of this list, so they meet those of the references only as long
    // as the parser numbers a section's notes from 1 in the same order.
    for (const MarkdownFootnote& note : parsed.footnotes) {
        ++footnoteOffset;
        // The note's text is parsed without a context, so a picture in it becomes its alternative
        // text. The footnotes part declares no drawing names and has no relationships through
        // which a picture could be found.
        needs.footnotes +=
            QStringLiteral("<w:footnote w:id=\"%1\">").arg(footnoteOffset)
            + paragraphXml(styleProperty(QStringLiteral("FootnoteText")),
                           QStringLiteral("<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/>"
                                          "</w:rPr><w:footnoteRef/></w:r>"
                                          "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>")
                               + inlineRunsXml(note.text))
            + QStringLiteral("</w:footnote>");
    }
    return xml;
}

// Goes on the root element of each Word part written here; without it the "w:" prefix would be
// undefined and the part not well-formed.
const QString wordNamespace =
    QStringLiteral("xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"");

// The default type for "xml" is only generic, so each Word part is named with its own type. The
// optional ones appear under the same conditions as in documentRelationshipsXml and exportDocx.
QString contentTypesXml(const PackageNeeds& needs)
{
    const QString wordType =
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
    QString overrides =
        QStringLiteral("<Override PartName=\"/word/document.xml\" "
                       "ContentType=\"%1document.main+xml\"/>"
                       "<Override PartName=\"/word/styles.xml\" ContentType=\"%1styles+xml\"/>")
            .arg(wordType);
    if (needs.list)
        overrides += QStringLiteral("<Override PartName=\"/word/numbering.xml\" "
                                    "ContentType=\"%1numbering+xml\"/>")
                         .arg(wordType);
    if (!needs.footnotes.isEmpty())
        overrides += QStringLiteral("<Override PartName=\"/word/footnotes.xml\" "
                                    "ContentType=\"%1footnotes+xml\"/>")
                         .arg(wordType);
    QString pictureTypes;
    // An extension may be declared only once, so two PNG pictures share one entry.
    QSet<QString> extensions;
    for (const DocxPicture& picture : needs.pictures.list) {
        if (extensions.contains(picture.extension))
            continue;
        extensions.insert(picture.extension);
        pictureTypes += QStringLiteral("<Default Extension=\"%1\" ContentType=\"%2\"/>")
                            .arg(picture.extension, picture.contentType);
    }
    return xmlDeclaration
        + QStringLiteral(
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" "
              "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>")
        + pictureTypes + overrides + QStringLiteral("</Types>");
}

// A reader starts from this part: it leads from the package to the main document, whatever that is
// called.
QString packageRelationshipsXml()
{
    return xmlDeclaration
        + QStringLiteral(
              "<Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
              "officeDocument/2006/relationships/officeDocument\" "
              "Target=\"word/document.xml\"/>"
              "</Relationships>");
}

// Where the picture lies, relative to the document part.
QString picturePart(const DocxPicture& picture)
{
    // Serves both as the relationship's target and, with "word/" in front, as the name of the
    // entry, so the two cannot drift apart.
    return QStringLiteral("media/image%1.%2").arg(QString::number(picture.number), picture.extension);
}

QString documentRelationshipsXml(const PackageNeeds& needs)
{
    // The second value is used twice: "styles" ends the relationship's type and also names the
    // target "styles.xml".
    const QString relationship =
        QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/"
                       "officeDocument/2006/relationships/%2\" Target=\"%2.xml\"/>");
    // Readers find these parts by type, and the ids need only differ, so rId3 may appear without
    // rId2. Only the picture ids are named in the body.
    QString relationships = relationship.arg(QStringLiteral("rId1"), QStringLiteral("styles"));
    if (needs.list)
        relationships += relationship.arg(QStringLiteral("rId2"), QStringLiteral("numbering"));
    if (!needs.footnotes.isEmpty())
        relationships += relationship.arg(QStringLiteral("rId3"), QStringLiteral("footnotes"));
    for (const DocxPicture& picture : needs.pictures.list)
        relationships += QStringLiteral("<Relationship Id=\"rIdImage%1\" "
                                        "Type=\"http://schemas.openxmlformats.org/"
                                        "officeDocument/2006/relationships/image\" "
                                        "Target=\"%2\"/>")
                             .arg(QString::number(picture.number), picturePart(picture));
    return xmlDeclaration
        + QStringLiteral("<Relationships "
                         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">")
        + relationships + QStringLiteral("</Relationships>");
}

// The built-in styles the document names. Word knows them by id, but LibreOffice and other
// readers see a heading only in a style that is defined with its outline level.
QString stylesXml()
{
    // Font sizes are in half points and spacing in twentieths of a point: 24 is 12-point text, and
    // 160 leaves 8 points after a paragraph.
    QString styles = QStringLiteral(
        "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"
        "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"160\"/></w:pPr>"
        "</w:pPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
        "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
        "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
        "<w:pPr><w:jc w:val=\"center\"/></w:pPr>"
        "<w:rPr><w:b/><w:sz w:val=\"52\"/><w:szCs w:val=\"52\"/></w:rPr></w:style>");
    // Half points again, from 18 points for the first level down to 12. From the fifth level on,
    // headings are as large as the text and stand out by bold and spacing.
    static constexpr int headingSizes[9] = {36, 32, 28, 26, 24, 24, 24, 24, 24};
    for (int level = 1; level <= 9; ++level) {
        const QString size = QString::number(headingSizes[level - 1]);
        // Outline levels count from 0, so Heading1 carries level 0 and Heading9 level 8. The
        // keepNext element holds a heading on the page of the paragraph after it.
        styles += QStringLiteral(
                      "<w:style w:type=\"paragraph\" w:styleId=\"Heading%1\">"
                      "<w:name w:val=\"heading %1\"/><w:basedOn w:val=\"Normal\"/>"
                      "<w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/>"
                      "<w:spacing w:before=\"360\" w:after=\"120\"/><w:outlineLvl w:val=\"%2\"/>"
                      "</w:pPr><w:rPr><w:b/><w:sz w:val=\"%3\"/><w:szCs w:val=\"%3\"/></w:rPr>"
                      "</w:style>")
                      .arg(QString::number(level), QString::number(level - 1), size);
    }
    styles += QStringLiteral(
        "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/>"
        "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
        "<w:pPr><w:ind w:left=\"720\" w:right=\"720\"/></w:pPr><w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"ListBullet\"><w:name w:val=\"List Bullet\"/>"
        "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:after=\"60\"/>"
        "<w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"FootnoteText\">"
        "<w:name w:val=\"footnote text\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:pPr><w:spacing w:after=\"0\"/></w:pPr>"
        "<w:rPr><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"FootnoteReference\">"
        "<w:name w:val=\"footnote reference\"/><w:rPr><w:vertAlign w:val=\"superscript\"/>"
        "</w:rPr></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/>"
        "<w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" "
        "w:color=\"auto\"/><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
        "</w:tblBorders><w:tblCellMar><w:left w:w=\"108\" w:type=\"dxa\"/>"
        "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>");
    return xmlDeclaration + QStringLiteral("<w:styles ") + wordNamespace + u'>' + styles
        + QStringLiteral("</w:styles>");
}

// One bullet list definition that every list item uses.
QString numberingXml()
{
    // bodyXml refers to number 1 and level 0 defined here. The abstract definition must come
    // before the number that uses it, and its indent equals that of the ListBullet style.
    return xmlDeclaration + QStringLiteral("<w:numbering ") + wordNamespace
        + QStringLiteral("><w:abstractNum w:abstractNumId=\"0\">"
                         "<w:multiLevelType w:val=\"singleLevel\"/><w:lvl w:ilvl=\"0\">"
                         "<w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
                         "<w:lvlText w:val=\"\u2022\"/><w:lvlJc w:val=\"left\"/>"
                         "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"
                         "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/>"
                         "</w:num></w:numbering>");
}

// The notes with the two separators Word draws above them.
QString footnotesXml(const QString& footnotes)
{
    // The separators take the ids -1 and 0, so the notes start at 1, and 0 is free to mean "no
    // footnote" in a run.
    return xmlDeclaration + QStringLiteral("<w:footnotes ") + wordNamespace
        + QStringLiteral("><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:pPr>"
                         "<w:spacing w:after=\"0\"/></w:pPr><w:r><w:separator/></w:r></w:p>"
                         "</w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\">"
                         "<w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr><w:r>"
                         "<w:continuationSeparator/></w:r></w:p></w:footnote>")
        + footnotes + QStringLiteral("</w:footnotes>");
}

// Besides returning the text it fills in the needs, so it has to run before any part that depends
// on them is written.
QString documentXml(const std::vector<ManuscriptSection>& sections, PackageNeeds& needs)
{
    QString body;
    // Runs through all sections: bodyXml raises it by one for each note it writes.
    int footnoteOffset = 0;
    for (const ManuscriptSection& section : sections) {
        // Title and style number are put in together in one step, so a "%1" typed in a title is
        // left alone. A level below 1 becomes Heading1.
        body += QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading%1\"/></w:pPr>%2</w:p>")
                    .arg(QString::number(std::clamp(section.level, 1, 9)),
                         inlineRunsXml(section.title));
        body += bodyXml(section, footnoteOffset, needs);
    }
    // The drawing names come only with pictures.
    const QString pictureNamespaces =
        needs.pictures.list.empty()
            ? QString()
            : QStringLiteral(
                  " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
                  " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
                  " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                  " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"");
    return xmlDeclaration + QStringLiteral("<w:document ") + wordNamespace + pictureNamespaces
        + QStringLiteral("><w:body>") + body + QStringLiteral("</w:body></w:document>");
}

} // namespace

// Goes through the text by UTF-16 units. The halves of a surrogate pair match none of the cases
// and are both copied, so characters beyond the basic plane come through whole.
QString xmlEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        default:
            // XML 1.0 does not allow these characters even as references, and a single one would
            // make the whole part unreadable. The break leaves the switch before the append.
            if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
                break;
            if (u == 0xFFFE || u == 0xFFFF)
                break;
            out += c;
        }
    }
    return out;
}

QByteArray exportDocx(const std::vector<ManuscriptSection>& sections,
                      const std::vector<ManuscriptImage>& images)
{
    PackageNeeds needs;
    // Must be complete before the document part is built, which keeps pointers into this list.
    needs.pictures = readPictures(images);
    // Built ahead of the entries, since the content types and relationships below read what it
    // records.
    const QByteArray document = documentXml(sections, needs).toUtf8();
    std::vector<ZipEntry> entries = {
        {QStringLiteral("[Content_Types].xml"), contentTypesXml(needs).toUtf8()},
        {QStringLiteral("_rels/.rels"), packageRelationshipsXml().toUtf8()},
        {QStringLiteral("word/document.xml"), document},
        {QStringLiteral("word/_rels/document.xml.rels"),
         documentRelationshipsXml(needs).toUtf8()},
        {QStringLiteral("word/styles.xml"), stylesXml().toUtf8()},
    };
    if (needs.list)
        entries.push_back({QStringLiteral("word/numbering.xml"), numberingXml().toUtf8()});
    if (!needs.footnotes.isEmpty())
        entries.push_back(
            {QStringLiteral("word/footnotes.xml"), footnotesXml(needs.footnotes).toUtf8()});
    for (const DocxPicture& picture : needs.pictures.list)
        entries.push_back({QStringLiteral("word/") + picturePart(picture), picture.data});
    auto archive = writeZip(entries);
    if (!archive) {
        // The reason goes only to the error stream; the caller learns of the failure by the empty
        // array alone.
        std::fprintf(stderr, "DOCX export: %s\n", qPrintable(archive.error()));
        return {};
    }
    return *archive;
}

} // namespace ks::app
