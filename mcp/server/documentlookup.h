#pragma once
// How every document tool finds what it works on: a document by title or id (documents
// excluded from AI are never handed out), a footnote by id and a variant by name, and the
// word count every tool reports for a stored body. With the server's indexes alive (see
// mcp/server/indexes.h) the lookups by title and the counts of children cost the same
// however many objects the project holds; otherwise they look through every object.

#include "core/document.h"
#include "core/id.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

// The outcome of a document lookup: the document, or the message for the agent.
struct McpDocumentLookup
{
    core::Document* document = nullptr; // not owned; null when the lookup failed
    QString error;
};

// A non-empty id decides alone; otherwise the title, matched without regard to case or
// surrounding white space, must name exactly one document that is not excluded from AI.
// Both texts arrive trimmed; the noun names what was asked for ("document \"title\"")
// in the message for a call that gave neither.
McpDocumentLookup lookupMcpDocument(core::Project& project, const QString& title,
                                    const QString& idText, const QString& noun);
// The document the arguments "title" and "id" name.
McpDocumentLookup documentFromArguments(core::Project& project, const QJsonObject& arguments);

// Whether the name, trimmed and lower-cased, is the key (a trimmed, lower-cased name).
// Every lookup without an index compares each object's name with this, so the usual
// plain-ASCII name is compared in place instead of through a lower-cased copy.
bool nameIsKey(const QString& name, const QString& key);

// Appends to `found` the objects of the project for which `matches` holds, in id order. The
// objects are read on a few threads at once (`matches` must only read): a lookup without an
// index walks every object, and at 100,000 objects finding each in memory is most of it.
void projectObjectsWhere(core::Project& project,
                         const std::function<bool(const core::ContentObject&)>& matches,
                         std::vector<core::ContentObject*>& found);

// Every document whose trimmed, lower-cased title equals the trimmed, lower-cased query, in
// id order; documents excluded from AI included.
std::vector<core::Document*> documentsTitled(core::Project& project, const QString& title);
// The refusal for a title that several documents share, listing each with its id, kind and
// words so the agent can pick one by id.
QString ambiguousTitleMessage(const QString& title,
                              const std::vector<core::Document*>& documents);

// The number of documents directly under the parent (null: the top level).
int childDocumentCount(const core::Project& project, core::ContentId parentId);
// The words of the body's plain text, so a rich-text body counts its text, not its markup.
int documentWordCount(const core::Document& document);
// The same for a body as a document stores it (UTF-8); safe on any thread.
int bodyWordCount(const QByteArray& body);

// The index of the first footnote whose id equals the id exactly; -1 when none.
int footnoteIndex(const std::vector<core::Footnote>& footnotes, const QString& id);
// The index of the one variant named so without regard to case; -1 when none, -2 when
// several are.
int variantIndex(const std::vector<core::DocumentVariant>& variants, const QString& name);

} // namespace ks::app
