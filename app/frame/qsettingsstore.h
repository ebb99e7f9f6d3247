#pragma once
// The desktop program's settings store: the platform's per-user settings of the
// organisation and application named on the application object.

#include "app/storage/settings.h"

#include <QSettings>

namespace ks::app {

// A thin layer over one default-constructed QSettings (native format, user scope), so it must
// be created after main has set the organisation and application names. Nothing is cached
// here beyond what QSettings itself caches.
class QSettingsStore : public Settings
{
public:
    QSettingsStore();
    ~QSettingsStore() override;

    std::optional<QString> value(QStringView key) const override;
    void setValue(QStringView key, const QString& value) override;
    bool contains(QStringView key) const override;
    void remove(QStringView key) override;

private:
    QSettings settings_;
};

} // namespace ks::app
