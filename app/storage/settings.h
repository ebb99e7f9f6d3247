#pragma once
// The program's key/value settings, behind an interface so that services read and write
// them without knowing the platform store and tests can hand them an in-memory one.

#include <QString>
#include <QStringView>

#include <optional>

namespace ks::app {

// Keys have the form group/name ("ai/endpoint", "general/reopenLast") or are a bare name
// ("recentProjects"). Every value is text: callers supply their own defaults and do their
// own conversions. Booleans are stored as "true" or "false".
//
// The desktop program's store is QSettingsStore (app/frame/qsettingsstore.h).
class Settings
{
public:
    virtual ~Settings() = default;
    // No value when the key is absent. A key stored with an empty text gives an engaged empty
    // string; a stored non-text value comes back as its text form.
    virtual std::optional<QString> value(QStringView key) const = 0;
    // Replaces any earlier value.
    virtual void setValue(QStringView key, const QString& value) = 0;
    virtual bool contains(QStringView key) const = 0;
    // Removes the key and, when it names a group, every key below it. Removing an absent key
    // does nothing.
    virtual void remove(QStringView key) = 0;
};

// Reads a boolean setting the way every reader of the store does: a setting that is on by
// default is off only when its text is exactly "false"; one that is off by default is on
// only when its text is exactly "true". Other spellings ("False", "1") keep the default.
inline bool settingFlag(const Settings& settings, QStringView key, bool defaultOn)
{
    const std::optional<QString> stored = settings.value(key);
    if (!stored)
        return defaultOn;
    return defaultOn ? *stored != u"false" : *stored == u"true";
}

} // namespace ks::app
