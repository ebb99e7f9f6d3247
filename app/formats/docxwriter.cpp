#include "app/formats/docxwriter.h"

#include "app/storage/zipwriter.h"
#include "app/text/footnotes.h"

#include <QRegularExpression>
#include <QStringList>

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

const QRegularExpression& paragraphBreak()
{
    static const QRegularExpression pattern(QStringLiteral("\\n\\s*\\n"));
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

QString documentXml(const std::vector<ManuscriptSection>& sections)
{
    QString body;
    for (const ManuscriptSection& section : sections) {
        body += QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading%1\"/></w:pPr>%2</w:p>")
                    .arg(QString::number(std::clamp(section.level, 1, 9)),
                         inlineRunsXml(section.title));
        const QStringList parts = stripFootnoteMarkup(section.body).split(paragraphBreak());
        for (const QString& part : parts) {
            const QString paragraph = part.trimmed();
            if (paragraph.isEmpty())
                continue;
            body += QStringLiteral("<w:p>") + inlineRunsXml(paragraph) + QStringLiteral("</w:p>");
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
    };
    auto archive = writeZip(entries);
    if (!archive) {
        std::fprintf(stderr, "DOCX export: %s\n", qPrintable(archive.error()));
        return {};
    }
    return *archive;
}

} // namespace ks::app
