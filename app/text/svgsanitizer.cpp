/*
 * Copies an SVG picture token by token from an XML reader to an XML writer and leaves out what the
 * helper functions reject. sanitizeSvg drives the loop: it asks isDroppedElement and the animation
 * checks about an element, then isKeptAttribute about each attribute, which in turn relies on
 * isHarmlessLink for links and loadsOrRuns for other values. Output is built up while reading, so
 * it counts only once the reader has reached the end without an error.
 */
#include "app/text/svgsanitizer.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace ks::app {

namespace {

bool isDroppedElement(QStringView localName)
{
    // The names must be in lower case here, because the lookup lower-cases the element name first.
    static const QSet<QString> names = {
        QStringLiteral("script"),  QStringLiteral("foreignobject"), QStringLiteral("iframe"),
        QStringLiteral("embed"),   QStringLiteral("object"),        QStringLiteral("audio"),
        QStringLiteral("video"),   QStringLiteral("handler"),       QStringLiteral("listener"),
    };
    return names.contains(localName.toString().toLower());
}

bool isAnimation(QStringView localName)
{
    const QString name = localName.toString().toLower();
    return name == u"set" || name.startsWith(u"animate");
}

// Whether a style or an attribute value loads or runs something: an import, a script URL, an
// old expression or behaviour, or a url() that is not a reference into the picture itself.
bool loadsOrRuns(QStringView value)
{
    const QString lower = value.toString().toLower();
    for (const char16_t* word : {u"@import", u"javascript:", u"expression(", u"behavior"})
        if (lower.contains(QStringView(word)))
            return true;
    // Each url( is checked, since a value may hold several. In "url( '#a')" the blank and the
    // quote are skipped and "#" is found, so the search goes on; "url(a.png)" stops at "a" and
    // returns true, as does a value that ends right after the bracket.
    for (qsizetype at = lower.indexOf(u"url("); at >= 0; at = lower.indexOf(u"url(", at + 4)) {
        qsizetype i = at + 4;
        while (i < lower.size() && (lower[i].isSpace() || lower[i] == u'"' || lower[i] == u'\''))
            ++i;
        if (i >= lower.size() || lower[i] != u'#')
            return true;
    }
    return false;
}

// A link the picture may keep: one into itself, or an inline raster picture.
bool isHarmlessLink(QStringView value)
{
    const QString trimmed = value.trimmed().toString().toLower();
    if (trimmed.startsWith(u'#'))
        return true;
    for (const char16_t* type :
         {u"data:image/png;", u"data:image/jpeg;", u"data:image/gif;", u"data:image/webp;"})
        if (trimmed.startsWith(QStringView(type)))
            return true;
    return false;
}

bool isKeptAttribute(const QXmlStreamAttribute& attribute)
{
    // name() is the part after the prefix, so xlink:href is treated as href.
    const QString name = attribute.name().toString().toLower();
    if (name.startsWith(u"on"))
        return false;
    if (name == u"href" || name == u"src")
        return isHarmlessLink(attribute.value());
    return !loadsOrRuns(attribute.value());
}

// An animation that would set a link or an event handler once the picture is shown.
bool animatesLinkOrHandler(const QXmlStreamAttributes& attributes)
{
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name().compare(u"attributeName", Qt::CaseInsensitive) != 0)
            continue;
        // The target is plain text that still has its prefix, so "xlink:href" is caught by
        // contains, not by an equality test.
        const QString target = attribute.value().trimmed().toString().toLower();
        if (target.contains(u"href") || target.startsWith(u"on") || target == u"src"
            || target == u"style")
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> sanitizeSvg(const QByteArray& svg)
{
    QXmlStreamReader reader(svg);
    QByteArray result;
    QXmlStreamWriter writer(&result);
    writer.writeStartDocument();
    // Counts the elements written and still open. Dropped elements and style elements never change
    // it, because their end tags are consumed where they are handled.
    int depth = 0;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth == 0) {
                if (rootSeen || reader.name().compare(u"svg", Qt::CaseInsensitive) != 0)
                    return std::nullopt;
                rootSeen = true;
            }
            const bool dropped = isDroppedElement(reader.name())
                || (isAnimation(reader.name()) && animatesLinkOrHandler(reader.attributes()));
            if (dropped) {
                // Reads on to the matching end tag, so the EndElement case never sees it and the
                // writer closes no element it did not open. The break leaves the switch, not the
                // loop.
                reader.skipCurrentElement();
                break;
            }
            if (reader.name().compare(u"style", Qt::CaseInsensitive) == 0) {
                const QString qualified = reader.qualifiedName().toString();
                // Name and attributes are copied first, because readElementText moves the reader
                // on to the end tag.
                const QXmlStreamAttributes attributes = reader.attributes();
                const QString css =
                    reader.readElementText(QXmlStreamReader::IncludeChildElements);
                if (reader.hasError())
                    return std::nullopt;
                // The text is judged before anything is written, so a rejected style element
                // leaves no open tag behind.
                if (loadsOrRuns(css))
                    break;
                writer.writeStartElement(qualified);
                for (const QXmlStreamAttribute& attribute : attributes)
                    if (isKeptAttribute(attribute))
                        writer.writeAttribute(attribute.qualifiedName().toString(),
                                              attribute.value().toString());
                writer.writeCharacters(css);
                writer.writeEndElement();
                break;
            }
            writer.writeStartElement(reader.qualifiedName().toString());
            // The reader reports namespace declarations apart from the attributes. Without them
            // the prefixes in the qualified names written here would be undeclared in the result.
            for (const QXmlStreamNamespaceDeclaration& declaration :
                 reader.namespaceDeclarations()) {
                const QString prefix = declaration.prefix().toString();
                writer.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns")
                                                       : QStringLiteral("xmlns:") + prefix,
                                      declaration.namespaceUri().toString());
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                if (isKeptAttribute(attribute))
                    writer.writeAttribute(attribute.qualifiedName().toString(),
                                          attribute.value().toString());
            ++depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text outside the root element is left out.
            if (depth > 0)
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            // The document type (and its entities), entity references left unresolved,
            // processing instructions and comments stay behind.
            break;
        }
    }
    // atEnd() is also true after a parse error, so the loop may have stopped halfway; the partial
    // result is then discarded.
    if (reader.hasError() || !rootSeen)
        return std::nullopt;
    writer.writeEndDocument();
    return result;
}

} // namespace ks::app
