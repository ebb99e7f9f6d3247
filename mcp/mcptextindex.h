#pragma once
// The texts of the served project and its mounted libraries: for each document body and
// each entity's field values (the texts entity mentions are found in), a signature of the
// letter triples it holds, ignoring case, which rules most texts out of a search or of a
// change of names without reading them; and, built when first asked for, which entities
// each text mentions.

#include "app/text/mentions.h"
#include "core/id.h"
#include "mcp/mcpindexes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace ks::app {

class McpTextIndex : public McpLiveIndex
{
public:
    // The letter triples of a text to look for, folded as a case-insensitive search folds
    // them. A text shorter than three letters has none, and then every text may hold it.
    class Probe
    {
    public:
        explicit Probe(QStringView text);

    private:
        friend class McpTextIndex;
        std::vector<std::uint64_t> triples_;
    };

    // False only when the object's text (its body, or its field values) cannot contain the
    // probe's text, ignoring case; true for an object the index does not know.
    bool mayContain(const core::ContentId& id, const Probe& probe) const;

    // The objects (of the project and its libraries) whose text mentions the entity, once
    // each, ascending: what MentionIndex::mentionsOf gives, without the places.
    std::vector<core::ContentId> mentionSources(const Workspace& workspace,
                                                const core::ContentId& entityId);

    void build(const Workspace& workspace) override;
    void update(const Workspace& workspace, const std::set<core::ContentId>& changed) override;

private:
    struct Signature
    {
        std::vector<std::uint64_t> bits;
    };

    void sign(const core::ContentId& id, const QString& text);
    void buildMentions(const Workspace& workspace);
    void scanMentions(const core::ContentId& id, const QString& text);
    void forgetMentions(const core::ContentId& id);

    std::unordered_map<core::ContentId, Signature> signatures_;

    // Null until the first question about mentions.
    std::optional<EntityMentionMatcher> matcher_;
    // Each entity's lower-cased name and aliases as the matcher takes them.
    QHash<core::ContentId, QStringList> names_;
    std::unordered_map<core::ContentId, std::vector<core::ContentId>> mentionedBy_;
    std::unordered_map<core::ContentId, std::set<core::ContentId>> mentionsOf_;
};

} // namespace ks::app
