#include "app/frame/qsettingsstore.h"

#include <QVariant>

namespace ks::app {

namespace {

// Qt's INI files, the native store on Linux, write a group named "general" in any letter case
// as "[%General]" and read it back as "General", so a key under "general/" would be absent
// in the next run. The group is kept under the name it reads back as; on stores whose keys
// ignore letter case (the Windows registry) that is the same group as before.
QString storedKey(QStringView key)
{
    const qsizetype slash = key.indexOf(u'/');
    const QStringView group = slash < 0 ? key : key.first(slash);
    if (group.compare(u"general", Qt::CaseInsensitive) != 0)
        return key.toString();
    return QStringLiteral("General") + key.sliced(group.size()).toString();
}

} // namespace

QSettingsStore::QSettingsStore() = default;

QSettingsStore::~QSettingsStore() = default;

std::optional<QString> QSettingsStore::value(QStringView key) const
{
    const QString name = storedKey(key);
    if (!settings_.contains(name))
        return std::nullopt;
    return settings_.value(name).toString();
}

void QSettingsStore::setValue(QStringView key, const QString& value)
{
    settings_.setValue(storedKey(key), QVariant(value));
}

bool QSettingsStore::contains(QStringView key) const
{
    return settings_.contains(storedKey(key));
}

void QSettingsStore::remove(QStringView key)
{
    settings_.remove(storedKey(key));
}

} // namespace ks::app
