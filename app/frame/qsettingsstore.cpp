#include "app/frame/qsettingsstore.h"

#include <QVariant>

namespace ks::app {

QSettingsStore::QSettingsStore() = default;

QSettingsStore::~QSettingsStore() = default;

std::optional<QString> QSettingsStore::value(QStringView key) const
{
    const QString name = key.toString();
    if (!settings_.contains(name))
        return std::nullopt;
    return settings_.value(name).toString();
}

void QSettingsStore::setValue(QStringView key, const QString& value)
{
    settings_.setValue(key.toString(), QVariant(value));
}

bool QSettingsStore::contains(QStringView key) const
{
    return settings_.contains(key.toString());
}

void QSettingsStore::remove(QStringView key)
{
    settings_.remove(key.toString());
}

} // namespace ks::app
