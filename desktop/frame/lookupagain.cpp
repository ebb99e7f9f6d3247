#include "desktop/frame/lookupagain.h"

#include <QCoreApplication>

namespace ks::desktop {

namespace {

// Translated under one context of their own, literally, so that the catalogue tool files
// them there and nowhere else.
QString shownName(const QString& name)
{
    return name.isEmpty() ? QCoreApplication::translate("ks::desktop::LookUpAgain", "(untitled)")
                          : name;
}

} // namespace

QString goneWhileAskingMessage(const QString& name)
{
    return QCoreApplication::translate(
               "ks::desktop::LookUpAgain",
               "“%1” was deleted while the dialog was open; nothing was changed.")
        .arg(shownName(name));
}

QString changedWhileAskingMessage(const QString& name)
{
    return QCoreApplication::translate(
               "ks::desktop::LookUpAgain",
               "“%1” was changed or deleted while the dialog was open; nothing was changed.")
        .arg(shownName(name));
}

} // namespace ks::desktop
