#pragma once
// An entry of the codex: a character, a place, an item. It belongs to one category by id and
// holds its field values as text. Nothing is checked against the schema: values may sit
// under keys no field defines, required fields may be empty, the category may be gone.

#include "core/contentobject.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace ks::core {

// A field value that holds from an instant on (minutes on the project calendar) until a
// later timed value of the same key.
struct TimedValue
{
    QString fieldKey;
    std::int64_t instant = 0;
    QString value;

    friend bool operator==(const TimedValue&, const TimedValue&) = default;
};

class Entity : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Entity;

    Entity(ContentId id, ContentId categoryId, QString name);

    ContentId categoryId() const { return categoryId_; }
    const QString& name() const { return name_; }
    // Current values by field key, in code-unit order of the keys. The values are kept as
    // UTF-8, as a document's body is: notes run long, and most of a codex is their text.
    // Each call decodes them all, so hold on to the result in a loop.
    std::map<QString, QString> values() const;
    // The same values as stored, undecoded: taking them copies no text, so a reader on
    // another thread may decode them while the entity goes on changing.
    const std::map<QString, QByteArray>& valuesUtf8() const { return values_; }
    // The lifespan's ends are independent; nothing requires birth before death.
    std::optional<std::int64_t> birthInstant() const { return birthInstant_; }
    std::optional<std::int64_t> deathInstant() const { return deathInstant_; }
    // In the order given, not sorted.
    const std::vector<TimedValue>& timedValues() const { return timedValues_; }
    const std::set<QString>& aliases() const { return aliases_; }
    // Media ids in display order.
    const std::vector<ContentId>& gallery() const { return gallery_; }

    void setName(QString name) { name_ = std::move(name); }
    void setCategoryId(ContentId categoryId) { categoryId_ = categoryId; }
    void setBirthInstant(std::optional<std::int64_t> instant) { birthInstant_ = instant; }
    void setDeathInstant(std::optional<std::int64_t> instant) { deathInstant_ = instant; }
    void setAliases(std::set<QString> aliases) { aliases_ = std::move(aliases); }
    void setGallery(std::vector<ContentId> gallery) { gallery_ = std::move(gallery); }
    void setTimedValues(std::vector<TimedValue> values) { timedValues_ = std::move(values); }

    // Exact key. An empty value is a value: the key is present.
    std::optional<QString> value(const QString& key) const;
    bool hasValue(const QString& key) const { return values_.contains(key); }
    void setValue(const QString& key, QString value);
    // Whether the key was present.
    bool removeValue(const QString& key);

    // The value in force at the instant: the timed value of the key with the greatest
    // instant not after it (the later one in the vector on a tie), else the plain value.
    // An applicable timed value wins even when it is empty.
    std::optional<QString> valueAt(const QString& key, std::int64_t instant) const;

private:
    ContentId categoryId_;
    QString name_;
    std::map<QString, QByteArray> values_;
    std::optional<std::int64_t> birthInstant_;
    std::optional<std::int64_t> deathInstant_;
    std::vector<TimedValue> timedValues_;
    std::set<QString> aliases_;
    std::vector<ContentId> gallery_;
};

} // namespace ks::core
