#include "app/formats/docximport.h"

#include "app/storage/zipreader.h"
#include "core/id.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <map>

namespace ks::app {

namespace {

// A Word package bigger than this is not read at all; its parts are limited separately by
// the ZIP reader.
constexpr qint64 kMaxDocxFileSize = 256 * 1024 * 1024;

int headingLevel(QStringView style)
{
    if (style == u"Title")
        return 1;
    if (!style.startsWith(u"Heading"))
        return 0;
    bool ok = false;
    const int level = style.mid(7).toInt(&ok);
    return ok && level >= 1 && level <= 9 ? level : 0;
}

QString styleValue(const QXmlStreamReader& xml)
{
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        if (attribute.name() == u"val")
            return attribute.value().toString();
    }
    return {};
}

std::unique_ptr<core::Document> newDocument(const QString& title)
{
    return std::make_unique<core::Document>(core::ContentId::generate(),
                                            core::DocumentKind::Prose, title);
}

} // namespace

std::vector<DocxBlock> parseDocxParagraphs(const QString& xmlText)
{
    std::vector<DocxBlock> blocks;
    QXmlStreamReader xml(xmlText);
    bool inParagraph = false;
    DocxBlock current;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"p") {
                current = {};
                inParagraph = true;
            } else if (!inParagraph) {
                continue;
            } else if (name == u"pStyle") {
                current.level = headingLevel(styleValue(xml));
            } else if (name == u"t") {
                current.text += xml.readElementText();
            } else if (name == u"tab") {
                current.text += u'\t';
            } else if (name == u"br" || name == u"cr") {
                current.text += u'\n';
            }
        } else if (token == QXmlStreamReader::EndElement && inParagraph && xml.name() == u"p") {
            blocks.push_back(std::move(current));
            current = {};
            inParagraph = false;
        }
    }
    return blocks;
}

ImportedManuscript buildImportedDocuments(const QString& title,
                                          const std::vector<DocxBlock>& blocks)
{
    ImportedManuscript result;
    result.documents.push_back(
        newDocument(title.isEmpty() ? QStringLiteral("Imported Document") : title));

    struct OpenSection
    {
        int level;
        core::Document* document;
    };
    std::vector<OpenSection> stack{{0, result.documents.front().get()}};
    std::map<core::Document*, int> childCounts;
    std::map<core::Document*, QString> bodies;

    for (const DocxBlock& block : blocks) {
        if (block.level >= 1) {
            while (stack.size() > 1 && stack.back().level >= block.level)
                stack.pop_back();
            core::Document* parent = stack.back().document;
            auto document =
                newDocument(block.text.isEmpty() ? QStringLiteral("Section") : block.text);
            document->setParentId(parent->id());
            document->setSortIndex(childCounts[parent]++);
            stack.push_back({block.level, document.get()});
            result.documents.push_back(std::move(document));
        } else if (!block.text.isEmpty()) {
            QString& body = bodies[stack.back().document];
            if (!body.isEmpty())
                body += QStringLiteral("\n\n");
            body += block.text;
        }
    }
    for (auto& [document, body] : bodies)
        document->setBody(std::move(body));
    return result;
}

ImportedManuscript importDocx(const QString& path)
{
    const QString title = QFileInfo(path).completeBaseName();
    QFile file(path);
    // Only regular files of a bounded size: opening a pipe can block, and a device can
    // deliver data forever.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxDocxFileSize || !file.open(QIODevice::ReadOnly))
        return buildImportedDocuments(title, {});
    const ZipReader archive(file.readAll());
    const QByteArray part =
        archive.fileData(QStringLiteral("word/document.xml")).value_or(QByteArray());
    return buildImportedDocuments(title, parseDocxParagraphs(QString::fromUtf8(part)));
}

} // namespace ks::app
