/*
 * Flattens the document tree into an ordered list of sections and joins such a list into one
 * Markdown text. The walk is depth-first with an explicit stack, and each document's body passes
 * through conversion, embed handling and footnotes before it is stored. Visibility is checked on
 * the way down, so a hidden document's children are never queued from it.
 */
#include "app/formats/compile.h"

#include "app/text/controlcharacters.h"
#include "app/text/embedexport.h"
#include "app/text/embeds.h"
#include "app/text/footnotes.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace ks::app {

namespace {

struct PendingDocument
{
    core::ContentId id;
    int level = 1;
};

// Gives all children the same level; the caller passes the parent's level plus one.
void pushChildren(std::vector<PendingDocument>& stack, const core::DocumentOutline& outline,
                  const core::ContentId& parent, int level)
{
    const std::vector<core::ContentId>& children = outline.children(parent);
    // Reversed, so the first child is on top and is visited next.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.push_back({*it, level});
}

QString compiledBody(const core::Project& project, const core::Document& document,
                     const ManuscriptCompileOptions& options)
{
    // The order matters. Hidden embeds go before expansion, or their content would be written into
    // the body. Expansion receives the converter itself, so converting afterwards would treat
    // embedded text twice. Footnote definitions come last and are not converted.
    QString body = document.body();
    if (options.bodyToMarkdown)
        body = options.bodyToMarkdown(body);
    body = removeHiddenEmbeds(&project, body, options.audience);
    if (options.expandEmbeds)
        body = expandEmbedsAsMarkdown(&project, options.libraries, body, options.bodyToMarkdown);
    return appendFootnoteDefinitions(body, document.footnotes());
}

} // namespace

std::vector<ManuscriptSection> collectManuscriptSections(const core::Project& project,
                                                         const ManuscriptCompileOptions& options)
{
    std::vector<ManuscriptSection> sections;
    const core::DocumentOutline outline(project);
    std::vector<PendingDocument> stack;
    // Children of the null id are the top-level documents. A chosen root is pushed itself, so it
    // becomes the level 1 section.
    if (options.rootId.isNull())
        pushChildren(stack, outline, core::ContentId(), 1);
    else
        stack.push_back({options.rootId, 1});

    QSet<core::ContentId> visited;
    while (!stack.empty()) {
        // Copied, because pop_back destroys the element.
        const PendingDocument pending = stack.back();
        stack.pop_back();
        const auto* document = project.findAs<core::Document>(pending.id);
        if (!document)
            continue;
        // Guards against a parent cycle and against a document reached twice.
        if (visited.contains(pending.id))
            continue;
        // Marked before the visibility check, so a hidden document is also dealt with only once.
        visited.insert(pending.id);
        if (!options.audience.isEmpty() && !document->isVisibleTo(options.audience))
            continue;

        ManuscriptSection section;
        section.level = pending.level;
        section.title = document->title();
        if (options.includeSynopses)
            section.synopsis = document->synopsis();
        section.body = compiledBody(project, *document, options);
        sections.push_back(std::move(section));

        // Depth is bounded by the number of documents, since each is visited once.
        pushChildren(stack, outline, pending.id, pending.level + 1);
    }
    return sections;
}

QString manuscriptText(const std::vector<ManuscriptSection>& sections)
{
    QString text;
    for (const ManuscriptSection& section : sections) {
        // Markdown has six heading levels, so a section at level 8 gets "######".
        text += QString(std::clamp(section.level, 1, 6), u'#');
        text += u' ';
        text += section.title;
        text += QStringLiteral("\n\n");
        if (!section.synopsis.trimmed().isEmpty()) {
            // Every line gets its own marker, blank ones too, so a synopsis of several paragraphs
            // stays one quote.
            const QStringList lines = section.synopsis.split(u'\n');
            for (const QString& line : lines)
                text += QStringLiteral("> ") + line + u'\n';
            text += u'\n';
        }
        // Trimmed so that the blank line added after the body is the only gap before the next
        // heading.
        const QString body = section.body.trimmed();
        if (!body.isEmpty())
            text += body + QStringLiteral("\n\n");
    }
    return withoutControlCharacters(std::move(text));
}

} // namespace ks::app
