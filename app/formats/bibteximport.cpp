#include "app/formats/bibteximport.h"

#include "core/id.h"

#include <QHash>
#include <QRegularExpression>

#include <utility>

namespace ks::app {

namespace {

using core::SourceType;

struct BibTeXEntry
{
    QString type;
    QString key;
    std::vector<std::pair<QString, QString>> fields;
};

using Macros = QHash<QString, QString>;

void skipBibTeXSpace(const QString& text, qsizetype& i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
}

bool isBibTeXNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'+' || c == u':'
           || c == u'.';
}

bool isSkippedBibTeXType(const QString& type)
{
    return type == u"comment" || type == u"preamble";
}

QString cleanBibTeXValue(QString value)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    value.remove(u'{');
    value.remove(u'}');
    value.replace(whiteSpace, QStringLiteral(" "));
    return value.trimmed();
}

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
    ++i;
    const qsizetype start = i;
    int depth = 1;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            const QString piece = text.mid(start, i - start);
            ++i;
            return piece;
        }
        ++i;
    }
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
        if (c == u'"' && (depth == 0 || quoteEndsHere(text, i))) {
            ++i;
            return piece;
        }
        if (c == u'{')
            ++depth;
        else if (c == u'}' && depth > 0)
            --depth;
        piece += c;
        ++i;
    }
    return piece;
}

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

QString parseBibTeXValue(const QString& text, qsizetype& i, const Macros& macros)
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
            const auto macro = macros.constFind(word.toLower());
            value += macro != macros.cend() ? *macro : word;
        }
        skipBibTeXSpace(text, i);
        if (i >= text.size() || text[i] != u'#')
            return value;
        ++i;
    }
}

void parseBibTeXFields(const QString& text, qsizetype& i, QChar close, const Macros& macros,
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
        if (text[i] == close) {
            ++i;
            return;
        }
        const QString name = readBibTeXName(text, i);
        skipBibTeXSpace(text, i);
        if (i < text.size() && text[i] == u'=') {
            ++i;
            const QString value = parseBibTeXValue(text, i, macros);
            if (!name.isEmpty())
                entry.fields.emplace_back(name, cleanBibTeXValue(value));
            continue;
        }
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
        if (!name.isEmpty())
            macros.insert(name, value);
    }
    while (i < text.size() && text[i] != close)
        ++i;
    if (i < text.size())
        ++i;
}

// Skips a body by its braces alone, from just after the opening delimiter.
void skipBibTeXBody(const QString& text, qsizetype& i)
{
    int depth = 1;
    while (i < text.size()) {
        const QChar c = text[i++];
        if (c == u'{')
            ++depth;
        else if (c == u'}' && --depth == 0)
            return;
    }
}

std::vector<BibTeXEntry> parseBibTeX(const QString& text)
{
    std::vector<BibTeXEntry> entries;
    Macros macros;
    qsizetype i = 0;
    while (true) {
        i = text.indexOf(u'@', i);
        if (i < 0)
            break;
        ++i;
        QString type;
        while (i < text.size() && text[i].isLetter())
            type += text[i++].toLower();
        skipBibTeXSpace(text, i);
        if (i >= text.size())
            break;
        const QChar open = text[i];
        if (open != u'{' && open != u'(')
            continue;
        const QChar close = open == u'{' ? u'}' : u')';
        ++i;
        if (type == u"string") {
            parseBibTeXString(text, i, close, macros);
        } else if (isSkippedBibTeXType(type)) {
            skipBibTeXBody(text, i);
        } else if (!type.isEmpty()) {
            BibTeXEntry entry;
            entry.type = type;
            skipBibTeXSpace(text, i);
            const qsizetype keyStart = i;
            while (i < text.size() && text[i] != u',' && text[i] != close)
                ++i;
            entry.key = text.mid(keyStart, i - keyStart).trimmed();
            parseBibTeXFields(text, i, close, macros, entry);
            entries.push_back(std::move(entry));
        }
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
    return fields.value(name, name);
}

} // namespace

std::vector<std::unique_ptr<core::Source>> importBibTeX(const QString& text)
{
    std::vector<std::unique_ptr<core::Source>> sources;
    const QString titleField = QStringLiteral("title");
    for (const BibTeXEntry& entry : parseBibTeX(text)) {
        QString title;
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
            if (name != titleField && !value.isEmpty())
                source->setField(sourceFieldForBibTeXField(name), value);
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

} // namespace ks::app
