/*
 * Turns the entities of a project into sorted export entries and writes those as Markdown, and
 * separately lists notes that have text but no sources. Collection walks the project's ids, drops
 * what the audience may not see, resolves the category name and has the field values labelled. The
 * audience check and the caller's filter are merged into one predicate that goes down to the
 * reference lookup, so a hidden object's title does not appear through a visible entity's
 * reference. The Markdown writer relies on the sort, since it starts a category heading whenever
 * the category differs from the previous entry's.
 */
#include "app/formats/codexexport.h"

#include "app/formats/objecttitle.h"
#include "app/text/controlcharacters.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace ks::app {

namespace {

// The stored value of a reference field is the target's id; a reader wants its title.
QString referenceText(const core::Project& project, const QString& value,
                      const ExportFilter& mayName)
{
    // Text that is no UUID parses to a null id, so a free-text value skips the lookup and comes
    // back as written.
    const core::ContentId target(QUuid::fromString(value.trimmed()));
    const core::ContentObject* object = target.isNull() ? nullptr : project.find(target);
    if (!object)
        return value;
    // An empty std::function throws when called, so it is tested first. A refused object gives
    // empty text, not the raw id.
    return !mayName || mayName(*object) ? objectTitle(object) : QString();
}

} // namespace

// Defined fields come first in taxonomy order, then the leftover values. Each defined key that had
// a value is remembered so that the second loop does not list it again.
std::vector<std::pair<QString, QString>> codexEntryFields(const core::Project& project,
                                                          const core::Entity& entity,
                                                          const ExportFilter& mayName)
{
    std::vector<std::pair<QString, QString>> fields;
    QSet<QString> definedKeys;
    for (const core::FieldDefinition& definition :
         project.taxonomy().effectiveFields(entity.categoryId())) {
        // Only an absent value is skipped; one that is present but empty still yields a pair.
        const std::optional<QString> value = entity.value(definition.key());
        if (!value)
            continue;
        fields.emplace_back(definition.label().isEmpty() ? definition.key() : definition.label(),
                            definition.type() == core::FieldType::Reference
                                ? referenceText(project, *value, mayName)
                                : *value);
        definedKeys.insert(definition.key());
    }
    for (const auto& [key, value] : entity.values()) {
        if (!definedKeys.contains(key))
            fields.emplace_back(key, value);
    }
    return fields;
}

std::vector<CodexEntry> collectCodexEntries(const core::Project& project,
                                            const QString& audience, const ExportFilter& mayName)
{
    // Holds references to the parameters, so it must not outlive this call. An empty audience
    // short-circuits the visibility test.
    const ExportFilter mayNameHere = [&audience, &mayName](const core::ContentObject& object) {
        return (audience.isEmpty() || object.isVisibleTo(audience))
            && (!mayName || mayName(object));
    };
    std::vector<CodexEntry> entries;
    for (const core::ContentId& id : project.ids()) {
        const auto* entity = project.findAs<core::Entity>(id);
        if (!entity)
            continue;
        if (!audience.isEmpty() && !entity->isVisibleTo(audience))
            continue;
        const core::Category* category = project.taxonomy().find(entity->categoryId());
        CodexEntry entry;
        entry.id = entity->id();
        entry.category = category ? category->name() : QStringLiteral("Uncategorized");
        entry.name = entity->name();
        entry.fields = codexEntryFields(project, *entity, mayNameHere);
        entries.push_back(std::move(entry));
    }
    // Stable, so that two entries alike in category and name come out the same every time.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CodexEntry& a, const CodexEntry& b) {
        // The name decides only when the categories compare equal.
        const int byCategory = QString::localeAwareCompare(a.category, b.category);
        if (byCategory != 0)
            return byCategory < 0;
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return entries;
}

QString codexEntryMarkdown(const std::vector<CodexEntry>& entries)
{
    QString text;
    QString currentCategory;
    bool first = true;
    for (const CodexEntry& entry : entries) {
        // The flag is needed for a first entry whose category is empty: it would equal the initial
        // currentCategory and lose its heading.
        if (first || entry.category != currentCategory) {
            currentCategory = entry.category;
            text += QStringLiteral("## ") + entry.category + QStringLiteral("\n\n");
        }
        first = false;
        text += QStringLiteral("### ") + entry.name + QStringLiteral("\n\n");
        for (const auto& [label, value] : entry.fields)
            text += QStringLiteral("- **") + label + QStringLiteral(":** ") + value + u'\n';
        // The blank line ends the bullet list; without fields, the one after the name already
        // separates the entries.
        if (!entry.fields.empty())
            text += u'\n';
    }
    return withoutControlCharacters(std::move(text));
}

std::vector<const core::Document*> unsupportedClaims(const core::Project& project)
{
    std::vector<const core::Document*> notes;
    for (const core::ContentId& id : project.ids()) {
        const auto* document = project.findAs<core::Document>(id);
        if (!document || document->kind() != core::DocumentKind::Note)
            continue;
        // A body of nothing but whitespace counts as having no text.
        if (!document->body().trimmed().isEmpty() && document->sourceIds().empty())
            notes.push_back(document);
    }
    return notes;
}

} // namespace ks::app
