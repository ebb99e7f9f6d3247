/*
 * Turns manuscript sections, codex entries and ready-made map pages into a list of complete HTML
 * pages held in memory. buildManuscriptSite drives the work: it groups the sections into chapters
 * with unique file names, then renders each chapter body once, because the contents page needs its
 * text for the search index before the chapter pages are wrapped. Pages built here pass through
 * htmlPageShell, which adds the style sheet that isSitePage looks for. Titles stay plain text
 * until they are placed into HTML; the search index keeps them unescaped, since its script escapes
 * what it shows.
 */
#include "app/formats/websitebuilder.h"

#include "app/storage/zipwriter.h"
#include "app/text/controlcharacters.h"
#include "app/text/markdownhtml.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace ks::app {

namespace {

// The site's whole style sheet; every page carries it, so a page opened on its own still
// looks right.
const char16_t* const kStyleSheet = uR"css(:root { color-scheme: light dark; }
body { max-width: 44rem; margin: 0 auto; padding: 2rem 1.25rem;
  font: 1.05rem/1.7 Georgia, 'Times New Roman', serif; color: #1a1a1a; background: #fbfbf9; }
@media (prefers-color-scheme: dark) { body { color: #e6e6e6; background: #16171a; }
  a { color: #8ab4f8; } blockquote { color: #b8b8b8; border-color: #444; }
  .site-nav { border-color: #333; } }
h1, h2, h3 { font-family: system-ui, sans-serif; line-height: 1.25; }
h1 { font-size: 2rem; } h2 { font-size: 1.5rem; margin-top: 2.5rem; } h3 { font-size: 1.2rem; }
a { color: #1a5fb4; }
.site-nav { font-family: system-ui, sans-serif; font-size: .9rem; margin-bottom: 2rem;
  padding-bottom: .75rem; border-bottom: 1px solid #ddd; }
.site-nav a { margin-right: 1rem; text-decoration: none; }
blockquote { border-left: 3px solid #ccc; margin-left: 0; padding-left: 1rem;
  color: #555; font-style: italic; }
table { border-collapse: collapse; margin: 1.4rem 0; width: 100%; font-size: .95rem; }
th, td { border: 1px solid #ccc; padding: .4rem .65rem; text-align: left; }
thead th { background: #f0efe9; font-family: system-ui, sans-serif; }
@media (prefers-color-scheme: dark) { th, td { border-color: #444; }
  thead th { background: #22242a; } }
ul.toc, ul.toc ul { list-style: none; padding-left: 1rem; }
ul.toc li.toc-section { font-family: system-ui, sans-serif; font-weight: 600;
  font-size: .8rem; text-transform: uppercase; letter-spacing: .05em; color: #888;
  margin-top: 1.2rem; }
.site-search { margin: 1.5rem 0; }
.site-search input { width: 100%; box-sizing: border-box; padding: .6rem .8rem;
  font: inherit; color: inherit; background: inherit;
  border: 1px solid #ccc; border-radius: 6px; }
@media (prefers-color-scheme: dark) { .site-search input { border-color: #444; } }
ul.search-results { list-style: none; padding-left: 0; }
ul.search-results li { margin: .7rem 0; }
ul.search-results .snip { display: block; font-size: .85rem; color: #777; }
.entity-category { color: #777; font-style: italic; margin-top: -.4rem; }
dl.entity-fields dt { font-weight: 600; margin-top: .8rem; }
dl.entity-fields dd { margin: .1rem 0 0 1rem; }
img { max-width: 100%; height: auto; }
ul.map-regions { columns: 2; font-family: system-ui, sans-serif; font-size: .95rem; }
)css";

// The search box's script; %1 takes the index as JSON.
const char16_t* const kSearchScript = uR"site((function(){
var IDX=%1;
var q=document.getElementById('ks-q'),results=document.getElementById('ks-results'),toc=document.getElementById('ks-toc');
if(!q)return;
function esc(s){return s.replace(/[&<>]/g,function(c){return{'&':'&amp;','<':'&lt;','>':'&gt;'}[c];});}
q.addEventListener('input',function(){
var term=q.value.trim().toLowerCase();
if(!term){results.hidden=true;results.innerHTML='';if(toc)toc.hidden=false;return;}
var hits=IDX.filter(function(d){return (d.t+' '+d.x).toLowerCase().indexOf(term)>=0;}).slice(0,50);
if(toc)toc.hidden=true;results.hidden=false;
results.innerHTML=hits.length?hits.map(function(d){
var x=d.x,i=x.toLowerCase().indexOf(term),s=Math.max(0,i-40);
var snip=(s>0?'\u2026':'')+x.slice(s,i+term.length+40)+(x.length>i+term.length+40?'\u2026':'');
return '<li><a href="'+encodeURI(d.u)+'">'+esc(d.t)+'</a><span class="snip">'+esc(snip)+'</span></li>';
}).join(''):'<li class="no-hits">No matches.</li>';
});
})();
)site";

const QString kContentsNav = QStringLiteral("<a href=\"index.html\">Contents</a>");

// The section pointers lead into the caller's vector, which must stay alive and unchanged while
// the chapters are in use.
struct SiteChapter
{
    QString title;
    QString fileName;
    std::vector<const ManuscriptSection*> sections;
};

// A file name the caller can join to the site folder without leaving it.
bool isPlainFileName(const QString& name)
{
    // A relative path such as "maps/a.html" still has a folder part, so both kinds of separator
    // are refused on top of the path check.
    return isSafeRelativePath(name) && !name.contains(u'/') && !name.contains(u'\\');
}

// A section of level 1 or less opens a chapter and deeper ones join the chapter before them. The
// very first section opens one whatever its level, so none is lost: levels 2, 2, 1, 3 give two
// chapters of two sections each.
std::vector<SiteChapter> groupSiteChapters(const std::vector<ManuscriptSection>& sections)
{
    std::vector<SiteChapter> chapters;
    // Taken from the start because the site's own pages use these names: a chapter titled "Codex"
    // becomes codex-2.html.
    QSet<QString> used = {QStringLiteral("index.html"), QStringLiteral("codex.html")};
    for (const ManuscriptSection& section : sections) {
        if (section.level > 1 && !chapters.empty()) {
            chapters.back().sections.push_back(&section);
            continue;
        }
        // The fallback counts chapters, not sections: a third chapter whose title has no ASCII
        // letter or digit becomes chapter-3.html.
        const QString base = slugify(
            section.title, QStringLiteral("chapter-%1").arg(chapters.size() + 1));
        QString candidate = base + QStringLiteral(".html");
        // Shared by the device name case and the loop, so no number is tried twice for a chapter:
        // the first one titled "Con" gets con-2.html; a second finds that used and gets
        // con-3.html.
        int number = 2;
        // A device name would make Windows write to the device instead of a file.
        if (isReservedDeviceName(base))
            candidate = base + QStringLiteral("-%1.html").arg(number++);
        while (used.contains(candidate))
            candidate = base + QStringLiteral("-%1.html").arg(number++);
        used.insert(candidate);
        chapters.push_back({section.title, candidate, {&section}});
    }
    return chapters;
}

QString chapterBodyHtml(const SiteChapter& chapter,
                        const std::function<QString(const QString&)>& render)
{
    QString html;
    for (std::size_t k = 0; k < chapter.sections.size(); ++k) {
        const ManuscriptSection* section = chapter.sections[k];
        // HTML has only h1 to h6, so level 0 gives h1 and level 9 gives h6. One arg call fills
        // both places in a single pass, so a title containing "%1" stays as typed.
        html += QStringLiteral("<h%1>%2</h%1>\n")
                    .arg(QString::number(std::clamp(section->level, 1, 6)),
                         section->title.toHtmlEscaped());
        const QString synopsis = section->synopsis.trimmed();
        if (!synopsis.isEmpty()) {
            // The synopsis may have footnotes numbered from 1 like the body, so it needs its own
            // prefix: in the second section k is 1, and the anchors begin "s1syn-fn-" and
            // "s1-fn-".
            html += QStringLiteral("<blockquote>%1</blockquote>\n")
                        .arg(prefixFootnoteIds(markdownToHtml(synopsis),
                                               QStringLiteral("s%1syn-").arg(k)));
        }
        html += prefixFootnoteIds(render(section->body), QStringLiteral("s%1-").arg(k));
    }
    return html;
}

// The World Bible list, the search index and the page itself all take the name from here, which
// keeps the links matching. It comes from the id, so renaming an entry does not move its page.
QString entityFileName(const CodexEntry& entry)
{
    return entry.id.toString() + QStringLiteral(".html");
}

QString entityPageBody(const CodexEntry& entry)
{
    QString html = QStringLiteral("<h1>%1</h1>\n").arg(entry.name.toHtmlEscaped());
    if (!entry.category.isEmpty()) {
        html += QStringLiteral("<p class=\"entity-category\">%1</p>\n")
                    .arg(entry.category.toHtmlEscaped());
    }
    if (!entry.fields.empty()) {
        html += QStringLiteral("<dl class=\"entity-fields\">\n");
        for (const auto& [label, value] : entry.fields) {
            html += QStringLiteral("<dt>%1</dt>\n<dd>%2</dd>\n")
                        .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
        }
        html += QStringLiteral("</dl>\n");
    }
    return html;
}

// Left unescaped, unlike the page body: the script escapes titles and snippets itself, and
// escaping twice would show entities to the reader.
QString entitySearchText(const CodexEntry& entry)
{
    QStringList parts = {entry.name, entry.category};
    for (const auto& [label, value] : entry.fields)
        parts << label << value;
    return parts.join(u' ').simplified();
}

// Each tag becomes a space so that neighbouring blocks do not run together: adjoining paragraphs
// "One" and "two" give "One two" after the white space is folded.
QString searchTextFromHtml(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.replace(tag, QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // Must come last: the literal text "&lt;" is written "&amp;lt;" in HTML, and decoding the
    // ampersand first would let the steps above turn it into a bracket.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text.simplified();
}

// In JSON a "<" can stand only inside a string, where the escape means the same character, so the
// script still gets the text unchanged.
QString siteSearchScript(const QJsonArray& index)
{
    QString json = QString::fromUtf8(QJsonDocument(index).toJson(QJsonDocument::Compact));
    // Keeps "</script>" and "<!--" in the text from ending or hiding the script element.
    json.replace(u'<', QStringLiteral("\\u003c"));
    return QStringLiteral("<script>\n") + QString::fromUtf16(kSearchScript).arg(json)
        + QStringLiteral("</script>\n");
}

// The keys are those kSearchScript reads: it matches t and x together, links to u and cuts the
// snippet from x. Renaming one here needs the same change there.
QJsonObject indexEntry(const QString& title, const QString& fileName, const QString& text)
{
    return QJsonObject{{QStringLiteral("t"), title},
                       {QStringLiteral("u"), fileName},
                       {QStringLiteral("x"), text}};
}

// Needs at least one entry, because the list closed after the loop is opened by the first entry.
void appendCodexPages(std::vector<WebPage>& pages, const std::vector<CodexEntry>& entries)
{
    QString body = QStringLiteral("<h1>World Bible</h1>\n");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CodexEntry& entry = entries[i];
        // A new list starts wherever the category differs from the entry before, so entries of one
        // category must stand together: A, A, B gives two lists, but A, B, A gives three. Testing
        // i == 0 first keeps entries[i - 1] in range.
        if (i == 0 || entry.category != entries[i - 1].category) {
            if (i > 0)
                body += QStringLiteral("</ul>\n");
            body += QStringLiteral("<h2>%1</h2>\n<ul class=\"toc\">\n")
                        .arg(entry.category.toHtmlEscaped());
        }
        body += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                    .arg(entityFileName(entry), entry.name.toHtmlEscaped());
    }
    body += QStringLiteral("</ul>\n");
    const QString worldBible = QStringLiteral("World Bible");
    pages.push_back({QStringLiteral("codex.html"), worldBible,
                     htmlPageShell(worldBible, kContentsNav, body)});

    const QString entryNav =
        kContentsNav + QStringLiteral(" <a href=\"codex.html\">World Bible</a>");
    for (const CodexEntry& entry : entries) {
        pages.push_back({entityFileName(entry), entry.name,
                         htmlPageShell(entry.name, entryNav, entityPageBody(entry))});
    }
}

} // namespace

// Compares the whole stem: "con" is found, "con-2" and "console" are not, which is why appending a
// number is enough to avoid the names.
bool isReservedDeviceName(const QString& stem)
{
    static const QSet<QString> names = [] {
        QSet<QString> set = {QStringLiteral("con"), QStringLiteral("prn"),
                             QStringLiteral("aux"), QStringLiteral("nul")};
        for (int n = 1; n <= 9; ++n) {
            set.insert(QStringLiteral("com%1").arg(n));
            set.insert(QStringLiteral("lpt%1").arg(n));
        }
        return set;
    }();
    return names.contains(stem);
}

// Anchors and the links to them must change together, or notes lose their targets. With the prefix
// "s1-", the id "fn-2" becomes "s1-fn-2" and the link "#fnref-2" becomes "#s1-fnref-2". The quote
// in each pattern ties it to the start of the value, so "fn-" further inside a name is not
// touched.
QString prefixFootnoteIds(QString html, const QString& prefix)
{
    html.replace(QStringLiteral("id=\"fn-"),
                 QStringLiteral("id=\"") + prefix + QStringLiteral("fn-"));
    html.replace(QStringLiteral("id=\"fnref-"),
                 QStringLiteral("id=\"") + prefix + QStringLiteral("fnref-"));
    html.replace(QStringLiteral("href=\"#fn-"),
                 QStringLiteral("href=\"#") + prefix + QStringLiteral("fn-"));
    html.replace(QStringLiteral("href=\"#fnref-"),
                 QStringLiteral("href=\"#") + prefix + QStringLiteral("fnref-"));
    return html;
}

// A run of other characters is only remembered, and written as one dash once a letter or digit
// follows, so neither end gets a dash: " Hello, World! " gives "hello-world". Accented letters
// count as separators too: "Café 2" gives "caf-2".
QString slugify(const QString& text, const QString& fallback)
{
    QString slug;
    bool separatorPending = false;
    for (const QChar c : text.toLower()) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            if (separatorPending && !slug.isEmpty())
                slug += u'-';
            separatorPending = false;
            slug += c;
        } else {
            separatorPending = true;
        }
    }
    return slug.isEmpty() ? fallback : slug;
}

// One arg call fills in all four parts, so a "%1" in a text is not taken for a place to fill.
// Control characters are removed from the finished page, which covers nav and body as well as the
// title.
QString htmlPageShell(const QString& title, const QString& nav, const QString& body)
{
    const QString navText =
        nav.isEmpty() ? QString() : QStringLiteral("<nav class=\"site-nav\">") + nav
            + QStringLiteral("</nav>\n");
    // HTML allows no control characters but white space; a title or a text may carry them.
    return withoutControlCharacters(
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, "
                       "initial-scale=1\">\n<title>%1</title>\n<style>\n%2</style>\n</head>\n"
                       "<body>\n%3<main>\n%4</main>\n</body>\n</html>\n")
            .arg(title.toHtmlEscaped(), QString::fromUtf16(kStyleSheet), navText, body));
}

// The whole style sheet must match byte for byte, so after a change to kStyleSheet, pages carrying
// the former text are no longer recognised.
bool isSitePage(const QByteArray& html)
{
    static const QByteArray styleSheet = QString::fromUtf16(kStyleSheet).toUtf8();
    return html.contains(styleSheet);
}

// Only img tags with a double-quoted, non-empty src are matched. The set finds repeats, while the
// vector keeps the order of first appearance.
std::vector<QString> collectHtmlImageSources(const std::vector<WebPage>& pages)
{
    static const QRegularExpression source(QStringLiteral("<img[^>]*\\bsrc=\"([^\"]+)\""));
    std::vector<QString> paths;
    QSet<QString> seen;
    for (const WebPage& page : pages) {
        auto matches = source.globalMatch(page.html);
        while (matches.hasNext()) {
            const QString path = matches.next().captured(1);
            // "#" is what the renderer leaves of a link it refused: no file at all.
            if (path == u'#' || !isSafeRelativePath(path) || seen.contains(path))
                continue;
            seen.insert(path);
            paths.push_back(path);
        }
    }
    return paths;
}

std::vector<WebPage> buildManuscriptSite(
    const std::vector<ManuscriptSection>& sections, const std::vector<CodexEntry>& codexEntries,
    const std::vector<WebPage>& mapPages, const QString& title,
    const std::function<QString(const QString&)>& renderMarkdown)
{
    const std::vector<SiteChapter> chapters = groupSiteChapters(sections);
    const QString siteTitle = title.isEmpty() ? QStringLiteral("Manuscript") : title;
    // Calling an empty std::function throws, so the default is put in place before the first
    // chapter is rendered.
    const std::function<QString(const QString&)> render =
        renderMarkdown ? renderMarkdown : std::function<QString(const QString&)>(markdownToHtml);

    // Filtered once, and the contents list, the search index and the result all read this list, so
    // a refused page leaves no link behind. The pointers lead into mapPages.
    std::vector<const WebPage*> maps;
    for (const WebPage& page : mapPages) {
        if (isPlainFileName(page.fileName))
            maps.push_back(&page);
        else
            std::fprintf(stderr, "Website: left out the map page \"%s\": not a plain file name\n",
                         qPrintable(page.fileName));
    }

    QString contents = QStringLiteral("<h1>%1</h1>\n").arg(siteTitle.toHtmlEscaped());
    contents += QStringLiteral(
        "<div class=\"site-search\">\n<input id=\"ks-q\" type=\"search\" "
        "placeholder=\"Search the book\u2026\" aria-label=\"Search\" autocomplete=\"off\">\n"
        "<ul id=\"ks-results\" class=\"search-results\" hidden></ul>\n</div>\n");
    contents += QStringLiteral("<ul class=\"toc\" id=\"ks-toc\">\n");
    QJsonArray index;

    std::vector<QString> chapterBodies;
    chapterBodies.reserve(chapters.size());
    for (const SiteChapter& chapter : chapters) {
        chapterBodies.push_back(chapterBodyHtml(chapter, render));
        contents += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                        .arg(chapter.fileName, chapter.title.toHtmlEscaped());
        index.append(indexEntry(chapter.title, chapter.fileName,
                                searchTextFromHtml(chapterBodies.back())));
    }
    if (!maps.empty()) {
        contents += QStringLiteral("<li class=\"toc-section\">Maps</li>\n");
        for (const WebPage* page : maps) {
            // The file name is escaped here, unlike a chapter's, because it comes from the caller
            // and may hold characters such as "&", which a slug cannot.
            contents += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                            .arg(page->fileName.toHtmlEscaped(), page->title.toHtmlEscaped());
            index.append(indexEntry(page->title, page->fileName, searchTextFromHtml(page->html)));
        }
    }
    if (!codexEntries.empty()) {
        contents += QStringLiteral("<li><a href=\"codex.html\">World Bible</a></li>\n");
        for (const CodexEntry& entry : codexEntries)
            index.append(indexEntry(entry.name, entityFileName(entry), entitySearchText(entry)));
    }
    // The browser runs the script as soon as it reaches it, so it has to follow the search box and
    // the list it looks up by id.
    contents += QStringLiteral("</ul>\n") + siteSearchScript(index);

    std::vector<WebPage> pages;
    pages.push_back({QStringLiteral("index.html"), siteTitle,
                     htmlPageShell(siteTitle, QString(), contents)});
    // The position in reading order decides the links: of three chapters, the first has only Next,
    // the middle one both and the last only Previous.
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        QString nav = kContentsNav;
        if (i > 0) {
            nav += QStringLiteral(" <a href=\"%1\">\u2190 Previous</a>")
                       .arg(chapters[i - 1].fileName);
        }
        if (i + 1 < chapters.size())
            nav += QStringLiteral(" <a href=\"%1\">Next \u2192</a>").arg(chapters[i + 1].fileName);
        pages.push_back({chapters[i].fileName, chapters[i].title,
                         htmlPageShell(chapters[i].title, nav, chapterBodies[i])});
    }
    // The same condition guards the World Bible link above, so the link and codex.html appear
    // together.
    if (!codexEntries.empty())
        appendCodexPages(pages, codexEntries);
    for (const WebPage* page : maps)
        pages.push_back(*page);
    return pages;
}

} // namespace ks::app
