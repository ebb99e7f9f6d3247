/*
 * Turns the text of a BibTeX file into core::Source objects in two steps. parseBibTeX scans from
 * one "@" to the next; its reader functions share the text and a position passed by reference,
 * which they leave just past what they consumed. Macros from "@string" are gathered in the same
 * scan, so a macro must be defined above its use, and one expansion budget covers the whole text.
 * Field values are cleaned as they are stored in an entry. importBibTeX then maps types and field
 * names and builds the sources, or passes on the reason for a refusal.
 */
#include "app/formats/bibteximport.h"

#include "core/id.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace ks::app {

namespace {

using core::SourceType;

// One entry as scanned: the type is in lower case, the key keeps its case, and the field values
// have already been through cleanBibTeXValue.
struct BibTeXEntry
{
    QString type;
    QString key;
    // A list and not a hash, so that file order and repeated names survive: importBibTeX depends
    // on the order to find the first "title".
    std::vector<std::pair<QString, QString>> fields;
};

// The macros defined so far, and what their uses may still add before the file is refused.
struct Macros
{
    // Keys are in lower case, because readBibTeXName lowers them and parseBibTeXValue lowers a
    // word before the lookup. Values are raw text with their inner braces and LaTeX commands still
    // in place.
    QHash<QString, QString> values;
    // Only macro uses are charged, not text written out in the file: a macro of 10 characters used
    // twice costs 20.
    qsizetype budget = kMaxBibTeXMacroExpansion;
    // Once this is set, the value being read is incomplete and must not be stored. The readers
    // return early and parseBibTeX turns the flag into the refusal.
    bool exhausted = false;
};

void skipBibTeXSpace(const QString& text, qsizetype& i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
}

// Hyphens and the other marks keep a name such as "date-added" in one piece, while "=", "," and
// white space end it.
bool isBibTeXNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'+' || c == u':'
           || c == u'.';
}

// Expects the type in lower case, as parseBibTeX builds it, so "@COMMENT" is matched too.
bool isSkippedBibTeXType(const QString& type)
{
    return type == u"comment" || type == u"preamble";
}

// The combining mark of a LaTeX accent command ("\'", "\v", ...), or a null character.
QChar accentMark(QChar command)
{
    // Case matters: "\H" is an accent and "\h" is not. The mark has to follow its base letter in
    // the text, which is why callers append it and then normalise the pair.
    switch (command.unicode()) {
    case u'`': return QChar(0x0300);
    case u'\'': return QChar(0x0301);
    case u'^': return QChar(0x0302);
    case u'~': return QChar(0x0303);
    case u'=': return QChar(0x0304);
    case u'u': return QChar(0x0306);
    case u'.': return QChar(0x0307);
    case u'"': return QChar(0x0308);
    case u'r': return QChar(0x030A);
    case u'H': return QChar(0x030B);
    case u'v': return QChar(0x030C);
    case u'd': return QChar(0x0323);
    case u'c': return QChar(0x0327);
    case u'k': return QChar(0x0328);
    case u'b': return QChar(0x0331);
    default: return QChar();
    }
}

// The text of a LaTeX symbol command such as "\ss" or "\o"; empty for an unknown name.
QString latexSymbol(const QString& name)
{
    static const QHash<QString, QString> symbols{
        {QStringLiteral("ss"), QStringLiteral("\u00DF")},
        {QStringLiteral("o"), QStringLiteral("\u00F8")},
        {QStringLiteral("O"), QStringLiteral("\u00D8")},
        {QStringLiteral("ae"), QStringLiteral("\u00E6")},
        {QStringLiteral("AE"), QStringLiteral("\u00C6")},
        {QStringLiteral("oe"), QStringLiteral("\u0153")},
        {QStringLiteral("OE"), QStringLiteral("\u0152")},
        {QStringLiteral("aa"), QStringLiteral("\u00E5")},
        {QStringLiteral("AA"), QStringLiteral("\u00C5")},
        {QStringLiteral("l"), QStringLiteral("\u0142")},
        {QStringLiteral("L"), QStringLiteral("\u0141")},
        {QStringLiteral("i"), QStringLiteral("\u0131")},
        {QStringLiteral("j"), QStringLiteral("\u0237")},
        {QStringLiteral("dh"), QStringLiteral("\u00F0")},
        {QStringLiteral("DH"), QStringLiteral("\u00D0")},
        {QStringLiteral("th"), QStringLiteral("\u00FE")},
        {QStringLiteral("TH"), QStringLiteral("\u00DE")},
        {QStringLiteral("textendash"), QStringLiteral("\u2013")},
        {QStringLiteral("textemdash"), QStringLiteral("\u2014")},
        {QStringLiteral("ldots"), QStringLiteral("\u2026")},
        {QStringLiteral("dots"), QStringLiteral("\u2026")},
        {QStringLiteral("textellipsis"), QStringLiteral("\u2026")},
        {QStringLiteral("copyright"), QStringLiteral("\u00A9")},
        {QStringLiteral("S"), QStringLiteral("\u00A7")},
        {QStringLiteral("P"), QStringLiteral("\u00B6")},
        {QStringLiteral("TeX"), QStringLiteral("TeX")},
        {QStringLiteral("LaTeX"), QStringLiteral("LaTeX")},
        {QStringLiteral("BibTeX"), QStringLiteral("BibTeX")},
    };
    // An unknown name gives an empty string, which cleanBibTeXValue takes as "no such symbol"; no
    // entry of the table may therefore have an empty text.
    return symbols.value(name);
}

// Commands that only style their argument: the argument stays, the command goes.
bool isStyleCommand(const QString& name)
{
    static const QSet<QString> names{
        QStringLiteral("emph"),   QStringLiteral("textit"), QStringLiteral("textbf"),
        QStringLiteral("textsc"), QStringLiteral("texttt"), QStringLiteral("textrm"),
        QStringLiteral("textsf"), QStringLiteral("textsl"), QStringLiteral("textup"),
        QStringLiteral("textnormal"), QStringLiteral("mbox"), QStringLiteral("em"),
        QStringLiteral("it"),     QStringLiteral("bf"),     QStringLiteral("sc"),
        QStringLiteral("tt"),     QStringLiteral("rm"),     QStringLiteral("sf"),
        QStringLiteral("mkbibemph"), QStringLiteral("mkbibitalic"), QStringLiteral("mkbibbold"),
        QStringLiteral("mkbibquote"),
    };
    return names.contains(name);
}

// The letter an accent command applies to, from just after the command: "{o}", " o", "o",
// "{\i}". Moves past it; empty when there is none.
QString accentArgument(const QString& text, qsizetype& i, bool letterCommand)
{
    // The search runs on a copy, so that a failed match leaves the caller's position alone and the
    // command can still be handled in another way.
    qsizetype j = i;
    while (j < text.size() && text[j] == u' ')
        ++j;
    // "\u o" needs the space; "\'o" needs none.
    if (letterCommand && j == i && j < text.size() && text[j] != u'{')
        return {};
    bool braced = false;
    if (j < text.size() && text[j] == u'{') {
        braced = true;
        ++j;
    }
    QString base;
    // The check of the character after the letter keeps a longer command such as "\int" from being
    // taken for "\i".
    if (j + 1 < text.size() && text[j] == u'\\' && (text[j + 1] == u'i' || text[j + 1] == u'j')
        && (j + 2 >= text.size() || !text[j + 2].isLetter())) {
        // A dotless i or j under an accent is the letter itself with that accent.
        base = text[j + 1];
        j += 2;
        while (braced && j < text.size() && text[j] == u' ')
            ++j;
    } else if (j < text.size() && text[j] != u'}' && text[j] != u'\\') {
        base = text[j++];
    }
    if (braced) {
        // An accent covers one character. "\'{oe}" fails here, and the caller then keeps the
        // command but drops the braces, giving "\'oe".
        if (j >= text.size() || text[j] != u'}')
            return {};
        ++j;
    }
    if (!base.isEmpty())
        i = j;
    return base;
}

// A field value as text: LaTeX accents, symbols and escapes become the characters they
// stand for ("Gabrijel\v{c}i\v{c}" gives "Gabrijelčič", "\&" gives "&", "--" an en dash),
// grouping braces go, white space runs become one space. Other commands stay as written.
// Verbatim fields (addresses, identifiers) only lose their braces and extra white space.
QString cleanBibTeXValue(const QString& value, bool decodeLatex = true)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QString out;
    out.reserve(value.size());
    // The loop header does not advance the position: each branch must move it by the length it
    // consumed before it continues, or the loop would not end.
    for (qsizetype i = 0; i < value.size();) {
        const QChar c = value[i];
        // An escaped brace does not get here when LaTeX is decoded, because its backslash is met
        // first and the escape branch below takes both characters.
        if (c == u'{' || c == u'}') {
            ++i;
            continue;
        }
        // Leaving the loop body here keeps "~", "--" and backslashes in web addresses and
        // identifiers as they are.
        if (!decodeLatex) {
            out += c;
            ++i;
            continue;
        }
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value[i + 1];
            if (QStringLiteral("&%$#_{}").contains(next)) {
                out += next;
                i += 2;
                continue;
            }
            // A forced line break becomes a space, so that the words on both sides stay apart.
            if (next == u'\\') {
                out += u' ';
                i += 2;
                continue;
            }
            if (next == u'-') {
                // A place where TeX may hyphenate.
                i += 2;
                continue;
            }
            if (next == u' ' || next == u'\n' || next == u'\t') {
                out += u' ';
                i += 2;
                continue;
            }
            // Accents named by a punctuation mark. For "\'e", j starts at the "e", the base is
            // "e", and with U+0301 it is composed to U+00E9. No space is needed before the letter,
            // hence the false.
            if (!next.isLetter() && !accentMark(next).isNull()) {
                qsizetype j = i + 2;
                const QString base = accentArgument(value, j, false);
                if (!base.isEmpty()) {
                    // Composition joins letter and mark into one character where Unicode has one;
                    // otherwise the two stay side by side.
                    out += (base + accentMark(next)).normalized(QString::NormalizationForm_C);
                    i = j;
                    continue;
                }
            }
            // The name is the longest run of letters, as in TeX: "\v{c}" has the name "v", but
            // "\vc" has the name "vc" and is no accent.
            if (next.isLetter()) {
                qsizetype j = i + 1;
                while (j < value.size() && value[j].isLetter())
                    ++j;
                const QString name = value.mid(i + 1, j - i - 1);
                // Accents are tried before symbols. Without a usable argument the code goes on to
                // the symbol lookup, with j still just after the name.
                if (name.size() == 1 && !accentMark(name[0]).isNull()) {
                    qsizetype k = j;
                    const QString base = accentArgument(value, k, true);
                    if (!base.isEmpty()) {
                        out += (base + accentMark(name[0]))
                                   .normalized(QString::NormalizationForm_C);
                        i = k;
                        continue;
                    }
                }
                const QString symbol = latexSymbol(name);
                // A style command has an empty symbol, so it adds nothing. In "a {\em b}" the
                // space after the name is kept, and the double space this leaves is collapsed at
                // the end.
                if (!symbol.isEmpty() || isStyleCommand(name)) {
                    out += symbol;
                    // The space after a letter such as "\ss" only ends its name
                    // ("Stra\ss e"); after a word such as "\TeX" writers mean a space.
                    if (j < value.size() && value[j] == u' ' && symbol.size() == 1
                        && symbol[0].isLetter())
                        ++j;
                    i = j;
                    continue;
                }
            }
            // For a command nobody recognised only the backslash is copied here. The next rounds
            // copy its name as plain text and still drop braces, so "\foo{x}" gives "\foox".
            out += c;
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < value.size() && value[i + 1] == u'-') {
            // Three hyphens are checked before two; otherwise "---" would become an en dash and a
            // hyphen.
            const bool em = i + 2 < value.size() && value[i + 2] == u'-';
            out += em ? QChar(0x2014) : QChar(0x2013);
            i += em ? 3 : 2;
            continue;
        }
        // Two backquotes or two apostrophes are TeX's double quotation marks; a single apostrophe,
        // as in "don't", is copied as it is.
        if ((c == u'`' || c == u'\'') && i + 1 < value.size() && value[i + 1] == c) {
            out += c == u'`' ? QChar(0x201C) : QChar(0x201D);
            i += 2;
            continue;
        }
        out += c == u'~' ? QChar(u' ') : c;
        ++i;
    }
    // This has to come after decoding, since "~", "\\" and dropped commands can leave several
    // spaces in a row.
    out.replace(whiteSpace, QStringLiteral(" "));
    return out.trimmed();
}

// Fields that hold addresses or identifiers, written as they are meant ("--" in a web
// address is two hyphens).
bool isVerbatimField(const QString& name)
{
    return name == u"url" || name == u"doi" || name == u"eprint" || name == u"file";
}

// Returns an empty name without moving when no name character stands at the position, so callers
// must be able to get past such a character themselves.
QString readBibTeXName(const QString& text, qsizetype& i)
{
    QString name;
    while (i < text.size() && isBibTeXNameChar(text[i]))
        name += text[i++].toLower();
    return name;
}

// A "{...}" piece without its outer braces; inner braces stay.
QString readBibTeXBraced(const QString& text, qsizetype& i)
{
    // The position must be on the opening brace, which is stepped over unseen. "{a {b} c}" gives
    // "a {b} c" and leaves the position after the last brace.
    ++i;
    const qsizetype start = i;
    int depth = 1;
    while (i < text.size()) {
        const QChar c = text[i];
        // Each brace counts, also one after a backslash, so the braces of a value have to balance
        // for it to end at its own closing brace.
        if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            const QString piece = text.mid(start, i - start);
            ++i;
            return piece;
        }
        ++i;
    }
    // Without a closing brace the rest of the text is the value, and the position is at the end,
    // which ends the whole scan.
    return text.mid(start);
}

// Whether only spaces, tabs and line breaks stand between the position and the end of the
// text or a "," or "}".
bool quoteEndsHere(const QString& text, qsizetype i)
{
    qsizetype j = i + 1;
    while (j < text.size()
           && (text[j] == u' ' || text[j] == u'\t' || text[j] == u'\n' || text[j] == u'\r'))
        ++j;
    return j >= text.size() || text[j] == u',' || text[j] == u'}';
}

QString readBibTeXQuoted(const QString& text, qsizetype& i)
{
    ++i;
    QString piece;
    int depth = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // Inside braces a quote is normally part of the text, as in "{\"o}". It still ends the
        // value when a separator follows, so that an unclosed brace, as in "A {B", does not
        // swallow the fields after it.
        if (c == u'"' && (depth == 0 || quoteEndsHere(text, i))) {
            ++i;
            return piece;
        }
        // The depth does not go below zero, so a stray "}" does not keep a later quote from
        // closing the value.
        if (c == u'{')
            ++depth;
        else if (c == u'}' && depth > 0)
            --depth;
        piece += c;
        ++i;
    }
    return piece;
}

// Reads an unquoted number or macro name. At "," or a closing delimiter the word is empty and the
// position stays, so for "year = ," the value is empty and parseBibTeXFields steps over the comma.
QString readBibTeXWord(const QString& text, qsizetype& i)
{
    const qsizetype start = i;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u',' || c == u'}' || c == u')' || c.isSpace())
            break;
        ++i;
    }
    return text.mid(start, i - start);
}

// Joins the pieces of a value around "#": with jan defined as "January", jan # " 1999" gives
// "January 1999". The result is still raw; cleaning is left to parseBibTeXFields, which sees the
// value as a whole.
QString parseBibTeXValue(const QString& text, qsizetype& i, Macros& macros)
{
    QString value;
    while (true) {
        skipBibTeXSpace(text, i);
        if (i >= text.size())
            return value;
        const QChar c = text[i];
        if (c == u'{') {
            value += readBibTeXBraced(text, i);
        } else if (c == u'"') {
            value += readBibTeXQuoted(text, i);
        } else {
            const QString word = readBibTeXWord(text, i);
            const auto macro = macros.values.constFind(word.toLower());
            // A word that is no known macro stands for itself. This is how plain numbers such as
            // 1999 get through, and an undefined abbreviation stays visible.
            if (macro == macros.values.cend()) {
                value += word;
            } else if (macro->size() > macros.budget) {
                // The size is compared before the copy, so the memory is not asked for first. With
                // a macro of 1,000,000 characters, 32 uses spend the budget exactly and the next
                // one is refused.
                macros.exhausted = true;
                return value;
            } else {
                macros.budget -= macro->size();
                value += *macro;
            }
        }
        skipBibTeXSpace(text, i);
        if (i >= text.size() || text[i] != u'#')
            return value;
        ++i;
    }
}

// Reads "name = value" pairs from just after the key up to and including the closing delimiter, or
// to the end of the text. A comma is optional between pairs, so a forgotten one does not lose the
// next field.
void parseBibTeXFields(const QString& text, qsizetype& i, QChar close, Macros& macros,
                       BibTeXEntry& entry)
{
    while (true) {
        skipBibTeXSpace(text, i);
        if (i < text.size() && text[i] == u',') {
            ++i;
            skipBibTeXSpace(text, i);
        }
        if (i >= text.size())
            return;
        // Tested after the comma was skipped, so that a trailing comma before the closing
        // delimiter is accepted.
        if (text[i] == close) {
            ++i;
            return;
        }
        const QString name = readBibTeXName(text, i);
        skipBibTeXSpace(text, i);
        if (i < text.size() && text[i] == u'=') {
            ++i;
            const QString value = parseBibTeXValue(text, i, macros);
            if (macros.exhausted)
                return;
            // A value without a name is still read, which moves the position past it, and is then
            // dropped. Empty values are stored; importBibTeX filters them.
            if (!name.isEmpty())
                entry.fields.emplace_back(name, cleanBibTeXValue(value, !isVerbatimField(name)));
            continue;
        }
        // A piece without "=" is skipped up to the next comma or the closing delimiter. Stopping
        // on that character, not after it, lets the next round handle it.
        while (i < text.size() && text[i] != u',' && text[i] != close)
            ++i;
    }
}

void parseBibTeXString(const QString& text, qsizetype& i, QChar close, Macros& macros)
{
    skipBibTeXSpace(text, i);
    const QString name = readBibTeXName(text, i);
    skipBibTeXSpace(text, i);
    if (i < text.size() && text[i] == u'=') {
        ++i;
        // Kept as read: trimming here would glue a value such as " Symposium" to the text
        // it is concatenated with. The field that uses the macro is cleaned as a whole.
        const QString value = parseBibTeXValue(text, i, macros);
        // The stored value has its own macros already expanded, so a later use is one lookup
        // without recursion. A second definition of a name replaces the first for the uses that
        // follow it.
        if (!name.isEmpty() && !macros.exhausted)
            macros.values.insert(name, value);
    }
    while (i < text.size() && text[i] != close)
        ++i;
    if (i < text.size())
        ++i;
}

// Skips a comment or preamble body from just after its opening delimiter up to its own
// closing one. Braces nest inside either; a body opened with "(" also nests parentheses
// outside braces, so that "@COMMENT(...)" ends where it closes and not at the end of a later
// entry.
void skipBibTeXBody(const QString& text, qsizetype& i, QChar close)
{
    // The opening delimiter, already consumed by the caller, counts as the first open one of its
    // kind. In a "{" body the brace count stays at one or more until the return, so parentheses
    // are not counted there at all.
    int braces = close == u'}' ? 1 : 0;
    int parentheses = close == u')' ? 1 : 0;
    while (i < text.size()) {
        const QChar c = text[i++];
        if (c == u'{') {
            ++braces;
        } else if (c == u'}' && braces > 0) {
            if (--braces == 0 && close == u'}')
                return;
        } else if (braces == 0 && c == u'(') {
            ++parentheses;
        } else if (braces == 0 && c == u')' && --parentheses == 0) {
            return;
        }
    }
}

// The entries of the text, or the reason the file is refused.
std::expected<std::vector<BibTeXEntry>, QString> parseBibTeX(const QString& text)
{
    std::vector<BibTeXEntry> entries;
    Macros macros;
    qsizetype i = 0;
    while (true) {
        // Text between entries is ignored. An at sign inside a field value does not start an
        // entry, because the readers have moved the position past it.
        i = text.indexOf(u'@', i);
        if (i < 0)
            break;
        ++i;
        // BibTeX allows white space, line breaks included, between the at sign and the type.
        skipBibTeXSpace(text, i);
        QString type;
        while (i < text.size() && text[i].isLetter())
            type += text[i++].toLower();
        skipBibTeXSpace(text, i);
        if (i >= text.size())
            break;
        const QChar open = text[i];
        // A stray at sign in free text ends here, and the search goes on from the current
        // position.
        if (open != u'{' && open != u'(')
            continue;
        const QChar close = open == u'{' ? u'}' : u')';
        ++i;
        if (type == u"string") {
            parseBibTeXString(text, i, close, macros);
        } else if (isSkippedBibTeXType(type)) {
            skipBibTeXBody(text, i, close);
        } else if (!type.isEmpty()) {
            BibTeXEntry entry;
            entry.type = type;
            skipBibTeXSpace(text, i);
            const qsizetype keyStart = i;
            // Stops on the comma or the closing delimiter without consuming it, which is where
            // parseBibTeXFields expects to start.
            while (i < text.size() && text[i] != u',' && text[i] != close)
                ++i;
            entry.key = text.mid(keyStart, i - keyStart).trimmed();
            parseBibTeXFields(text, i, close, macros, entry);
            // An entry cut off by the end of the text is kept with the fields read so far.
            entries.push_back(std::move(entry));
        }
        // Checked after each block, because both a field and an "@string" can run out of budget.
        // The entries read before are given up with it.
        if (macros.exhausted)
            return std::unexpected(
                QStringLiteral("its @string macros expand to more than %1 million characters, "
                               "far more than any bibliography holds")
                    .arg(kMaxBibTeXMacroExpansion / 1'000'000));
    }
    return entries;
}

SourceType sourceTypeForBibTeXType(const QString& type)
{
    static const QHash<QString, SourceType> types{
        {QStringLiteral("article"), SourceType::ArticleJournal},
        {QStringLiteral("book"), SourceType::Book},
        {QStringLiteral("booklet"), SourceType::Book},
        {QStringLiteral("proceedings"), SourceType::Book},
        {QStringLiteral("inbook"), SourceType::Chapter},
        {QStringLiteral("incollection"), SourceType::Chapter},
        {QStringLiteral("inproceedings"), SourceType::PaperConference},
        {QStringLiteral("conference"), SourceType::PaperConference},
        {QStringLiteral("phdthesis"), SourceType::Thesis},
        {QStringLiteral("mastersthesis"), SourceType::Thesis},
        {QStringLiteral("techreport"), SourceType::Report},
        {QStringLiteral("manual"), SourceType::Report},
        {QStringLiteral("online"), SourceType::Webpage},
        {QStringLiteral("electronic"), SourceType::Webpage},
        {QStringLiteral("www"), SourceType::Webpage},
        {QStringLiteral("webpage"), SourceType::Webpage},
        {QStringLiteral("unpublished"), SourceType::Manuscript},
    };
    // Types outside the table, "misc" among them, become Other, so an unusual entry is still
    // imported.
    return types.value(type, SourceType::Other);
}

QString sourceFieldForBibTeXField(const QString& name)
{
    static const QHash<QString, QString> fields{
        {QStringLiteral("journal"), QStringLiteral("container-title")},
        {QStringLiteral("booktitle"), QStringLiteral("container-title")},
        {QStringLiteral("year"), QStringLiteral("issued")},
        {QStringLiteral("number"), QStringLiteral("issue")},
        {QStringLiteral("pages"), QStringLiteral("page")},
        {QStringLiteral("address"), QStringLiteral("publisher-place")},
        {QStringLiteral("doi"), QStringLiteral("DOI")},
        {QStringLiteral("url"), QStringLiteral("URL")},
        {QStringLiteral("isbn"), QStringLiteral("ISBN")},
        {QStringLiteral("issn"), QStringLiteral("ISSN")},
    };
    // A name without a mapping is kept as it is, for example "author" or "volume". "journal" and
    // "booktitle" share one target, so an entry with both calls setField twice for it, in file
    // order.
    return fields.value(name, name);
}

} // namespace

std::expected<std::vector<std::unique_ptr<core::Source>>, QString>
importBibTeX(const QString& text, qsizetype* blankEntries)
{
    // Reset first, so that the caller's count is also defined when the file is refused.
    if (blankEntries)
        *blankEntries = 0;
    const auto entries = parseBibTeX(text);
    if (!entries)
        return std::unexpected(entries.error());
    std::vector<std::unique_ptr<core::Source>> sources;
    const QString titleField = QStringLiteral("title");
    for (const BibTeXEntry& entry : *entries) {
        // An entry with no fields at all passes all_of, so the key alone decides. A key without
        // fields, or a single field with text and no key, is enough to keep the entry.
        const bool blank =
            entry.key.isEmpty()
            && std::ranges::all_of(entry.fields, [](const auto& field) {
                   return field.second.trimmed().isEmpty();
               });
        if (blank) {
            if (blankEntries)
                ++*blankEntries;
            continue;
        }
        QString title;
        // The first title counts even if it is empty; without a title field the source gets an
        // empty title.
        for (const auto& [name, value] : entry.fields) {
            if (name == titleField) {
                title = value;
                break;
            }
        }
        auto source = std::make_unique<core::Source>(
            core::ContentId::generate(), sourceTypeForBibTeXType(entry.type), title);
        source->setCitationKey(entry.key);
        for (const auto& [name, value] : entry.fields) {
            // Later title fields are dropped here as well, since a title is not stored as an
            // ordinary field.
            if (name != titleField && !value.isEmpty())
                source->setField(sourceFieldForBibTeXField(name), value);
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

} // namespace ks::app
