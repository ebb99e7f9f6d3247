/*
 * Turns the title or id given to a tool into a document, or into a message saying why there is
 * none, and holds the small searches and word counts that go with it. An id is looked up directly;
 * a title goes through documentsTitled, which takes candidates from the name index when that is
 * ready and otherwise walks the project's objects on several threads. Both ways end in nameIsKey,
 * so they agree on what counts as the same title. Exclusion from AI is applied afterwards, in the
 * two lookup functions, so direct callers of documentsTitled must check it themselves.
 */
#include "mcp/server/documentlookup.h"

#include "app/timeline/htmltext.h"
#include "core/chunkedwork.h"
#include "core/document.h"
#include "core/objectruns.h"
#include "core/project.h"
#include "mcp/server/indexes.h"
#include "mcp/server/manuscriptindex.h"
#include "mcp/server/nameindex.h"

#include <QByteArrayView>
#include <QStringList>

#include <algorithm>

namespace ks::app {

namespace {

QString excludedMessage(const QString& name)
{
    // The name is the text the caller sent, an id or a title, so the message repeats nothing the
    // caller did not already have.
    return QStringLiteral("'%1' is excluded from AI.").arg(name);
}

McpDocumentLookup failure(QString message)
{
    return {nullptr, std::move(message)};
}

McpDocumentLookup lookupById(core::Project& project, const QString& idText)
{
    auto* document =
        project.findAs<core::Document>(core::ContentId::fromString(idText));
    if (!document)
        return failure(QStringLiteral("No document with id '%1' exists.").arg(idText));
    // The id the agent sent, never the title: a document kept from AI must not give its
    // title away to anyone who guesses or remembers its id.
    if (document->aiExcluded())
        return failure(excludedMessage(idText));
    return {document, {}};
}

McpDocumentLookup lookupByTitle(core::Project& project, const QString& title)
{
    std::vector<core::Document*> matches = documentsTitled(project, title);
    if (matches.empty())
        return failure(QStringLiteral("No document titled '%1' exists.").arg(title));
    // Excluded documents go before the count is taken: of three sharing a title with two excluded,
    // the third is returned without any ambiguity, and the ambiguity message cannot list an
    // excluded one. The first emptiness test means no such title, the second that each match was
    // excluded.
    std::erase_if(matches, [](const core::Document* document) { return document->aiExcluded(); });
    if (matches.empty())
        return failure(excludedMessage(title));
    if (matches.size() > 1)
        return failure(ambiguousTitleMessage(title, matches));
    return {matches.front(), {}};
}

} // namespace

McpDocumentLookup lookupMcpDocument(core::Project& project, const QString& title,
                                    const QString& idText, const QString& noun)
{
    if (!idText.isEmpty())
        return lookupById(project, idText);
    if (!title.isEmpty())
        return lookupByTitle(project, title);
    return failure(QStringLiteral("Provide the %1 (or its id).").arg(noun));
}

McpDocumentLookup documentFromArguments(core::Project& project, const QJsonObject& arguments)
{
    // A missing or non-string value becomes an empty string, and so does one of white space once
    // trimmed; with both empty the lookup answers with the request to provide one.
    return lookupMcpDocument(project, arguments.value(QLatin1String("title")).toString().trimmed(),
                             arguments.value(QLatin1String("id")).toString().trimmed(),
                             QStringLiteral("document \"title\""));
}

namespace {

QString titleKey(const QString& title)
{
    return title.trimmed().toLower();
}

} // namespace

bool nameIsKey(const QString& name, const QString& key)
{
    const QStringView trimmed = QStringView(name).trimmed();
    // Characters beyond ASCII must be ruled out before the sizes are compared, because
    // lower-casing them can change the length or even give an ASCII letter, as the Kelvin sign
    // becomes k.
    for (const QChar c : trimmed)
        if (c.unicode() >= 0x80)
            return trimmed.toString().toLower() == key;
    if (trimmed.size() != key.size())
        return false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        // The name is plain ASCII here, so adding 32 lower-cases a capital: A is 65, a is 97. The
        // key is compared as it stands and must already be lower-cased.
        const char16_t c = trimmed[i].unicode();
        if ((c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) != key[i].unicode())
            return false;
    }
    return true;
}

void projectObjectsWhere(core::Project& project,
                         const std::function<bool(const core::ContentObject&)>& matches,
                         std::vector<core::ContentObject*>& found)
{
    // The number asked for grows by one with every 400 objects: 1,000 objects give 1000 / 400 + 1
    // = 3.
    const auto runs = core::objectRuns(project, project.objects().size() / 400 + 1);
    // Each run fills its own vector, so the threads share no container and need no lock. Joining
    // the vectors in run order afterwards makes the result independent of which thread finishes
    // first.
    std::vector<std::vector<core::ContentObject*>> matched(runs.size());
    core::forEachItem(runs.size(), [&](std::size_t i) {
        for (auto it = runs[i].first; it != runs[i].second; ++it)
            if (matches(*it->second))
                matched[i].push_back(it->second.get());
    });
    for (const auto& run : matched)
        found.insert(found.end(), run.begin(), run.end());
}

std::vector<core::Document*> documentsTitled(core::Project& project, const QString& title)
{
    // The query is brought to key form once here, as nameIsKey lower-cases the title side and not
    // the key.
    const QString wanted = titleKey(title);
    std::vector<core::Document*> found;
    // While the index is still being made, right after the project opened, a walk through
    // every document answers sooner than waiting for it.
    if (const McpNameIndex* index = McpIndexes::findReady<McpNameIndex>(project)) {
        // The index names candidates; the titles themselves decide.
        for (const core::ContentId& id : index->candidates(wanted))
            if (auto* document = project.findAs<core::Document>(id);
                document && nameIsKey(document->title(), wanted))
                found.push_back(document);
        return found;
    }
    // The object map is ordered by id, the order the ambiguity message lists.
    const McpIndexes::CallFirst first;
    std::vector<core::ContentObject*> titled;
    projectObjectsWhere(project, [&wanted](const core::ContentObject& object) {
        return object.kind() == core::ObjectKind::Document
               && nameIsKey(static_cast<const core::Document&>(object).title(), wanted);
    }, titled);
    // The cast holds because the filter above let through objects of kind Document and no others.
    for (core::ContentObject* object : titled)
        found.push_back(static_cast<core::Document*>(object));
    return found;
}

QString ambiguousTitleMessage(const QString& title,
                              const std::vector<core::Document*>& documents)
{
    QStringList lines;
    for (const core::Document* document : documents)
        lines.append(QStringLiteral("- %1 (%2, %3 words)")
                         .arg(document->id().toString(),
                              core::documentKindToString(document->kind()))
                         .arg(documentWordCount(*document)));
    // The lines are joined on after arg has filled in the title, so a percent sign in them cannot
    // be taken for a place marker.
    return QStringLiteral("More than one document is titled '%1'; pass \"id\" to choose one:\n")
               .arg(title)
           + lines.join(QLatin1Char('\n'));
}

int childDocumentCount(const core::Project& project, core::ContentId parentId)
{
    if (const auto* index = McpIndexes::find<McpManuscriptIndex>(project))
        return int(index->children(parentId).size());
    // The number alone needs no ordering of the siblings.
    int count = 0;
    // Kind and parent alone decide, so documents excluded from AI are counted by this walk too.
    for (const auto& [id, object] : project.objects())
        if (object->kind() == core::ObjectKind::Document
            && static_cast<const core::Document&>(*object).parentId() == parentId)
            ++count;
    return count;
}

int documentWordCount(const core::Document& document)
{
    return bodyWordCount(document.bodyUtf8());
}

int bodyWordCount(const QByteArray& body)
{
    // A plain or Markdown body (most of them) is counted as stored, without a copy in UTF-16.
    // What might be rich text after white space other than ASCII is read the long way.
    const auto first = std::find_if(body.begin(), body.end(), [](char c) {
        // Skips the space and the codes 9 to 13, tab to carriage return. A byte of 0x80 or more
        // stops the search whether char is signed or not.
        return c != ' ' && (c < '\t' || c > '\r');
    });
    const QByteArrayView start(first, body.end());
    // Nine bytes are the length of "<!DOCTYPE". A shorter body gives a shorter head, and an empty
    // or blank one an empty head, which passes as ASCII and is counted as plain text.
    const QByteArrayView head = start.first(std::min<qsizetype>(start.size(), 9));
    const bool ascii = std::all_of(head.begin(), head.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    });
    // "\n<!doctype html>" has the head "<!doctype" and is read as rich text. A head with a byte
    // beyond ASCII, such as a no-break space before the markup, also takes the long way, where
    // htmlToPlainText gets the whole body.
    if (ascii && head.compare("<!DOCTYPE", Qt::CaseInsensitive) != 0)
        return core::countWordsUtf8(body);
    return core::countWords(htmlToPlainText(QString::fromUtf8(body)));
}

int footnoteIndex(const std::vector<core::Footnote>& footnotes, const QString& id)
{
    for (std::size_t i = 0; i < footnotes.size(); ++i) {
        if (footnotes[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

int variantIndex(const std::vector<core::DocumentVariant>& variants, const QString& name)
{
    int found = -1;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (variants[i].name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A second match settles it: with variants "Draft" and "draft", asking for "DRAFT" gives
        // -2 rather than the first one's index, so callers must test for both negative values
        // before indexing.
        if (found >= 0)
            return -2;
        found = static_cast<int>(i);
    }
    return found;
}

} // namespace ks::app
