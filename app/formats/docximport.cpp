/*
 * Reads a Word package into a tree of prose documents, or returns a result that holds only the
 * reason for refusing it. The path runs from the mapped file through the ZIP archive to the XML of
 * the main part, which is parsed into flat paragraphs, while the two note parts become tables of
 * text by id. The builder then nests sections by heading level and swaps note references for
 * numbered marks. Parsing keeps what was read before an XML error, so a damaged text can still
 * give a partial import.
 */
#include "app/formats/docximport.h"

#include "app/storage/mappedfile.h"
#include "app/storage/zipreader.h"
#include "core/id.h"

#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace ks::app {

namespace {

// "Heading2" gives 2. "Heading" alone, "Heading10" and "HeadingX" give 0, which makes the
// paragraph body text.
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

// The value of the element's first attribute with that local name, whatever its prefix.
QString attributeValue(const QXmlStreamReader& xml, QStringView name)
{
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        if (attribute.name() == name)
            return attribute.value().toString();
    }
    return {};
}

// Bytes as whole megabytes (MiB), rounded up.
QString megabytes(std::uint64_t bytes)
{
    // Dividing first and adding one for a remainder cannot overflow, unlike adding megabyte - 1
    // beforehand. One byte gives "1", and 256 MiB plus one byte gives "257", so a file just over a
    // limit never appears to equal it.
    constexpr std::uint64_t megabyte = 1024 * 1024;
    return QString::number(bytes / megabyte + (bytes % megabyte != 0 ? 1 : 0));
}

} // namespace

// A streaming pass that matches local names, so the namespace prefix does not matter. A paragraph
// is stored only at its end tag; one cut off by an XML error is dropped, while those completed
// before it are returned.
std::vector<DocxBlock> parseDocxParagraphs(const QString& xmlText, QString* damage)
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
                current.level = headingLevel(attributeValue(xml, u"val"));
            } else if (name == u"t") {
                // Reads up to and including the element's end tag, so the loop continues behind
                // it.
                current.text += xml.readElementText();
            } else if (name == u"tab") {
                current.text += u'\t';
            } else if (name == u"br" || name == u"cr") {
                current.text += u'\n';
            } else if (name == u"footnoteReference" || name == u"endnoteReference") {
                // The text gathered so far fixes the place: after "abc" the position is 3, and
                // later runs do not shift it.
                current.notes.push_back({current.text.size(), name == u"endnoteReference",
                                         attributeValue(xml, u"id")});
            }
        } else if (token == QXmlStreamReader::EndElement && inParagraph && xml.name() == u"p") {
            blocks.push_back(std::move(current));
            current = {};
            inParagraph = false;
        }
    }
    if (damage)
        *damage = xmlDamage(xml);
    return blocks;
}

// Empty input, as from a package without such a part, ends the reader at once and gives an empty
// table.
QHash<QString, QString> parseDocxNotes(const QString& xmlText)
{
    QHash<QString, QString> notes;
    QXmlStreamReader xml(xmlText);
    bool inNote = false;
    QString id;
    QString text;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == u"footnote" || name == u"endnote") {
                // Separators and continuation notices carry a type; notes have none.
                inNote = attributeValue(xml, u"type").isEmpty();
                id = attributeValue(xml, u"id");
                text.clear();
            } else if (!inNote) {
                continue;
            } else if (name == u"p") {
                // A space at each paragraph start keeps the last word of one paragraph apart from
                // the first of the next; simplified() later trims the ends and collapses runs of
                // whitespace.
                text += u' ';
            } else if (name == u"t") {
                text += xml.readElementText();
            } else if (name == u"tab" || name == u"br" || name == u"cr") {
                text += u' ';
            }
        } else if (token == QXmlStreamReader::EndElement && inNote
                   && (xml.name() == u"footnote" || xml.name() == u"endnote")) {
            // Should an id occur twice, the later note replaces the earlier one.
            notes.insert(id, text.simplified());
            inNote = false;
        }
    }
    return notes;
}

// Keeps the chain of open sections on a stack while it walks the paragraphs. Bodies and footnotes
// are gathered in maps and handed to the documents at the end, once they are complete. The maps
// and the stack use raw pointers, which stay valid when result.documents grows, because the vector
// owns the documents through pointers.
ImportedManuscript buildImportedDocuments(const QString& title,
                                          const std::vector<DocxBlock>& blocks,
                                          const DocxNotes& notes)
{
    ImportedManuscript result;
    result.documents.push_back(
        newProseDocument(title.isEmpty() ? QStringLiteral("Imported Document") : title));

    struct OpenSection
    {
        int level;
        core::Document* document;
    };
    // The file's document sits at level 0, below any heading, and the size check in the loop keeps
    // it on the stack, so back() always exists.
    std::vector<OpenSection> stack{{0, result.documents.front().get()}};
    std::map<core::Document*, int> childCounts;
    std::map<core::Document*, QString> bodies;
    std::map<core::Document*, std::vector<core::Footnote>> footnotes;

    // The paragraph's text with a "[^fnN]" mark for each note it refers to, numbered on in
    // the section that receives it.
    const auto withNoteMarks = [&notes](const DocxBlock& block,
                                        std::vector<core::Footnote>& sectionNotes) {
        QString text = block.text;
        std::vector<std::pair<qsizetype, QString>> marks;
        for (const DocxBlock::NoteReference& reference : block.notes) {
            const QHash<QString, QString>& texts =
                reference.endnote ? notes.endnotes : notes.footnotes;
            const auto note = texts.constFind(reference.id);
            if (note == texts.cend())
                continue;
            // Unknown references were skipped before this point, so they use up no number: with
            // the first of two missing, the second becomes fn1.
            const QString id = QStringLiteral("fn%1").arg(sectionNotes.size() + 1);
            sectionNotes.push_back({id, *note, reference.endnote});
            // The builder accepts blocks from any caller, so a position outside the text is pulled
            // to its nearest end; insert() would pad the string for one beyond it.
            marks.emplace_back(std::clamp<qsizetype>(reference.position, 0, text.size()),
                               QStringLiteral("[^") + id + u']');
        }
        // Inserting from the back keeps the earlier positions right: marks at 1 and 3 in "abcd"
        // give "a[^fn1]bc[^fn2]d". Two marks at the same place also keep their order.
        for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark)
            text.insert(mark->first, mark->second);
        return text;
    };

    for (const DocxBlock& block : blocks) {
        if (block.level >= 1) {
            // Closes sections of the same or a deeper level. With levels 1 and 3 open, a heading
            // of level 2 closes the 3 and goes under the 1; skipped levels are not filled in.
            while (stack.size() > 1 && stack.back().level >= block.level)
                stack.pop_back();
            core::Document* parent = stack.back().document;
            auto document =
                newProseDocument(block.text.isEmpty() ? QStringLiteral("Section") : block.text);
            document->setParentId(parent->id());
            // A parent's count starts at 0 on first access, so siblings are numbered 0, 1, 2 in
            // reading order.
            document->setSortIndex(childCounts[parent]++);
            // Must come before the move below, after which get() would return null.
            stack.push_back({block.level, document.get()});
            result.documents.push_back(std::move(document));
        } else if (!block.text.isEmpty() || !block.notes.empty()) {
            core::Document* section = stack.back().document;
            // The lookup creates an empty list for a section without notes, which is why the lists
            // are tested again before being set.
            const QString text = withNoteMarks(block, footnotes[section]);
            // A paragraph made up only of unknown references ends up empty and must not add blank
            // lines.
            if (text.isEmpty())
                continue;
            QString& body = bodies[section];
            if (!body.isEmpty())
                body += QStringLiteral("\n\n");
            body += text;
        }
    }
    // The maps are ordered by address, not reading order; that is harmless here, since each step
    // touches only its own document.
    for (auto& [document, body] : bodies)
        document->setBody(std::move(body));
    for (auto& [document, sectionNotes] : footnotes) {
        if (!sectionNotes.empty())
            document->setFootnotes(std::move(sectionNotes));
    }
    return result;
}

// Checks run from the outside in: file, archive, main part, XML. Each failure returns early with
// its own reason, and nothing is built until the text has been parsed.
ImportedManuscript importDocx(const QString& path, QString* textDamage)
{
    const QString title = QFileInfo(path).completeBaseName();
    ImportedManuscript refused;
    // Only regular files of a bounded size: opening a pipe can block, and a device can
    // deliver data forever. The package is mapped, not copied: only the parts read take memory.
    const MappedFile file(path, kMaxDocxFileSize);
    switch (file.status()) {
    case MappedFile::Status::Ok:
        break;
    case MappedFile::Status::NotRegular:
        refused.refusal = QFileInfo(path).isDir()
                              ? QStringLiteral("it is a folder, not a Word document")
                              : QStringLiteral("it is not a regular file (it is a pipe, a "
                                               "socket or a device)");
        return refused;
    case MappedFile::Status::TooLarge:
        refused.refusal = QStringLiteral("it is %1 MB, and Word documents larger than %2 MB are "
                                         "not read")
                              .arg(megabytes(std::uint64_t(file.fileSize())),
                                   megabytes(std::uint64_t(kMaxDocxFileSize)));
        return refused;
    default:
        refused.refusal = QStringLiteral("it cannot be opened");
        return refused;
    }
    // The archive works on the mapped bytes, so the mapping is declared first and outlives it.
    const ZipReader archive(file.bytes());
    if (!archive.isValid()) {
        refused.refusal = QStringLiteral("it is not a Word document (it is no ZIP archive)");
        return refused;
    }
    const QString documentPart = QStringLiteral("word/document.xml");
    // Looked up before reading so that a missing part and an unreadable one get different reasons;
    // the entry's recorded size is also needed for the message below.
    const std::optional<ZipReader::Entry> entry = archive.entry(documentPart);
    if (!entry) {
        refused.refusal =
            QStringLiteral("it is not a Word document (it has no %1)").arg(documentPart);
        return refused;
    }
    const std::optional<QByteArray> documentBytes = archive.fileData(documentPart);
    if (!documentBytes) {
        // The failed read does not say why, so the entry decides. Method 0 means stored without
        // compression; only a compressed entry with a recorded size above the limit is reported as
        // too large to unpack.
        refused.refusal =
            entry->method != 0 && entry->uncompressedSize > ZipReader::kMaxInflatedSize
                ? QStringLiteral("its text (%1) would unpack to %2 MB, more than the %3 MB that "
                                 "are read")
                      .arg(documentPart, megabytes(entry->uncompressedSize),
                           megabytes(ZipReader::kMaxInflatedSize))
                : QStringLiteral("its text (%1) is damaged: its data does not match the size "
                                 "and checksum that the archive records")
                      .arg(documentPart);
        return refused;
    }
    // A notes part that is missing or unreadable becomes empty text, so the import goes on without
    // those notes.
    const auto partText = [&archive](const QString& name) {
        return QString::fromUtf8(archive.fileData(name).value_or(QByteArray()));
    };
    const DocxNotes notes{parseDocxNotes(partText(QStringLiteral("word/footnotes.xml"))),
                          parseDocxNotes(partText(QStringLiteral("word/endnotes.xml")))};
    QString damage;
    const std::vector<DocxBlock> blocks =
        parseDocxParagraphs(QString::fromUtf8(*documentBytes), &damage);
    // Refused only when no paragraph was completed. An intact document without paragraphs passes
    // and gives just the file's document.
    if (blocks.empty() && !damage.isEmpty()) {
        refused.refusal =
            QStringLiteral("its text (%1) is damaged (%2)").arg(documentPart, damage);
        return refused;
    }
    ImportedManuscript result = buildImportedDocuments(title, blocks, notes);
    if (!damage.isEmpty())
        result.omissions << QStringLiteral("The Word document's text is damaged (%1); what came "
                                           "after that place was not imported.")
                                .arg(damage);
    if (textDamage)
        *textDamage = damage;
    shortenLongTitles(result);
    return result;
}

} // namespace ks::app
