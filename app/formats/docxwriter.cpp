#include "app/formats/docxwriter.h"

#include "app/storage/zipwriter.h"
#include "app/text/footnotes.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace ks::app {

namespace {

const QString xmlDeclaration =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

// A run of text with one formatting throughout.
struct DocxRun
{
    QString text;
    bool bold = false;
    bool italic = false;
};

const QRegularExpression& codeSpan()
{
    static const QRegularExpression pattern(QStringLiteral("`([^`]+)`"));
    return pattern;
}

const QRegularExpression& image()
{
    static const QRegularExpression pattern(QStringLiteral("!\\[([^\\]]*)\\]\\([^)]*\\)"));
    return pattern;
}

const QRegularExpression& link()
{
    static const QRegularExpression pattern(QStringLiteral("\\[([^\\]]+)\\]\\([^)]*\\)"));
    return pattern;
}

std::vector<DocxRun> parseInlineRuns(const QString& text)
{
    QString source = text;
    source.replace(codeSpan(), QStringLiteral("\\1"));
    source.replace(image(), QStringLiteral("\\1"));
    source.replace(link(), QStringLiteral("\\1"));

    std::vector<DocxRun> runs;
    QString pending;
    bool bold = false;
    bool italic = false;
    const auto flush = [&] {
        if (!pending.isEmpty())
            runs.push_back({pending, bold, italic});
        pending.clear();
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == u'*' && i + 1 < source.size() && source.at(i + 1) == u'*') {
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
    flush();
    return runs;
}

QString runXml(const DocxRun& run)
{
    QString properties;
    if (run.bold)
        properties += QStringLiteral("<w:b/>");
    if (run.italic)
        properties += QStringLiteral("<w:i/>");
    if (!properties.isEmpty())
        properties = QStringLiteral("<w:rPr>") + properties + QStringLiteral("</w:rPr>");
    return QStringLiteral("<w:r>") + properties + QStringLiteral("<w:t xml:space=\"preserve\">")
        + xmlEscape(run.text) + QStringLiteral("</w:t></w:r>");
}

QString inlineRunsXml(const QString& text)
{
    QString xml;
    for (const DocxRun& run : parseInlineRuns(text))
        xml += runXml(run);
    return xml;
}

QString contentTypesXml()
{
    return xmlDeclaration
        + QStringLiteral(
              "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"rels\" "
              "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
              "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
              "</Types>");
}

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

QString documentRelationshipsXml()
{
    return xmlDeclaration
        + QStringLiteral(
              "<Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
              "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
              "</Relationships>");
}

// The built-in styles the document names. Word knows them by id, but LibreOffice and other
// readers see a heading only in a style that is defined with its outline level.
QString stylesXml()
{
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
    static constexpr int headingSizes[9] = {36, 32, 28, 26, 24, 24, 24, 24, 24};
    for (int level = 1; level <= 9; ++level) {
        const QString size = QString::number(headingSizes[level - 1]);
        styles += QStringLiteral(
                      "<w:style w:type=\"paragraph\" w:styleId=\"Heading%1\">"
                      "<w:name w:val=\"heading %1\"/><w:basedOn w:val=\"Normal\"/>"
                      "<w:next w:val=\"Normal\"/><w:qFormat/><w:pPr><w:keepNext/>"
                      "<w:spacing w:before=\"360\" w:after=\"120\"/><w:outlineLvl w:val=\"%2\"/>"
                      "</w:pPr><w:rPr><w:b/><w:sz w:val=\"%3\"/><w:szCs w:val=\"%3\"/></w:rPr>"
                      "</w:style>")
                      .arg(QString::number(level), QString::number(level - 1), size);
    }
    return xmlDeclaration
        + QStringLiteral("<w:styles "
                         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                         "main\">")
        + styles + QStringLiteral("</w:styles>");
}

QString documentXml(const std::vector<ManuscriptSection>& sections)
{
    QString body;
    for (const ManuscriptSection& section : sections) {
        body += QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading%1\"/></w:pPr>%2</w:p>")
                    .arg(QString::number(std::clamp(section.level, 1, 9)),
                         inlineRunsXml(section.title));
        for (const BodyBlock& block : bodyBlocks(stripFootnoteMarkup(section.body))) {
            // A scene break is a centred separator, not a paragraph of italic spaces.
            body += block.sceneBreak
                ? QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r>"
                                 "<w:t xml:space=\"preserve\">* * *</w:t></w:r></w:p>")
                : QStringLiteral("<w:p>") + inlineRunsXml(block.text) + QStringLiteral("</w:p>");
        }
    }
    return xmlDeclaration
        + QStringLiteral("<w:document "
                         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                         "main\"><w:body>")
        + body + QStringLiteral("</w:body></w:document>");
}

} // namespace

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
            if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
                break;
            if (u == 0xFFFE || u == 0xFFFF)
                break;
            out += c;
        }
    }
    return out;
}

QByteArray exportDocx(const std::vector<ManuscriptSection>& sections)
{
    const std::vector<ZipEntry> entries = {
        {QStringLiteral("[Content_Types].xml"), contentTypesXml().toUtf8()},
        {QStringLiteral("_rels/.rels"), packageRelationshipsXml().toUtf8()},
        {QStringLiteral("word/document.xml"), documentXml(sections).toUtf8()},
        {QStringLiteral("word/_rels/document.xml.rels"), documentRelationshipsXml().toUtf8()},
        {QStringLiteral("word/styles.xml"), stylesXml().toUtf8()},
    };
    auto archive = writeZip(entries);
    if (!archive) {
        std::fprintf(stderr, "DOCX export: %s\n", qPrintable(archive.error()));
        return {};
    }
    return *archive;
}

} // namespace ks::app
