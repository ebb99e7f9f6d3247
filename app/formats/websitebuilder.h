#pragma once
// The static website of a project, built in memory: a contents page with a client-side
// search box, one page per chapter with previous and next links, the World Bible page and
// one page per codex entry, and the caller's map pages passed through. Writes no file.

#include "app/formats/codexexport.h"
#include "app/formats/compile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace ks::app {

// One page of the site.
struct WebPage
{
    // Inside the site folder, without a directory part.
    QString fileName;
    // Plain text, not escaped.
    QString title;
    // The complete HTML document.
    QString html;

    friend bool operator==(const WebPage&, const WebPage&) = default;
};

// "index.html", the chapter pages in reading order, then (with codex entries) "codex.html"
// and one "<id>.html" per entry, then the map pages in the given order. Chapter pages are
// named by the slug of their first title, never twice and never as a Windows device name
// ("con-2.html" rather than "con.html"). A map page whose file name is not a plain file
// name (a folder part, "..", a drive or scheme) is left out. An empty title gives
// "Manuscript"; an empty renderer gives markdownToHtml. The renderer's HTML is placed into
// the chapter pages as it comes, so it must be safe HTML.
std::vector<WebPage> buildManuscriptSite(
    const std::vector<ManuscriptSection>& sections, const std::vector<CodexEntry>& codexEntries,
    const std::vector<WebPage>& mapPages, const QString& title,
    const std::function<QString(const QString&)>& renderMarkdown);

// The HTML document around a body with the site's style sheet. The title is escaped; nav
// (which gets its nav element only when not empty) and body are placed as they are.
QString htmlPageShell(const QString& title, const QString& nav, const QString& body);

// Whether the HTML is a page htmlPageShell made (it carries the site's style sheet), as the
// pages of an earlier export into a folder are.
bool isSitePage(const QByteArray& html);

// The relative image paths the pages' img elements refer to, each once, in order of first
// appearance; remote addresses, data URIs, absolute paths and ".." parts are left out.
std::vector<QString> collectHtmlImageSources(const std::vector<WebPage>& pages);

// The HTML with the prefix put before the names of its footnote anchors ("fn-", "fnref-")
// and the links to them. Every section's notes are numbered from 1, so a page or book file
// that holds several sections gives each its own prefix to keep the anchors unique.
QString prefixFootnoteIds(QString html, const QString& prefix);

// Lower-case ASCII letters and digits of the text, other runs of characters as one "-",
// without a leading or trailing dash; the fallback when nothing remains.
QString slugify(const QString& text, const QString& fallback);

// Whether the lower-case file name stem is a device name that Windows refuses as a file
// name whatever its extension ("con", "nul", "com1", ...).
bool isReservedDeviceName(const QString& stem);

} // namespace ks::app
