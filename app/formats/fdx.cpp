#include "app/formats/fdx.h"

#include "app/formats/importedmanuscript.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace ks::app {
namespace {

using Type = ScreenplayElementType;

const std::array<QString, 10>& typeNames()
{
    static const std::array<QString, 10> names = {
        QStringLiteral("Scene Heading"), QStringLiteral("Action"),
        QStringLiteral("Character"),     QStringLiteral("Dialogue"),
        QStringLiteral("Parenthetical"), QStringLiteral("Transition"),
        QStringLiteral("Centered"),      QStringLiteral("Section Heading"),
        QStringLiteral("Synopsis"),      QStringLiteral("Page Break"),
    };
    return names;
}

bool isSpeechPart(Type type)
{
    return type == Type::Character || type == Type::Dialogue || type == Type::Parenthetical;
}

// Appends the character content of a "Text" element up to its end. An element inside it is
// an error that ends the reading; what came before the error is kept.
void readText(QXmlStreamReader& xml, QString& text)
{
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isCharacters() || xml.isEntityReference()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            xml.raiseError(QStringLiteral("Unexpected element inside a text run."));
        } else if (xml.isEndElement()) {
            return;
        }
    }
}

// Streams the paragraphs of an FDX document. Reading stops at the first XML error; the
// paragraph being read when it occurs is still kept.
class FdxReader
{
public:
    explicit FdxReader(const QString& text)
        : xml_(text)
    {
    }

    std::vector<ScreenplayElement> read(QString* damage)
    {
        std::vector<ScreenplayElement> out;
        while (!xml_.atEnd() && !xml_.hasError()) {
            xml_.readNext();
            if (!xml_.isStartElement())
                continue;
            if (xml_.name() == u"Paragraph")
                readParagraph(out, true);
            else if (isPageFurniture())
                xml_.skipCurrentElement();
        }
        if (damage)
            *damage = xmlDamage(xml_);
        return out;
    }

private:
    // Page headers, footers and watermarks hold layout paragraphs (the page number's
    // punctuation, empty lines), and the title page comes after the script; none of them is a
    // line of the script.
    bool isPageFurniture() const
    {
        return xml_.name() == u"HeaderAndFooter" || xml_.name() == u"Watermarking"
            || xml_.name() == u"TitlePage";
    }

    // Reads from the start of a "Paragraph" to its end. Text runs anywhere inside it are its
    // text, except those of a "DualDialogue" block, whose paragraphs are elements of their own;
    // a paragraph that only wraps such a block gives no element itself.
    void readParagraph(std::vector<ScreenplayElement>& out, bool allowDualBlock)
    {
        ScreenplayElement element;
        const QXmlStreamAttributes attributes = xml_.attributes();
        const QString typeName = attributes.value(QStringLiteral("Type")).toString();
        element.type = screenplayElementTypeFromName(typeName).value_or(Type::Action);
        element.dual = attributes.value(QStringLiteral("DualDialogue")) == u"Yes";
        bool ownText = false;
        bool dualBlock = false;
        std::vector<ScreenplayElement> blockElements;
        int depth = 0;
        while (!xml_.atEnd() && !xml_.hasError()) {
            xml_.readNext();
            if (xml_.isStartElement()) {
                if (xml_.name() == u"Text") {
                    ownText = true;
                    readText(xml_, element.text);
                } else if (allowDualBlock && xml_.name() == u"DualDialogue") {
                    dualBlock = true;
                    readDualDialogue(blockElements);
                } else {
                    ++depth;
                }
            } else if (xml_.isEndElement()) {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        if (!dualBlock || ownText)
            out.push_back(std::move(element));
        for (ScreenplayElement& e : blockElements)
            out.push_back(std::move(e));
    }

    // The paragraphs of a dual-dialogue block: from the second cue on, the cue and its speech
    // belong to the second speaker.
    void readDualDialogue(std::vector<ScreenplayElement>& out)
    {
        int cues = 0;
        int depth = 0;
        while (!xml_.atEnd() && !xml_.hasError()) {
            xml_.readNext();
            if (xml_.isStartElement()) {
                if (xml_.name() != u"Paragraph") {
                    ++depth;
                    continue;
                }
                const std::size_t first = out.size();
                readParagraph(out, false);
                for (std::size_t i = first; i < out.size(); ++i) {
                    if (out[i].type == Type::Character)
                        ++cues;
                    if (cues >= 2 && isSpeechPart(out[i].type))
                        out[i].dual = true;
                }
            } else if (xml_.isEndElement()) {
                if (depth == 0)
                    break;
                --depth;
            }
        }
    }

    QXmlStreamReader xml_;
};

// One paragraph of a title page: its alignment ("Left", "Center", "Right", ...) and text.
struct TitleLine
{
    QString alignment;
    QString text;
};

// The paragraphs of the first "TitlePage", empty ones included: a title page is laid out
// with empty paragraphs, and the gaps tell its parts apart.
std::vector<TitleLine> readTitleLines(const QString& text)
{
    QXmlStreamReader xml(text);
    std::vector<TitleLine> lines;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"TitlePage")
            continue;
        int depth = 0;
        while (!xml.atEnd() && !xml.hasError()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"HeaderAndFooter") {
                    xml.skipCurrentElement();
                } else if (xml.name() == u"Paragraph") {
                    TitleLine line{xml.attributes().value(QStringLiteral("Alignment")).toString(),
                                   QString()};
                    int inner = 0;
                    while (!xml.atEnd() && !xml.hasError()) {
                        xml.readNext();
                        if (xml.isStartElement() && xml.name() == u"Text") {
                            readText(xml, line.text);
                        } else if (xml.isStartElement()) {
                            ++inner;
                        } else if (xml.isEndElement()) {
                            if (inner == 0)
                                break;
                            --inner;
                        }
                    }
                    lines.push_back(std::move(line));
                } else {
                    ++depth;
                }
            } else if (xml.isEndElement()) {
                if (depth == 0)
                    return lines;
                --depth;
            }
        }
    }
    return lines;
}

bool isCreditLine(const QString& text)
{
    // "by", "Written by", "Screenplay by", "Story and Teleplay by".
    static const QRegularExpression credit(QStringLiteral("^(\\w+ ){0,3}by:?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return credit.match(text.simplified()).hasMatch();
}

bool isCopyrightLine(const QString& text)
{
    static const QRegularExpression copyright(QStringLiteral("^(copyright|\\(c\\)|\u00A9)"),
                                              QRegularExpression::CaseInsensitiveOption);
    return copyright.match(text).hasMatch();
}

// Final Draft's own title page keeps its draft line at the bottom left beside the contact:
// a line that begins with "Draft" or "Revised", or that is a date, is the draft date.
bool isDraftLine(const QString& text)
{
    static const QRegularExpression draft(
        QStringLiteral("^(draft|revised|revision)\\b|^\\d{1,4}[./-]\\d{1,2}[./-]\\d{1,4}$|"
                       "^(january|february|march|april|may|june|july|august|september|october|"
                       "november|december)\\b.*\\d{4}$"),
        QRegularExpression::CaseInsensitiveOption);
    return draft.match(text).hasMatch();
}

// A "Key: value" line with a Fountain title-page key, as this writer labels the entries
// whose place on the page would not tell what they are.
std::optional<std::pair<QString, QString>> keyedTitleLine(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0 || !isTitlePageKey(text.left(colon)))
        return std::nullopt;
    return std::pair{text.left(colon).trimmed(), text.mid(colon + 1).trimmed()};
}

ScreenplayTitlePage titlePageFromLines(const std::vector<TitleLine>& lines)
{
    ScreenplayTitlePage page;
    // Lines that belong to one entry stay one entry, one line each.
    const auto add = [&page](const QString& key, const QString& value) {
        for (auto& [k, v] : page) {
            if (k == key) {
                v += u'\n' + value;
                return;
            }
        }
        page.emplace_back(key, value);
    };
    const bool anyCentred = std::any_of(lines.cbegin(), lines.cend(), [](const TitleLine& l) {
        return l.alignment == u"Center" && !l.text.trimmed().isEmpty();
    });
    enum class Part { Title, Credit, Author, Source };
    Part part = Part::Title;
    bool haveTitle = false;
    bool gap = false;
    bool first = true;
    for (const TitleLine& line : lines) {
        const QString text = line.text.trimmed();
        if (text.isEmpty()) {
            gap = true;
            continue;
        }
        // A page with nothing centred still opens with its title.
        const bool centred = line.alignment == u"Center" || (!anyCentred && first);
        first = false;
        if (!centred) {
            if (const auto keyed = keyedTitleLine(text))
                add(keyed->first, keyed->second);
            else if (isCopyrightLine(text))
                add(QStringLiteral("Copyright"), text);
            else if (line.alignment == u"Right" || isDraftLine(text))
                add(QStringLiteral("Draft date"), text);
            else
                add(QStringLiteral("Contact"), text);
        } else if (isCreditLine(text) && part == Part::Title && haveTitle) {
            add(QStringLiteral("Credit"), text);
            part = Part::Credit;
        } else if (part == Part::Title && (!haveTitle || !gap)) {
            add(QStringLiteral("Title"), text);
            haveTitle = true;
        } else if (part == Part::Title || part == Part::Credit
                   || (part == Part::Author && !gap)) {
            add(QStringLiteral("Author"), text);
            part = Part::Author;
        } else {
            add(QStringLiteral("Source"), text);
            part = Part::Source;
        }
        gap = false;
    }
    return page;
}

// The title page as Final Draft lays out its own: title, credit, author and source centred
// in the upper half, the copyright and contact at the bottom left, the draft date at the
// bottom right. Empty paragraphs make the spacing, as they do in Final Draft's files.
void writeTitlePage(QXmlStreamWriter& xml, const ScreenplayTitlePage& titlePage)
{
    const auto paragraph = [&xml](const QString& alignment, const QString& text) {
        if (text.isEmpty()) {
            xml.writeEmptyElement(QStringLiteral("Paragraph"));
            xml.writeAttribute(QStringLiteral("Alignment"), alignment);
            return;
        }
        xml.writeStartElement(QStringLiteral("Paragraph"));
        xml.writeAttribute(QStringLiteral("Alignment"), alignment);
        xml.writeTextElement(QStringLiteral("Text"), text);
        xml.writeEndElement();
    };
    const auto spacing = [&paragraph](const QString& alignment, int count) {
        for (int i = 0; i < count; ++i)
            paragraph(alignment, QString());
    };
    const QString centre = QStringLiteral("Center");
    const QString left = QStringLiteral("Left");
    const QString right = QStringLiteral("Right");

    QStringList centred[4];
    std::vector<std::pair<QString, QString>> bottom;
    for (const auto& [key, value] : titlePage) {
        const QString name = key.trimmed().toLower();
        if (name == u"title")
            centred[0] << value;
        else if (name == u"credit")
            centred[1] << value;
        else if (name == u"author" || name == u"authors")
            centred[2] << value;
        else if (name == u"source")
            centred[3] << value;
        else if (name == u"copyright")
            bottom.emplace_back(left, isCopyrightLine(value) ? value
                                                             : key + QStringLiteral(": ") + value);
        else if (name == u"contact")
            bottom.emplace_back(left, value);
        else if (name == u"draft date")
            bottom.emplace_back(right, value);
        else if (name != u"watermark" && name != u"font")
            bottom.emplace_back(name == u"date" || name == u"revision" ? right : left,
                                key + QStringLiteral(": ") + value);
    }

    xml.writeStartElement(QStringLiteral("TitlePage"));
    xml.writeStartElement(QStringLiteral("Content"));
    spacing(centre, 12);
    int lines = 12;
    for (const QStringList& values : centred) {
        if (values.isEmpty())
            continue;
        for (const QString& value : values)
            paragraph(centre, value);
        spacing(centre, 2);
        lines += int(values.size()) + 2;
    }
    spacing(left, std::max(1, 40 - lines));
    for (std::size_t i = 0; i < bottom.size(); ++i) {
        if (i > 0)
            spacing(left, 1);
        paragraph(bottom[i].first, bottom[i].second);
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

QString titlePageFountain(const ScreenplayTitlePage& titlePage)
{
    QStringList lines;
    for (const auto& [key, value] : titlePage) {
        const QStringList parts = value.split(u'\n');
        if (parts.size() == 1) {
            lines << key + QStringLiteral(": ") + value;
            continue;
        }
        lines << key + u':';
        for (const QString& part : parts)
            lines << QStringLiteral("    ") + part;
    }
    return lines.join(u'\n');
}

} // namespace

QString screenplayElementTypeName(ScreenplayElementType type)
{
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || std::size_t(index) >= typeNames().size())
        return QString();
    return typeNames()[std::size_t(index)];
}

std::optional<ScreenplayElementType> screenplayElementTypeFromName(const QString& name)
{
    for (std::size_t i = 0; i < typeNames().size(); ++i) {
        if (typeNames()[i] == name)
            return static_cast<ScreenplayElementType>(i);
    }
    return std::nullopt;
}

std::vector<ScreenplayElement> importFdx(const QString& text, QString* damage)
{
    return FdxReader(text).read(damage);
}

QString exportFdx(const std::vector<ScreenplayElement>& elements,
                  const ScreenplayTitlePage& titlePage)
{
    QString document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("FinalDraft"));
    xml.writeAttribute(QStringLiteral("DocumentType"), QStringLiteral("Script"));
    xml.writeAttribute(QStringLiteral("Template"), QStringLiteral("No"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("Content"));
    for (const ScreenplayElement& element : elements) {
        xml.writeStartElement(QStringLiteral("Paragraph"));
        xml.writeAttribute(QStringLiteral("Type"), screenplayElementTypeName(element.type));
        if (element.dual)
            xml.writeAttribute(QStringLiteral("DualDialogue"), QStringLiteral("Yes"));
        xml.writeTextElement(QStringLiteral("Text"), element.text);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    if (!titlePage.empty())
        writeTitlePage(xml, titlePage);
    xml.writeEndElement();
    xml.writeEndDocument();
    return document;
}

ScreenplayTitlePage importFdxTitlePage(const QString& text)
{
    return titlePageFromLines(readTitleLines(text));
}

QString fdxToFountain(const QString& text, QString* damage)
{
    const QString script = writeFountain(importFdx(text, damage));
    const ScreenplayTitlePage titlePage = importFdxTitlePage(text);
    if (titlePage.empty())
        return script;
    return titlePageFountain(titlePage) + QStringLiteral("\n\n") + script;
}

QString fountainToFdx(const QString& fountain)
{
    return exportFdx(parseFountain(fountain), parseFountainTitlePage(fountain));
}

} // namespace ks::app
