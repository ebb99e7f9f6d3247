#pragma once
// The texts of the served project and its mounted libraries, for search and for entity
// mentions. Each object with a title or a text has a row, in id order: a small signature
// of the letter triples in its title (and an entity's aliases), and one of the triples in
// its text (a document's body, an entity's field values: the texts mentions are found in),
// both ignoring case. A signature rules most objects out of a search, or out of a change of
// names, without reading them. Which entities each text mentions is indexed too: from the
// first question about mentions on, or from the start when the index is made ahead.

#include "app/text/mentiontable.h"
#include "core/contentobject.h"
#include "core/id.h"
#include "mcp/server/indexes.h"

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
        bool rulesOut() const { return !triples_.empty(); }

    private:
        friend class McpTextIndex;
        std::vector<std::uint64_t> triples_;
    };

    struct Row
    {
        core::ContentId id;
        core::ObjectKind kind = core::ObjectKind::Document;
        bool aiExcluded = false;
        // The object's title, shared with the object's own text.
        QString title;
        std::uint64_t name = 0;
        // Empty for an object without text.
        std::vector<std::uint64_t> text;

        // False only when the title (or an alias) cannot contain the probe's text.
        bool nameMayContain(const Probe& probe) const;
        // False only when the text cannot contain it.
        bool textMayContain(const Probe& probe) const;
    };

    // In id order.
    const std::vector<Row>& rows() const { return rows_; }
    // Whether the object's text may contain the probe's; true for an unknown object.
    bool mayContain(const core::ContentId& id, const Probe& probe) const;

    // The objects (of the project and its libraries) whose text mentions the entity, once
    // each, ascending: what MentionIndex::mentionsOf gives, without the places.
    std::vector<core::ContentId> mentionSources(const Workspace& workspace,
                                                const core::ContentId& entityId);

    // The bytes of every text a build ahead reads, known from its preparation on.
    qint64 textBytes() const { return textBytes_; }
    // Texts that add up to less than this are searched for one entity's mentions in about a
    // millisecond; larger ones take many, on every call until the index is ready.
    static constexpr qint64 searchOneEntityBelowBytes = 4 * 1024 * 1024;

    void build(const Workspace& workspace) override;
    // The rows and the mentions together, each text read once, on a few threads.
    AheadBuild prepareBuild(const Workspace& workspace) override;
    // Search and mentions answer without it until it is done.
    bool givesWayToCalls() const override { return true; }
    void update(const Workspace& workspace, const std::set<core::ContentId>& changed) override;

private:
    // The object's row; nullopt for one with neither title nor text.
    static std::optional<Row> rowOf(const core::ContentId& id, const core::ContentObject* object);
    static std::optional<Row> rowOf(const core::ContentId& id, core::ObjectKind kind,
                                    bool aiExcluded, const QString& title,
                                    const std::set<QString>* aliases, QStringView text);
    void buildMentions(const Workspace& workspace);

    std::vector<Row> rows_;
    qint64 textBytes_ = 0;

    // Null until the first question about mentions.
    std::optional<MentionTable> mentions_;
};

} // namespace ks::app
