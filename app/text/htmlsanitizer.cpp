#include "app/text/htmlsanitizer.h"

#include "app/text/markdowninline.h"

#include <QSet>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace ks::app {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiAlphanumeric(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}


bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

QSet<QString> nameSet(QStringView names)
{
    QSet<QString> set;
    for (const QStringView name : names.split(u' ', Qt::SkipEmptyParts))
        set.insert(name.toString());
    return set;
}

const QSet<QString>& allowedElements()
{
    static const QSet<QString> names = nameSet(
        u"a abbr b bdi bdo big blockquote br caption center cite code col colgroup dd del dfn "
        "div dl dt em figcaption figure font h1 h2 h3 h4 h5 h6 hr i img ins kbd li mark ol p "
        "pre q s samp section small span strike strong sub sup table tbody td tfoot th thead "
        "tr tt u ul var wbr");
    return names;
}

bool isVoidElement(const QString& name)
{
    return name == u"br" || name == u"hr" || name == u"img" || name == u"col" || name == u"wbr";
}

// Elements whose content is code, raw text or a document of its own: dropped whole.
const QSet<QString>& droppedWithContent()
{
    static const QSet<QString> names = nameSet(
        u"script style iframe object applet noscript noembed noframes frameset template "
        "textarea select title xmp head math svg plaintext");
    return names;
}

// Besides these, href on a link and src on an image when their URLs are safe, and style with
// its formatting declarations.
const QSet<QString>& allowedAttributes()
{
    static const QSet<QString> names = nameSet(
        u"class id title lang dir align valign width height border cellspacing "
        "cellpadding bgcolor color face size alt name colspan rowspan scope start type value "
        "span summary");
    return names;
}

// The length of the character reference at position i ("&amp;", "&#58;", "&#x3a;"), or 0
// when the "&" there starts none.
qsizetype referenceLength(QStringView text, qsizetype i)
{
    qsizetype j = i + 1;
    if (j < text.size() && text.at(j) == u'#') {
        ++j;
        const bool hex = j < text.size() && (text.at(j) == u'x' || text.at(j) == u'X');
        if (hex)
            ++j;
        const qsizetype digitsStart = j;
        while (j < text.size() && (hex ? isAsciiHexDigit(text.at(j)) : isAsciiDigit(text.at(j))))
            ++j;
        if (j == digitsStart || j >= text.size() || text.at(j) != u';')
            return 0;
        return j + 1 - i;
    }
    if (j >= text.size() || !isAsciiLetter(text.at(j)))
        return 0;
    while (j < text.size() && isAsciiAlphanumeric(text.at(j)))
        ++j;
    if (j >= text.size() || text.at(j) != u';')
        return 0;
    return j + 1 - i;
}

// Text for the output: "<", ">" and the double quote escaped, control characters removed,
// and an "&" escaped unless it starts a well-formed character reference, which is kept.
void appendEscaped(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'&':
            if (const qsizetype length = referenceLength(text, i)) {
                out.append(text.sliced(i, length));
                i += length - 1;
            } else {
                out.append(u"&amp;");
            }
            break;
        case u'<': out.append(u"&lt;"); break;
        case u'>': out.append(u"&gt;"); break;
        case u'"': out.append(u"&quot;"); break;
        default:
            if (!isRemovedFromHtml(c.unicode()))
                out.append(c);
        }
    }
}

// Stands in the decoded text for an "&" that may start a reference this decoder does not
// know; whatever such a reference stands for cannot be judged.
constexpr QChar kUndecoded(0x0001);

// Decodes the character references a browser would decode in an attribute value, as far as
// they matter for deciding what a URL or a style does: numeric ones (with or without the
// semicolon) and the named ones that stand for URL or CSS punctuation. An "&" followed by a
// letter, digit or "#" that starts none of these becomes kUndecoded.
QString decodeReferences(QStringView text)
{
    static const QHash<QString, QString> named{
        {u"amp"_qs, u"&"_qs},   {u"lt"_qs, u"<"_qs},      {u"gt"_qs, u">"_qs},
        {u"quot"_qs, u"\""_qs}, {u"apos"_qs, u"'"_qs},    {u"nbsp"_qs, u"\u00A0"_qs},
        {u"colon"_qs, u":"_qs}, {u"sol"_qs, u"/"_qs},     {u"quest"_qs, u"?"_qs},
        {u"num"_qs, u"#"_qs},   {u"tab"_qs, u"\t"_qs},    {u"newline"_qs, u"\n"_qs},
        {u"lpar"_qs, u"("_qs},  {u"rpar"_qs, u")"_qs},    {u"bsol"_qs, u"\\"_qs},
        {u"commat"_qs, u"@"_qs}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            out.append(text.at(i));
            continue;
        }
        qsizetype j = i + 1;
        if (j < text.size() && text.at(j) == u'#') {
            ++j;
            const bool hex = j < text.size() && (text.at(j) == u'x' || text.at(j) == u'X');
            if (hex)
                ++j;
            const qsizetype start = j;
            while (j < text.size() && j - start < 12
                   && (hex ? isAsciiHexDigit(text.at(j)) : isAsciiDigit(text.at(j)))) {
                ++j;
            }
            if (j > start) {
                bool ok = false;
                const uint code = text.sliced(start, j - start).toUInt(&ok, hex ? 16 : 10);
                const bool valid = ok && code > 0 && code <= 0x10FFFF
                    && !(code >= 0xD800 && code <= 0xDFFF);
                const char32_t character = code;
                if (valid)
                    out.append(QString::fromUcs4(&character, 1));
                else
                    out.append(QChar(0xFFFD));
                i = (j < text.size() && text.at(j) == u';') ? j : j - 1;
                continue;
            }
        } else {
            while (j < text.size() && isAsciiAlphanumeric(text.at(j)))
                ++j;
            if (j < text.size() && text.at(j) == u';') {
                const auto found = named.constFind(text.sliced(i + 1, j - i - 1).toString());
                if (found != named.constEnd()) {
                    out.append(found.value());
                    i = j;
                    continue;
                }
            }
        }
        const bool referenceLike = i + 1 < text.size()
            && (isAsciiAlphanumeric(text.at(i + 1)) || text.at(i + 1) == u'#');
        out.append(referenceLike ? kUndecoded : QChar(u'&'));
    }
    return out;
}


bool isSafeUrlValue(QStringView raw, bool isImage)
{
    // What the browser resolves: references decoded, tabs and line breaks dropped, leading
    // and trailing controls and spaces trimmed.
    QString url = decodeReferences(raw);
    url.removeIf([](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
    qsizetype delimiter = 0;
    while (delimiter < url.size() && !QStringView(u":/?#").contains(url.at(delimiter)))
        ++delimiter;
    // An unknown reference before the first delimiter could still turn into a scheme's colon.
    if (QStringView(url).first(delimiter).contains(kUndecoded))
        return false;
    qsizetype first = 0;
    while (first < url.size() && url.at(first).unicode() <= 0x20)
        ++first;
    qsizetype last = url.size();
    while (last > first && url.at(last - 1).unicode() <= 0x20)
        --last;
    url = url.sliced(first, last - first);
    if (safeMarkdownUrl(url, isImage) == url)
        return true;
    delimiter = 0;
    while (delimiter < url.size() && !QStringView(u":/?#").contains(url.at(delimiter)))
        ++delimiter;
    // The program's own object links lead nowhere outside it but are kept for its views.
    return !isImage && delimiter < url.size() && url.at(delimiter) == u':'
        && equalsAsciiIgnoringCase(QStringView(url).first(delimiter), u"kestrine");
}

// The CSS properties that formatting needs: fonts, colours, text layout, spacing, borders
// and lists, plus the rich-text editor's own -qt- properties. Anything that places a box
// (position, z-index, float, display, sizes, transforms) or changes what the page does
// (content, cursor, pointer-events, animations) is left out, so that no body can cover,
// hide or restyle the page around it.
const QSet<QString>& allowedStyleProperties()
{
    static const QSet<QString> names = nameSet(
        u"color background-color font font-family font-size font-style font-variant "
        "font-weight text-decoration text-decoration-line text-decoration-color "
        "text-decoration-style text-align text-indent text-transform letter-spacing "
        "word-spacing line-height white-space vertical-align direction margin margin-top "
        "margin-right margin-bottom margin-left padding padding-top padding-right "
        "padding-bottom padding-left border border-top border-right border-bottom "
        "border-left border-width border-style border-color border-collapse border-spacing "
        "list-style-type page-break-before page-break-after");
    return names;
}

bool isAllowedStyleProperty(const QString& name)
{
    return allowedStyleProperties().contains(name)
        || (name.startsWith(u"-qt-") && name.size() > 4);
}

// The declarations of a style attribute, split at semicolons outside quoted strings.
QStringList styleDeclarations(const QString& style)
{
    QStringList declarations;
    QString current;
    QChar quote;
    for (const QChar c : style) {
        if (quote.isNull() && c == u';') {
            declarations.append(current);
            current.clear();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            if (quote.isNull())
                quote = c;
            else if (quote == c)
                quote = QChar();
        }
        current.append(c);
    }
    declarations.append(current);
    return declarations;
}

// What a style attribute may keep: no value when it could load or run anything or cannot be
// judged; an empty text when no allowed declaration is left; the raw value when every
// declaration is allowed; else the allowed declarations alone.
std::optional<QString> safeStyleValue(QStringView raw)
{
    // The browser decodes the attribute's references before the CSS parser sees it, so the
    // decoded text is what is judged.
    QString style = decodeReferences(raw);
    for (qsizetype open = style.indexOf(u"/*"); open >= 0; open = style.indexOf(u"/*")) {
        const qsizetype close = style.indexOf(u"*/", open + 2);
        style.remove(open, close < 0 ? style.size() - open : close + 2 - open);
    }
    if (style.contains(kUndecoded))
        return std::nullopt;
    QString squeezed = style.toLower();
    squeezed.removeIf([](QChar c) { return c.isSpace(); });
    static const char16_t* const forbidden[] = {u"url(", u"expression", u"javascript:",
                                                u"vbscript:", u"@import", u"behavior",
                                                u"binding", u"\\", u"<", u"{", u"}"};
    for (const char16_t* word : forbidden) {
        if (squeezed.contains(QStringView(word)))
            return std::nullopt;
    }

    QStringList kept;
    bool droppedAny = false;
    for (const QString& declaration : styleDeclarations(style)) {
        if (declaration.trimmed().isEmpty())
            continue;
        const qsizetype colon = declaration.indexOf(u':');
        const QString property =
            colon < 0 ? QString() : declaration.first(colon).trimmed().toLower();
        const QString value = colon < 0 ? QString() : declaration.sliced(colon + 1).trimmed();
        const qsizetype quotes = value.count(u'"') + value.count(u'\'');
        if (!isAllowedStyleProperty(property) || value.isEmpty() || quotes % 2 != 0) {
            droppedAny = true;
            continue;
        }
        kept.append(property + u':' + value);
    }
    if (kept.isEmpty())
        return QString();
    if (!droppedAny)
        return raw.toString();
    // Rebuilt from decoded text: an ampersand there must stay one, never start a reference.
    QString rebuilt = kept.join(u';');
    rebuilt.replace(u'&', QStringLiteral("&amp;"));
    return rebuilt;
}

struct Attribute
{
    QString name;
    QString value;
};

class Sanitizer
{
public:
    explicit Sanitizer(QStringView html) : html_(html) { out_.reserve(html.size()); }

    QString run()
    {
        while (pos_ < html_.size()) {
            const QChar c = html_.at(pos_);
            if (c == u'<')
                readMarkup();
            else
                readText();
        }
        while (!open_.empty()) {
            out_ += QStringLiteral("</") + open_.back() + QStringLiteral(">");
            open_.pop_back();
        }
        return out_;
    }

private:
    void readText()
    {
        qsizetype end = html_.indexOf(u'<', pos_);
        if (end < 0)
            end = html_.size();
        appendEscaped(out_, html_.sliced(pos_, end - pos_));
        pos_ = end;
    }

    void skipPast(QStringView terminator)
    {
        const qsizetype end = html_.indexOf(terminator, pos_);
        pos_ = end < 0 ? html_.size() : end + terminator.size();
    }

    void readMarkup()
    {
        const QChar next = pos_ + 1 < html_.size() ? html_.at(pos_ + 1) : QChar();
        if (html_.sliced(pos_).startsWith(u"<!--")) {
            pos_ += 4;
            skipPast(u"-->");
        } else if (next == u'!' || next == u'?') {
            skipPast(u">");
        } else if (next == u'/' && pos_ + 2 < html_.size() && isAsciiLetter(html_.at(pos_ + 2))) {
            pos_ += 2;
            const QString name = readName();
            skipPast(u">");
            closeElement(name);
        } else if (isAsciiLetter(next)) {
            ++pos_;
            readStartTag();
        } else {
            out_ += QStringLiteral("&lt;");
            ++pos_;
        }
    }

    QString readName()
    {
        const qsizetype start = pos_;
        while (pos_ < html_.size() && !isHtmlSpace(html_.at(pos_)) && html_.at(pos_) != u'/'
               && html_.at(pos_) != u'>') {
            ++pos_;
        }
        return html_.sliced(start, pos_ - start).toString().toLower();
    }

    void skipSpace()
    {
        while (pos_ < html_.size() && isHtmlSpace(html_.at(pos_)))
            ++pos_;
    }

    void readStartTag()
    {
        const QString name = readName();
        std::vector<Attribute> attributes;
        bool selfClosing = false;
        bool closed = false;
        while (pos_ < html_.size()) {
            skipSpace();
            if (pos_ >= html_.size())
                break;
            const QChar c = html_.at(pos_);
            if (c == u'>') {
                ++pos_;
                closed = true;
                break;
            }
            if (c == u'/') {
                ++pos_;
                selfClosing = pos_ < html_.size() && html_.at(pos_) == u'>';
                continue;
            }
            selfClosing = false;
            const qsizetype nameStart = pos_;
            ++pos_; // an attribute name may start with "=" in a browser's eyes
            while (pos_ < html_.size() && !isHtmlSpace(html_.at(pos_)) && html_.at(pos_) != u'/'
                   && html_.at(pos_) != u'>' && html_.at(pos_) != u'=') {
                ++pos_;
            }
            Attribute attribute{html_.sliced(nameStart, pos_ - nameStart).toString(), {}};
            skipSpace();
            if (pos_ < html_.size() && html_.at(pos_) == u'=') {
                ++pos_;
                skipSpace();
                attribute.value = readAttributeValue();
            }
            attributes.push_back(std::move(attribute));
        }
        if (!closed)
            return; // a tag cut off by the end of the text is no tag at all

        if (droppedWithContent().contains(name)) {
            skipRawContent(name);
            return;
        }
        if (!allowedElements().contains(name))
            return;
        writeStartTag(name, attributes, selfClosing);
    }

    QString readAttributeValue()
    {
        if (pos_ >= html_.size())
            return QString();
        const QChar quote = html_.at(pos_);
        if (quote == u'"' || quote == u'\'') {
            const qsizetype end = html_.indexOf(quote, pos_ + 1);
            const qsizetype stop = end < 0 ? html_.size() : end;
            const QString value = html_.sliced(pos_ + 1, stop - pos_ - 1).toString();
            pos_ = end < 0 ? html_.size() : end + 1;
            return value;
        }
        const qsizetype start = pos_;
        while (pos_ < html_.size() && !isHtmlSpace(html_.at(pos_)) && html_.at(pos_) != u'>')
            ++pos_;
        return html_.sliced(start, pos_ - start).toString();
    }

    void skipRawContent(const QString& name)
    {
        const QString closing = QStringLiteral("</") + name;
        const qsizetype end = html_.indexOf(closing, pos_, Qt::CaseInsensitive);
        if (end < 0) {
            pos_ = html_.size();
            return;
        }
        pos_ = end + closing.size();
        skipPast(u">");
    }

    void writeStartTag(const QString& name, const std::vector<Attribute>& attributes,
                       bool selfClosing)
    {
        QString tag = QStringLiteral("<") + name;
        QSet<QString> seen;
        for (const Attribute& attribute : attributes) {
            const QString key = attribute.name.toLower();
            if (seen.contains(key))
                continue; // the browser keeps the first of two equal names
            seen.insert(key);
            QString value = attribute.value;
            if (key == u"style") {
                std::optional<QString> safe = safeStyleValue(value);
                if (!safe || safe->isEmpty())
                    continue;
                value = std::move(*safe);
            } else if (!isAttributeAllowed(name, key, value)) {
                continue;
            }
            tag += u' ';
            tag += attribute.name;
            tag += QStringLiteral("=\"");
            appendEscaped(tag, value);
            tag += u'"';
        }
        const bool isVoid = isVoidElement(name);
        tag += (isVoid && selfClosing) ? QStringLiteral("/>") : QStringLiteral(">");
        out_ += tag;
        if (!isVoid)
            open_.push_back(name);
    }

    static bool isAttributeAllowed(const QString& element, const QString& key,
                                   const QString& value)
    {
        for (const QChar c : key) {
            if (!isAsciiAlphanumeric(c) && c != u'-' && c != u'_')
                return false;
        }
        if (key == u"href")
            return element == u"a" && isSafeUrlValue(value, false);
        if (key == u"src")
            return element == u"img" && isSafeUrlValue(value, true);
        return allowedAttributes().contains(key);
    }

    void closeElement(const QString& name)
    {
        auto found = std::find(open_.rbegin(), open_.rend(), name);
        if (found == open_.rend())
            return; // nothing of that name is open here: a stray or foreign end tag
        const auto keep = open_.size() - std::size_t(std::distance(open_.rbegin(), found)) - 1;
        while (open_.size() > keep) {
            out_ += QStringLiteral("</") + open_.back() + QStringLiteral(">");
            open_.pop_back();
        }
    }

    QStringView html_;
    qsizetype pos_ = 0;
    QString out_;
    std::vector<QString> open_;
};

} // namespace

QString sanitizeHtml(const QString& html)
{
    return Sanitizer(html).run();
}

} // namespace ks::app
