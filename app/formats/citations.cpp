/*
 * Formats core::Source objects as plain-text citations and bibliography entries in APA, MLA and
 * Chicago style. The fields are read as trimmed text, the "author" field is split into names, and
 * each style has its own function for the author list and for the entry. An entry's layout depends
 * on the group its source type falls into. formatInTextCitation and formatBibliography are the
 * entry points; both take the style as a number and return an empty text for an unknown one. The
 * sources are only read, and no results are kept between calls.
 */
#include "app/formats/citations.h"

#include "core/source.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace ks::app {

namespace {

using core::SourceType;

// A name of one word is held in family with given empty, so the formatting functions test given
// before they add a comma or a space.
struct PersonName
{
    QString family;
    QString given;
};

// APA lays out all three groups differently; MLA and Chicago only separate BookLike from the rest.
enum class SourceGroup { Periodical, WebPage, BookLike };

// Up to 20 authors are all listed; from 21 on, apaAuthorList shortens the list.
constexpr qsizetype kApaAuthorLimit = 20;
constexpr qsizetype kChicagoAuthorLimit = 10;
// Chicago lists this many authors before "et al." once the limit is passed.
constexpr qsizetype kChicagoListedAuthors = 7;

SourceGroup sourceGroup(SourceType type)
{
    switch (type) {
    case SourceType::ArticleJournal:
    case SourceType::ArticleMagazine:
    case SourceType::ArticleNewspaper:
    case SourceType::PaperConference: return SourceGroup::Periodical;
    case SourceType::Webpage: return SourceGroup::WebPage;
    // The fallback for types not named above, such as books, chapters and theses; a type added to
    // the enum also lands here unless it gets a case.
    default: return SourceGroup::BookLike;
    }
}

QString sourceFieldText(const core::Source& source, const QString& key)
{
    // A missing field and a blank one both come out empty, so callers need only one test.
    return source.field(key).value_or(QString()).trimmed();
}

QString sourceYear(const core::Source& source)
{
    // Takes the first four digits in a row: "2019-05-01" and "May 2019" both give "2019". Without
    // a match the result is empty, and each style decides what to print instead.
    static const QRegularExpression fourDigits(QStringLiteral("\\d{4}"));
    return fourDigits.match(sourceFieldText(source, QStringLiteral("issued"))).captured(0);
}

QString joinNonEmpty(const QStringList& items, const QString& separator)
{
    // Empty items take their separator with them: "" and "2019" joined by ", " give "2019". The
    // entry functions rely on this to leave out parts the source lacks.
    QStringList kept;
    for (const QString& item : items) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept.join(separator);
}

QString withFinalPeriod(const QString& text)
{
    // An empty text stays empty so that joinNonEmpty can still drop it. A title ending in "?" gets
    // no second mark.
    if (text.isEmpty() || text.endsWith(u'.') || text.endsWith(u'?') || text.endsWith(u'!'))
        return text;
    return text + u'.';
}

PersonName splitPersonName(const QString& text)
{
    const QString name = text.trimmed();
    // A comma marks the family name first: "Doe, Jane" has the family name "Doe". Without one the
    // last word is the family name, so "Mary Jane Doe" gives "Doe" and "Mary Jane".
    const qsizetype comma = name.indexOf(u',');
    if (comma >= 0)
        return {name.left(comma).trimmed(), name.mid(comma + 1).trimmed()};
    const qsizetype space = name.lastIndexOf(u' ');
    if (space >= 0)
        return {name.mid(space + 1).trimmed(), name.left(space).trimmed()};
    return {name, QString()};
}

std::vector<PersonName> sourceAuthors(const core::Source& source)
{
    std::vector<PersonName> authors;
    const QString field = sourceFieldText(source, QStringLiteral("author"));
    if (field.isEmpty())
        return authors;
    // The spaces around the word keep a name such as "Anderson" whole.
    for (const QString& piece :
         field.split(QStringLiteral(" and "), Qt::SkipEmptyParts, Qt::CaseSensitive)) {
        PersonName name = splitPersonName(piece);
        if (!name.family.isEmpty() || !name.given.isEmpty())
            authors.push_back(std::move(name));
    }
    return authors;
}

QString nameInitials(const QString& given)
{
    // Splitting at periods as well as spaces gives "J. R." for both "J.R." and "Jane Rose". Empty
    // parts are skipped, so front() below has a character to read.
    static const QRegularExpression separators(QStringLiteral("[\\s.]+"));
    QStringList initials;
    for (const QString& piece : given.split(separators, Qt::SkipEmptyParts))
        initials.append(QString(piece.front().toUpper()) + u'.');
    return initials.join(u' ');
}

QString apaName(const PersonName& name)
{
    const QString initials = nameInitials(name.given);
    return initials.isEmpty() ? name.family : name.family + QStringLiteral(", ") + initials;
}

// Gives "Doe, Jane", where givenFirstName gives "Jane Doe". MLA and Chicago use this form for the
// first author only, the one the entry is sorted by.
QString invertedName(const PersonName& name)
{
    return name.given.isEmpty() ? name.family : name.family + QStringLiteral(", ") + name.given;
}

QString givenFirstName(const PersonName& name)
{
    return name.given.isEmpty() ? name.family : name.given + u' ' + name.family;
}

QString apaAuthorList(const std::vector<PersonName>& authors)
{
    const qsizetype n = qsizetype(authors.size());
    if (n == 0)
        return {};
    if (n == 1)
        return apaName(authors.front());
    QStringList names;
    // With 21 authors the loop adds the first 19, then come an ellipsis and the 21st; the 20th is
    // left out.
    if (n > kApaAuthorLimit) {
        for (qsizetype i = 0; i < kApaAuthorLimit - 1; ++i)
            names.append(apaName(authors[i]));
        return names.join(QStringLiteral(", ")) + QStringLiteral(", \u2026 ")
               + apaName(authors.back());
    }
    // With two authors the loop adds one name, giving "Doe, J., & Roe, R.".
    for (qsizetype i = 0; i < n - 1; ++i)
        names.append(apaName(authors[i]));
    return names.join(QStringLiteral(", ")) + QStringLiteral(", & ") + apaName(authors.back());
}

QString mlaAuthorList(const std::vector<PersonName>& authors)
{
    switch (authors.size()) {
    case 0: return {};
    case 1: return invertedName(authors.front());
    case 2:
        return invertedName(authors.front()) + QStringLiteral(", and ")
               + givenFirstName(authors.back());
    default: return invertedName(authors.front()) + QStringLiteral(", et al.");
    }
}

QString chicagoAuthorList(const std::vector<PersonName>& authors)
{
    const qsizetype n = qsizetype(authors.size());
    if (n == 0)
        return {};
    QString list = invertedName(authors.front());
    if (n == 1)
        return list;
    // With 11 authors the loop adds six names to the first, seven in all, before "et al.".
    if (n > kChicagoAuthorLimit) {
        for (qsizetype i = 1; i < kChicagoListedAuthors; ++i)
            list += QStringLiteral(", ") + givenFirstName(authors[i]);
        return list + QStringLiteral(", et al.");
    }
    // With two authors the loop does not run, and the result is "Doe, Jane, and Rob Roe".
    for (qsizetype i = 1; i < n - 1; ++i)
        list += QStringLiteral(", ") + givenFirstName(authors[i]);
    return list + QStringLiteral(", and ") + givenFirstName(authors.back());
}

QString inTextAuthors(const std::vector<PersonName>& authors, CitationStyle style)
{
    switch (authors.size()) {
    case 0: return {};
    case 1: return authors[0].family;
    case 2:
        return authors[0].family
               + (style == CitationStyle::Apa ? QStringLiteral(" & ") : QStringLiteral(" and "))
               + authors[1].family;
    // Only Chicago names three authors in the text ("Doe, Roe, and Poe"); the other styles leave
    // the switch and shorten to the first.
    case 3:
        if (style == CitationStyle::Chicago)
            return authors[0].family + QStringLiteral(", ") + authors[1].family
                   + QStringLiteral(", and ") + authors[2].family;
        break;
    default: break;
    }
    // Reached with three or more authors only, so the first one exists.
    return authors[0].family + QStringLiteral(" et al.");
}

QString yearOrNoDate(const core::Source& source)
{
    const QString year = sourceYear(source);
    return year.isEmpty() ? QStringLiteral("n.d.") : year;
}

// The periodical's own name with the volume, issue and pages as APA writes them.
QString apaSourceText(const core::Source& source)
{
    const QString volume = sourceFieldText(source, QStringLiteral("volume"));
    const QString issue = sourceFieldText(source, QStringLiteral("issue"));
    const QString page = sourceFieldText(source, QStringLiteral("page"));
    QString text = sourceFieldText(source, QStringLiteral("container-title"));
    // The issue is printed only along with a volume, since it stands in parentheses directly after
    // it: "Journal, 12(3), 45-67".
    if (!volume.isEmpty()) {
        text += QStringLiteral(", ") + volume;
        if (!issue.isEmpty())
            text += u'(' + issue + u')';
    }
    if (!page.isEmpty())
        text += QStringLiteral(", ") + page;
    return text;
}

QString formatApaEntry(const core::Source& source)
{
    const QString title = source.title();
    QStringList body;
    switch (sourceGroup(source.sourceType())) {
    case SourceGroup::BookLike: {
        const QString edition = sourceFieldText(source, QStringLiteral("edition"));
        // An edition "2nd" gives "Title (2nd ed.)". It is added before the final period so that
        // the period ends the whole phrase.
        const QString titled =
            edition.isEmpty() ? title : title + QStringLiteral(" (%1 ed.)").arg(edition);
        body << withFinalPeriod(titled)
             << withFinalPeriod(sourceFieldText(source, QStringLiteral("publisher")));
        break;
    }
    case SourceGroup::WebPage:
        // The address gets no final period, which could be mistaken for a part of it.
        body << withFinalPeriod(title)
             << withFinalPeriod(sourceFieldText(source, QStringLiteral("container-title")))
             << sourceFieldText(source, QStringLiteral("URL"));
        break;
    case SourceGroup::Periodical:
        body << withFinalPeriod(title) << withFinalPeriod(apaSourceText(source));
        break;
    }
    const QString authors = apaAuthorList(sourceAuthors(source));
    const QString date = u'(' + yearOrNoDate(source) + QStringLiteral(").");
    // Without authors the title moves in front of the date. This relies on each case above putting
    // the title first in body, so front() is the title and mid(1) the rest.
    QStringList parts;
    if (!authors.isEmpty())
        parts << withFinalPeriod(authors) << date << body;
    else
        parts << body.front() << date << body.mid(1);
    return joinNonEmpty(parts, QStringLiteral(" "));
}

QString curlyQuoted(const QString& text)
{
    return QChar(0x201C) + text + QChar(0x201D);
}

QString formatMlaEntry(const core::Source& source)
{
    const QString year = sourceYear(source);
    // Without authors this part is empty and drops out when the parts are joined, so the entry
    // starts with its title.
    QStringList parts{withFinalPeriod(mlaAuthorList(sourceAuthors(source)))};
    if (sourceGroup(source.sourceType()) == SourceGroup::BookLike) {
        parts << withFinalPeriod(source.title())
              << withFinalPeriod(joinNonEmpty(
                     {sourceFieldText(source, QStringLiteral("publisher")), year},
                     QStringLiteral(", ")));
    } else {
        // Builds a text such as "Journal, vol. 12, no. 3, 2019, pp. 45-67", with the year between
        // issue and pages.
        QString text = sourceFieldText(source, QStringLiteral("container-title"));
        const QString volume = sourceFieldText(source, QStringLiteral("volume"));
        const QString issue = sourceFieldText(source, QStringLiteral("issue"));
        const QString page = sourceFieldText(source, QStringLiteral("page"));
        if (!volume.isEmpty())
            text += QStringLiteral(", vol. ") + volume;
        if (!issue.isEmpty())
            text += QStringLiteral(", no. ") + issue;
        if (!year.isEmpty())
            text += QStringLiteral(", ") + year;
        if (!page.isEmpty())
            text += QStringLiteral(", pp. ") + page;
        // The period is added before the quotation marks, so that it stands inside them.
        parts << curlyQuoted(withFinalPeriod(source.title())) << withFinalPeriod(text)
              << sourceFieldText(source, QStringLiteral("URL"));
    }
    return joinNonEmpty(parts, QStringLiteral(" "));
}

QString formatChicagoEntry(const core::Source& source)
{
    const QString year = sourceYear(source);
    // The year follows the authors directly here. The fallback lacks its last period because
    // withFinalPeriod supplies it, giving "n.d.".
    QStringList parts{withFinalPeriod(chicagoAuthorList(sourceAuthors(source))),
                      withFinalPeriod(year.isEmpty() ? QStringLiteral("n.d") : year)};
    if (sourceGroup(source.sourceType()) == SourceGroup::BookLike) {
        const QString place = sourceFieldText(source, QStringLiteral("publisher-place"));
        const QString publisher = sourceFieldText(source, QStringLiteral("publisher"));
        parts << withFinalPeriod(source.title())
              << withFinalPeriod(place.isEmpty()
                                     ? publisher
                                     : joinNonEmpty({place, publisher}, QStringLiteral(": ")));
    } else {
        // Builds a text such as "Journal 12 (3): 45-67". Unlike in APA, an issue is printed here
        // even without a volume.
        QString text = sourceFieldText(source, QStringLiteral("container-title"));
        const QString volume = sourceFieldText(source, QStringLiteral("volume"));
        const QString issue = sourceFieldText(source, QStringLiteral("issue"));
        const QString page = sourceFieldText(source, QStringLiteral("page"));
        if (!volume.isEmpty())
            text += u' ' + volume;
        if (!issue.isEmpty())
            text += QStringLiteral(" (") + issue + u')';
        if (!page.isEmpty())
            text += QStringLiteral(": ") + page;
        parts << curlyQuoted(withFinalPeriod(source.title())) << withFinalPeriod(text)
              << sourceFieldText(source, QStringLiteral("URL"));
    }
    return joinNonEmpty(parts, QStringLiteral(" "));
}

QString sortKey(const core::Source& source)
{
    const std::vector<PersonName> authors = sourceAuthors(source);
    // A source without authors is filed under its title, the text its entry starts with.
    return authors.empty() ? source.title() : authors.front().family;
}

bool bibliographyLess(const core::Source* a, const core::Source* b)
{
    // The order follows the user's locale. For equal keys the years are compared as text, which
    // works because they have four digits; a source without a year comes before the dated ones.
    const int order = QString::localeAwareCompare(sortKey(*a), sortKey(*b));
    if (order != 0)
        return order < 0;
    return sourceYear(*a) < sourceYear(*b);
}

} // namespace

QString citationStyleName(int style)
{
    // The empty name for an unknown number also serves as the validity test in
    // formatInTextCitation, so a new style needs a case here before it can be cited.
    switch (style) {
    case CitationStyle::Apa: return QStringLiteral("APA");
    case CitationStyle::Mla: return QStringLiteral("MLA");
    case CitationStyle::Chicago: return QStringLiteral("Chicago");
    default: return {};
    }
}

namespace {

// A locator the writer already labelled ("p. 45", "pp. 45–47", "para. 3", "ch. 2") starts
// with a letter; a bare one ("45", "45–47", "xii") gets the page label in APA. Roman numerals
// are pages too.
bool locatorHasLabel(const QString& locator)
{
    // The pattern must cover the whole locator: "xii" matches and counts as a page, while "p. 45"
    // does not match and counts as labelled.
    static const QRegularExpression roman(QStringLiteral("^[ivxlcdm]+$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return !locator.isEmpty() && locator.front().isLetter() && !roman.match(locator).hasMatch();
}

} // namespace

QString formatInTextCitation(const core::Source* source, int style, const QString& page)
{
    // The style is checked before the cast below, so the switch only sees known values.
    if (!source || citationStyleName(style).isEmpty())
        return {};
    const CitationStyle citationStyle = CitationStyle(style);
    const std::vector<PersonName> authors = sourceAuthors(*source);
    // Without authors the title stands in for them in all three styles.
    const QString who = authors.empty() ? source->title() : inTextAuthors(authors, citationStyle);
    const QString trimmedPage = page.trimmed();
    QString inner;
    switch (citationStyle) {
    case CitationStyle::Apa:
        inner = joinNonEmpty({who, yearOrNoDate(*source)}, QStringLiteral(", "));
        // "45" gives "(Doe, 2019, p. 45)" and "para. 3" gives "(Doe, 2019, para. 3)".
        if (!trimmedPage.isEmpty())
            inner += (locatorHasLabel(trimmedPage) ? QStringLiteral(", ") : QStringLiteral(", p. "))
                     + trimmedPage;
        break;
    case CitationStyle::Mla:
        // MLA leaves out the year: "(Doe 45)".
        inner = joinNonEmpty({who, trimmedPage}, QStringLiteral(" "));
        break;
    case CitationStyle::Chicago:
        // Gives "(Doe 2019, 45)", with a comma only before the page.
        inner = joinNonEmpty({who, yearOrNoDate(*source)}, QStringLiteral(" "));
        if (!trimmedPage.isEmpty())
            inner += QStringLiteral(", ") + trimmedPage;
        break;
    }
    return u'(' + inner + u')';
}

QString formatBibliography(const std::vector<const core::Source*>& sources, int style)
{
    // The function is chosen before any copying or sorting, so an unknown style returns at once.
    QString (*formatEntry)(const core::Source&) = nullptr;
    switch (style) {
    case CitationStyle::Apa: formatEntry = formatApaEntry; break;
    case CitationStyle::Mla: formatEntry = formatMlaEntry; break;
    case CitationStyle::Chicago: formatEntry = formatChicagoEntry; break;
    default: return {};
    }
    std::vector<const core::Source*> sorted;
    // Null pointers must go before the sort, because bibliographyLess dereferences both arguments.
    // Only pointers are copied, and the caller's list keeps its order.
    std::copy_if(sources.begin(), sources.end(), std::back_inserter(sorted),
                 [](const core::Source* source) { return source != nullptr; });
    // The sort is not stable: sources with the same key and year may come out in either order.
    std::sort(sorted.begin(), sorted.end(), bibliographyLess);
    QStringList entries;
    for (const core::Source* source : sorted)
        entries.append(formatEntry(*source));
    // One entry per line, with no line break after the last.
    return entries.join(u'\n');
}

} // namespace ks::app
