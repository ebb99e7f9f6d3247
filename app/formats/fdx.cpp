#include "app/formats/fdx.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cstddef>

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

// Streams the paragraphs of an FDX document. Reading stops at the first XML error; the
// paragraph being read when it occurs is still kept.
class FdxReader
{
public:
    explicit FdxReader(const QString& text)
        : xml_(text)
    {
    }

    std::vector<ScreenplayElement> read()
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
        return out;
    }

private:
    // Page headers, footers and watermarks hold layout paragraphs (the page number's
    // punctuation, empty lines), not lines of the script.
    bool isPageFurniture() const
    {
        return xml_.name() == u"HeaderAndFooter" || xml_.name() == u"Watermarking";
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
                    readText(element.text);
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

    // Appends the character content of a "Text" element up to its end. An element inside it
    // is an error that ends the reading; what came before the error is kept.
    void readText(QString& text)
    {
        while (!xml_.atEnd() && !xml_.hasError()) {
            xml_.readNext();
            if (xml_.isCharacters() || xml_.isEntityReference()) {
                text += xml_.text();
            } else if (xml_.isStartElement()) {
                xml_.raiseError(QStringLiteral("Unexpected element inside a text run."));
            } else if (xml_.isEndElement()) {
                return;
            }
        }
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

std::vector<ScreenplayElement> importFdx(const QString& text)
{
    return FdxReader(text).read();
}

QString exportFdx(const std::vector<ScreenplayElement>& elements)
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
    xml.writeEndElement();
    xml.writeEndDocument();
    return document;
}

} // namespace ks::app
