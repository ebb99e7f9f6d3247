#pragma once
// The manuscript compile: the binder flattened into reading order, the one intermediate form
// every manuscript exporter (RTF, DOCX, EPUB, the website, the Markdown text) consumes.

#include "core/id.h"

#include <QString>

#include <functional>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

class MountedLibraries;

// One document of the compiled manuscript.
struct ManuscriptSection
{
    // Depth below the starting point: 1 for the top-level documents (or the chosen root),
    // 2 for their children and so on; never below 1. Each exporter clamps it as it needs.
    int level = 1;
    // Verbatim; may be empty.
    QString title;
    // Empty unless synopses were asked for.
    QString synopsis;
    // Markdown after conversion, hidden embeds removed, embeds expanded on request and
    // footnote definitions appended.
    QString body;

    friend bool operator==(const ManuscriptSection&, const ManuscriptSection&) = default;
};

struct ManuscriptCompileOptions
{
    // The document whose subtree is compiled; null compiles every top-level document.
    core::ContentId rootId;
    // Empty means everyone: nothing is filtered by visibility.
    QString audience;
    bool includeSynopses = false;
    // Applied to every body first (and to embedded documents' bodies); empty keeps bodies
    // as stored.
    std::function<QString(const QString&)> bodyToMarkdown;
    bool expandEmbeds = false;
    // Resolves embed targets beyond the project; may be null.
    const MountedLibraries* libraries = nullptr;
};

// The documents in binder pre-order (a document, its whole subtree, then its next sibling).
// A document the audience may not see is left out with everything below it; ids that name
// no document and documents reached a second time are skipped. Reads the project only.
std::vector<ManuscriptSection> collectManuscriptSections(const core::Project& project,
                                                         const ManuscriptCompileOptions& options);

// The sections as one Markdown text: a heading per section (level clamped to 1..6, written
// even for an empty title), the synopsis as a quote, the trimmed body. Empty for no sections.
QString manuscriptText(const std::vector<ManuscriptSection>& sections);

} // namespace ks::app
