#pragma once
// Settings kept in a map, for tests that must not touch a real settings store.

#include "app/storage/settings.h"

#include <QString>

#include <map>
#include <optional>

namespace ks::test {

class MemorySettings : public app::Settings
{
public:
    std::optional<QString> value(QStringView key) const override
    {
        const auto it = values_.find(key.toString());
        return it == values_.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void setValue(QStringView key, const QString& value) override
    {
        values_[key.toString()] = value;
    }
    bool contains(QStringView key) const override { return values_.contains(key.toString()); }
    void remove(QStringView key) override { values_.erase(key.toString()); }

    const std::map<QString, QString>& all() const { return values_; }

private:
    std::map<QString, QString> values_;
};

} // namespace ks::test
