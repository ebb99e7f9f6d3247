#include "desktop/frame/lookupagain.h"

#include <QCoreApplication>

namespace ks::desktop {

// Translated under one context of their own, literally, so that the catalogue tool files
// them there and nowhere else.
QString goneWhileAskingMessage(const QString& name)
{
    return QCoreApplication::translate(
               "ks::desktop::LookUpAgain",
               "“%1” was deleted while the dialog was open; nothing was changed.")
        .arg(name.isEmpty() ? QCoreApplication::translate("ks::desktop::LookUpAgain",
                                                          "(untitled)")
                            : name);
}

QString changedWhileAskingMessage(const QString& name)
{
    return QCoreApplication::translate(
               "ks::desktop::LookUpAgain",
               "“%1” was changed or deleted while the dialog was open; nothing was changed.")
        .arg(name.isEmpty() ? QCoreApplication::translate("ks::desktop::LookUpAgain",
                                                          "(untitled)")
                            : name);
}

} // namespace ks::desktop
