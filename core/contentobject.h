#pragma once
// The identity and common fields of every piece of project content.

#include "core/id.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <set>

namespace ks::core {

// The fifteen kinds of content object. The numbers are stored in objects; the names
// (objectKindToString) are what files contain.
enum class ObjectKind : std::uint32_t {
    Document = 0,
    Entity = 1,
    Spreadsheet = 2,
    Chart = 3,
    Map = 4,
    Timeline = 5,
    TimelineEvent = 6,
    Media = 7,
    Source = 8,
    Task = 9,
    Canvas = 10,
    Comment = 11,
    Language = 12,
    RandomTable = 13,
    StatBlock = 14,
};

// "document", "timeline_event", ...; empty for a value outside the table.
QString objectKindToString(ObjectKind kind);
// Exact, case-sensitive match of the whole text.
std::optional<ObjectKind> objectKindFromString(QStringView name);

// "kestrine://object/<id>"; empty for the null id.
QString objectUrl(const ContentId& id);
// The id named by an object link; the null id for anything else.
ContentId objectIdFromUrl(QStringView url);

// The program's version text.
QString applicationVersion();

// Base of the fifteen content classes. Code that needs the concrete class tests kind() and
// casts statically.
class ContentObject
{
public:
    ContentObject(ContentId id, ObjectKind kind) : id_(id), kind_(kind) {}
    virtual ~ContentObject();

    ContentObject(const ContentObject&) = delete;
    ContentObject& operator=(const ContentObject&) = delete;

    ContentId id() const { return id_; }
    ObjectKind kind() const { return kind_; }

    // Audience names; empty means visible to every audience.
    const std::set<QString>& visibleTo() const { return visibleTo_; }
    void setVisibleTo(std::set<QString> audiences) { visibleTo_ = std::move(audiences); }
    bool isVisibleTo(const QString& audience) const
    {
        return visibleTo_.empty() || visibleTo_.contains(audience);
    }

    const std::set<QString>& tags() const { return tags_; }
    void setTags(std::set<QString> tags) { tags_ = std::move(tags); }

    bool aiExcluded() const { return aiExcluded_; }
    void setAiExcluded(bool excluded) { aiExcluded_ = excluded; }

protected:
    // Lets Project::refillObject hand a stored object the content of another of its kind.
    ContentObject& operator=(ContentObject&&) = default;
    friend class Project;

private:
    ContentId id_;
    ObjectKind kind_;
    std::set<QString> visibleTo_;
    std::set<QString> tags_;
    bool aiExcluded_ = false;
};

} // namespace ks::core
