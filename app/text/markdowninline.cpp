/*
 * Renders one piece of inline Markdown as HTML in a fixed chain of passes over a single string.
 * Text that is finished or must be left alone moves into a table, and a placeholder, the table
 * index between two marks, takes its place, so that later passes cannot match inside it; the last
 * three passes put it back. Much of the correctness lies in the order of the passes. Each call
 * works on its own tables, and only the caller's footnote counts carry over from one call to the
 * next.
 */
#include "app/text/markdowninline.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>
#include <QStringList>
#include <QStringView>

namespace ks::app {

namespace {

// Pieces of the line that later passes must not see stand in the text as a mark character,
// a decimal index and the mark again. The marks are control characters that cleaning removes
// from the input first, so no input text can forge or collide with a placeholder; private-use
// characters of the input (a constructed script, say) pass through untouched.
constexpr char16_t kCodeMark = 0x0000;     // a code span's escaped content
constexpr char16_t kEscapeMark = 0x0001;   // a backslash-escaped character
constexpr char16_t kFragmentMark = 0x0002; // finished markup: image, link, emphasis
// Limit per rendering; past it a backslash stays in the text as an ordinary character.
constexpr qsizetype kMaxEscapes = 6400;

// The ranges leave out digits, letters and the space, so the backslash in "C:\temp" stays while
// the one in "\*" (0x2A) is consumed. They equal those of isMarkdownEscapable and have to change
// together with them, or the two readings of escapes would differ.
bool isEscapable(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60)
        || (u >= 0x7B && u <= 0x7E);
}

// Looks for the first character to drop and returns the input itself when there is none; otherwise
// it copies the part before it in one go and filters the rest.
QString removeControlCharacters(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && !isRemovedFromHtml(text.at(first).unicode()))
        ++first;
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).first(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        if (!isRemovedFromHtml(text.at(i).unicode()))
            out.append(text.at(i));
    }
    return out;
}

// One pass over the input, so an ampersand written here is not escaped again. Running it twice
// over a text would turn "&lt;" into "&amp;lt;".
QString escapeHtmlSpecials(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out.append(u"&amp;"); break;
        case u'<': out.append(u"&lt;"); break;
        case u'>': out.append(u"&gt;"); break;
        case u'"': out.append(u"&quot;"); break;
        default: out.append(c);
        }
    }
    return out;
}

// Index 12 gives the mark, "12" and the mark. None of these is a delimiter in the patterns below,
// so a placeholder passes through them unbroken.
QString placeholder(char16_t mark, qsizetype index)
{
    QString text;
    text.reserve(8);
    text.append(QChar(mark));
    text.append(QString::number(index));
    text.append(QChar(mark));
    return text;
}

// Replaces every match of the pattern by what build returns for it.
template <typename Build>
QString replaceMatches(const QString& text, const QRegularExpression& pattern, Build&& build)
{
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    if (!it.hasNext())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    while (it.hasNext()) {
        // Matches are built from left to right, which callers rely on when they number code spans,
        // fragments and footnote references. What build returns is not searched again.
        const QRegularExpressionMatch match = it.next();
        out.append(QStringView(text).sliced(last, match.capturedStart(0) - last));
        out.append(build(match));
        last = match.capturedEnd(0);
    }
    out.append(QStringView(text).sliced(last));
    return out;
}

// Replaces every placeholder of one mark by what lookup returns for its index.
template <typename Lookup>
QString restorePlaceholders(const QString& text, char16_t mark, Lookup&& lookup)
{
    const QChar markChar(mark);
    qsizetype next = text.indexOf(markChar);
    if (next < 0)
        return text;
    QString out;
    out.reserve(text.size() * 2);
    qsizetype last = 0;
    while (next >= 0) {
        const qsizetype close = text.indexOf(markChar, next + 1);
        if (close < 0)
            break; // cannot happen: marks are only ever written in pairs
        out.append(QStringView(text).sliced(last, next - last));
        bool ok = false;
        const qsizetype index =
            QStringView(text).sliced(next + 1, close - next - 1).toLongLong(&ok);
        if (ok)
            out.append(lookup(index));
        last = close + 1;
        // The inserted text is skipped, so placeholders nested in it stay; expandFragments
        // recurses for that reason.
        next = text.indexOf(markChar, last);
    }
    out.append(QStringView(text).sliced(last));
    return out;
}


// Compiles the pattern at once instead of at a later match. The result refers to the argument, so
// a temporary has to be copied within the same statement, as the static initialisers below do.
const QRegularExpression& compiled(const QRegularExpression& pattern)
{
    pattern.optimize();
    return pattern;
}

const QRegularExpression& codeSpanPattern()
{
    static const QRegularExpression pattern =
        compiled(QRegularExpression(QStringLiteral("`([^`]+)`")));
    return pattern;
}

const QRegularExpression& footnoteReferencePattern()
{
    static const QRegularExpression pattern =
        compiled(QRegularExpression(QStringLiteral("\\[\\^([^\\]]+)\\]")));
    return pattern;
}

// One or more characters that are neither parentheses nor white space, or parenthesised
// groups without nested parentheses, matched possessively.
const QString& urlPart()
{
    // The second alternative allows parentheses one level deep: in "[a](x_(y))" the URL is "x_(y)"
    // and the last parenthesis closes the link. Being possessive, the group gives nothing back, so
    // a missing closing parenthesis fails without trying other splits.
    static const QString part = QStringLiteral("((?:[^()\\s]|\\([^()]*\\))++)");
    return part;
}

const QRegularExpression& imagePattern()
{
    static const QRegularExpression pattern = compiled(QRegularExpression(
        QStringLiteral("!\\[([^\\]]*)\\]\\(") + urlPart() + QStringLiteral("\\)")));
    return pattern;
}

const QRegularExpression& linkPattern()
{
    // Unlike an image's alt text, the label needs at least one character, so "[](x)" stays plain
    // text.
    static const QRegularExpression pattern = compiled(QRegularExpression(
        QStringLiteral("\\[([^\\]]+)\\]\\(") + urlPart() + QStringLiteral("\\)")));
    return pattern;
}

const QRegularExpression& strongPattern()
{
    static const QRegularExpression pattern =
        compiled(QRegularExpression(QStringLiteral("\\*\\*([^*]+)\\*\\*")));
    return pattern;
}

const QRegularExpression& emphasisPattern()
{
    static const QRegularExpression pattern =
        compiled(QRegularExpression(QStringLiteral("\\*([^*]+)\\*")));
    return pattern;
}

const QRegularExpression& strikethroughPattern()
{
    static const QRegularExpression pattern =
        compiled(QRegularExpression(QStringLiteral("~~([^~]+)~~")));
    return pattern;
}

const QRegularExpression& tagPattern()
{
    static const QRegularExpression pattern =
        compiled(QRegularExpression(QStringLiteral("<[^>]*>")));
    return pattern;
}

// The state of one inline rendering: what the placeholders stand for.
class InlineRenderer
{
public:
    QString render(const QString& input, const QHash<QString, int>& footnoteNumbers,
                   QHash<int, int>* referenceCounts);

private:
    QString takeEscapes(const QString& text);
    QString hideCodeSpans(const QString& text);
    QString renderMarkdownLinks(const QString& text, const QRegularExpression& pattern,
                                bool isImage);
    QString renderEmphasis(const QString& text);
    QString wrapMatches(const QString& text, const QRegularExpression& pattern,
                        QStringView open, QStringView close);
    QString addFragment(QString html);
    QString expandFragments(const QString& text) const;
    QString restoreCode(const QString& text, bool withBackticks) const;
    QString restoreEscapes(const QString& text) const;
    QString attributeText(const QString& text, bool isUrl) const;

    // The index in a placeholder is a position in the list of its mark. Entries are only appended,
    // so an index stays valid for the whole rendering.
    QString escapes_;
    QStringList codes_;
    QStringList fragments_;
};

QString renderFootnoteReferences(const QString& text, const QHash<QString, int>& footnoteNumbers,
                                 QHash<int, int>* referenceCounts)
{
    if (footnoteNumbers.isEmpty() || !text.contains(u"[^"))
        return text;
    return replaceMatches(text, footnoteReferencePattern(),
                          [&](const QRegularExpressionMatch& match) -> QString {
        const auto found = footnoteNumbers.constFind(match.captured(1));
        // An id that is not in the map is ordinary text: it is put back as it stood and not
        // counted.
        if (found == footnoteNumbers.constEnd())
            return match.captured(0);
        const int number = found.value();
        QString referenceId = QStringLiteral("fnref-%1").arg(number);
        if (referenceCounts) {
            const int count = referenceCounts->value(number, 0) + 1;
            referenceCounts->insert(number, count);
            if (count > 1)
                referenceId = QStringLiteral("fnref-%1-%2").arg(number).arg(count);
        }
        return QStringLiteral("<sup class=\"footnote-ref\" id=\"") + referenceId
            + QStringLiteral("\"><a href=\"#fn-") + QString::number(number) + QStringLiteral("\">")
            + QString::number(number) + QStringLiteral("</a></sup>");
    });
}

QString InlineRenderer::render(const QString& input, const QHash<QString, int>& footnoteNumbers,
                               QHash<int, int>* referenceCounts)
{
    // Cleaning comes first so that the placeholder marks below cannot occur in the input.
    QString text = removeControlCharacters(input);
    // Escapes go before HTML escaping: afterwards the backslash in "\<" would stand before the "&"
    // of "&lt;" and take that instead.
    text = takeEscapes(text);
    text = escapeHtmlSpecials(text);
    // Code is hidden after HTML escaping, so its content needs no more of it when restored, and
    // before the passes below, so "[^1]" or a star inside a span stays text.
    text = hideCodeSpans(text);
    text = renderFootnoteReferences(text, footnoteNumbers, referenceCounts);
    if (text.contains(u"](")) {
        // Images go first: the link pattern also matches the "[a](b)" in "![a](b)" and would leave
        // the "!" behind. This order also lets a link's label hold an image.
        text = renderMarkdownLinks(text, imagePattern(), true);
        text = renderMarkdownLinks(text, linkPattern(), false);
    }
    text = renderEmphasis(text);
    // Fragments are opened first because they can contain code and escape placeholders; each of
    // these steps may uncover marks for the next.
    text = expandFragments(text);
    text = restoreCode(text, false);
    return restoreEscapes(text);
}

QString InlineRenderer::takeEscapes(const QString& text)
{
    if (!text.contains(u'\\'))
        return text;
    QString out;
    out.reserve(text.size());
    bool inCode = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'`') {
            inCode = !inCode;
        } else if (c == u'\\' && !inCode && i + 1 < text.size() && isEscapable(text.at(i + 1))
                   && escapes_.size() < kMaxEscapes) {
            out.append(placeholder(kEscapeMark, escapes_.size()));
            escapes_.append(text.at(i + 1));
            // Skips the escaped character: in "\\*" the second backslash is used up and the star
            // still counts as a marker, and an escaped backtick does not open code.
            ++i;
            continue;
        }
        out.append(c);
    }
    return out;
}

QString InlineRenderer::hideCodeSpans(const QString& text)
{
    if (!text.contains(u'`'))
        return text;
    return replaceMatches(text, codeSpanPattern(), [&](const QRegularExpressionMatch& match) {
        const QString code = QStringLiteral("<code>") + placeholder(kCodeMark, codes_.size())
            + QStringLiteral("</code>");
        codes_.append(match.captured(1));
        return code;
    });
}

QString InlineRenderer::renderMarkdownLinks(const QString& text,
                                            const QRegularExpression& pattern, bool isImage)
{
    return replaceMatches(text, pattern, [&](const QRegularExpressionMatch& match) {
        // The scheme is judged on the finished attribute text, where tags are gone and an escaped
        // colon is a colon again.
        const QString url = safeMarkdownUrl(attributeText(match.captured(2), true), isImage);
        // The finished element becomes one placeholder, so the emphasis passes can neither
        // touch its attribute values nor open a tag inside it and close it outside.
        if (isImage) {
            return addFragment(QStringLiteral("<img src=\"") + url + QStringLiteral("\" alt=\"")
                               + attributeText(match.captured(1), false) + QStringLiteral("\"/>"));
        }
        // The label gets its own emphasis pass, as the pass over the whole text will see just a
        // placeholder.
        return addFragment(QStringLiteral("<a href=\"") + url + QStringLiteral("\">")
                           + renderEmphasis(match.captured(1)) + QStringLiteral("</a>"));
    });
}

QString InlineRenderer::renderEmphasis(const QString& text)
{
    QString out = text;
    if (out.contains(u'*')) {
        // Strong goes first, since the single-star pattern would match the "*a*" within "**a**".
        // For "***a***" it leaves one star on each side of its placeholder, and the next pass
        // wraps that in em.
        out = wrapMatches(out, strongPattern(), u"<strong>", u"</strong>");
        out = wrapMatches(out, emphasisPattern(), u"<em>", u"</em>");
    }
    if (out.contains(u"~~"))
        out = wrapMatches(out, strikethroughPattern(), u"<del>", u"</del>");
    return out;
}

QString InlineRenderer::wrapMatches(const QString& text, const QRegularExpression& pattern,
                                    QStringView open, QStringView close)
{
    // Both tags go into one fragment, so elements cannot overlap: in "**a ~~b** c~~" the first
    // pair of tildes disappears into the strong fragment and the second finds no partner.
    return replaceMatches(text, pattern, [&](const QRegularExpressionMatch& match) {
        QString html;
        html.reserve(match.capturedLength(1) + open.size() + close.size());
        html.append(open);
        html.append(match.capturedView(1));
        html.append(close);
        return addFragment(std::move(html));
    });
}

QString InlineRenderer::addFragment(QString html)
{
    fragments_.append(std::move(html));
    return placeholder(kFragmentMark, fragments_.size() - 1);
}

QString InlineRenderer::expandFragments(const QString& text) const
{
    // The recursion ends because a fragment holds only placeholders made before it, with lower
    // indexes.
    return restorePlaceholders(text, kFragmentMark, [&](qsizetype index) {
        return index < fragments_.size() ? expandFragments(fragments_.at(index)) : QString();
    });
}

QString InlineRenderer::restoreCode(const QString& text, bool withBackticks) const
{
    return restorePlaceholders(text, kCodeMark, [&](qsizetype index) {
        if (index >= codes_.size())
            return QString();
        return withBackticks ? QStringLiteral("`") + codes_.at(index) + QStringLiteral("`")
                             : codes_.at(index);
    });
}

QString InlineRenderer::restoreEscapes(const QString& text) const
{
    // The stored character is raw, so it is HTML-escaped here: "\<" ends as "&lt;".
    return restorePlaceholders(text, kEscapeMark, [&](qsizetype index) {
        return index < escapes_.size() ? sanitizeHtmlText(QString(escapes_.at(index)))
                                       : QString();
    });
}

// An attribute value holds text only: markup that earlier passes put into an alt text or a
// URL (a footnote mark, a code span's tags, an image inside a link's URL) is reduced to its
// text, code spans keep their backticks in a URL, and escapes become their characters.
QString InlineRenderer::attributeText(const QString& text, bool isUrl) const
{
    QString value = expandFragments(text);
    // Typed angle brackets are entities by now, so the tag pattern matches only markup that the
    // passes added.
    if (value.contains(u'<'))
        value.remove(tagPattern());
    value = restoreCode(value, isUrl);
    return restoreEscapes(value);
}

} // namespace

// Has to cover the three placeholder marks, 0x0000 to 0x0002: one that survived cleaning could be
// taken for a placeholder.
bool isRemovedFromHtml(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}

bool isMarkdownEscapable(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60)
        || (u >= 0x7B && u <= 0x7E);
}

const QRegularExpression& markdownCodeSpan()
{
    static const QRegularExpression pattern(QStringLiteral("`([^`]+)`"));
    return pattern;
}

QString sanitizeHtmlText(const QString& text)
{
    return escapeHtmlSpecials(removeControlCharacters(text));
}

QString safeMarkdownUrl(const QString& url, bool isImage)
{
    // A colon ends a scheme only when it comes before any "/", "?" or "#", so "a/b:c" is relative
    // and returned as it is.
    qsizetype colon = -1;
    for (qsizetype i = 0; i < url.size(); ++i) {
        const QChar c = url.at(i);
        if (c == u':' || c == u'/' || c == u'?' || c == u'#') {
            if (c == u':')
                colon = i;
            break;
        }
    }
    if (colon < 0)
        return url;

    const QStringView scheme = QStringView(url).first(colon);
    static const char16_t* const allowed[] = {u"http", u"https", u"mailto", u"tel", u"ftp"};
    for (const char16_t* name : allowed) {
        if (equalsAsciiIgnoringCase(scheme, QStringView(name)))
            return url;
    }
    // The length is capped at what follows the colon, since first() must not ask for more than
    // there is. "data:image/png" has its colon at 4, so min(6, 14 - 4 - 1) = 6 characters,
    // "image/", are compared.
    if (isImage && equalsAsciiIgnoringCase(scheme, u"data")
        && equalsAsciiIgnoringCase(QStringView(url).sliced(colon + 1).first(
                                       std::min<qsizetype>(6, url.size() - colon - 1)),
                                   u"image/")) {
        return url;
    }
    return QStringLiteral("#");
}

QString renderMarkdownInline(const QString& text, const QHash<QString, int>& footnoteNumbers,
                             QHash<int, int>* referenceCounts)
{
    // A new renderer per call starts the placeholder indexes and the escape limit at zero.
    InlineRenderer renderer;
    return renderer.render(text, footnoteNumbers, referenceCounts);
}

// Only the first argument is folded, so an upper-case letter in lowerName never matches. The
// lengths must agree, which keeps "http" from matching "https".
bool equalsAsciiIgnoringCase(QStringView text, QStringView lowerName)
{
    if (text.size() != lowerName.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != lowerName.at(i).unicode())
            return false;
    }
    return true;
}

} // namespace ks::app
