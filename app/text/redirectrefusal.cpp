#include "app/text/redirectrefusal.h"

#include <QCoreApplication>

namespace ks::app {

namespace {

// Longer than any real host name: a header built to fill the message box is cut short.
constexpr qsizetype maxTargetLength = 200;

QString redirectTarget(const QUrl& requested, const QByteArray& location)
{
    const QByteArray trimmed = location.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl target = requested.resolved(QUrl::fromEncoded(trimmed, QUrl::TolerantMode));
    if (!target.isValid() || target.host().isEmpty())
        return {};
    QString text = QString::fromLatin1(
        target
            .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                      | QUrl::RemoveFragment)
            .toEncoded());
    if (text.size() > maxTargetLength)
        text = text.left(maxTargetLength) + QChar(0x2026);
    return text;
}

} // namespace

QString refusedRedirectText(const QUrl& requested, const QByteArray& location)
{
    const QString target = redirectTarget(requested, location);
    if (target.isEmpty())
        return QCoreApplication::translate(
            "ks::app::RedirectRefusal",
            "The server redirected the request to another server; the redirect was not "
            "followed.");
    return QCoreApplication::translate(
               "ks::app::RedirectRefusal",
               "The server redirected the request to another server, %1; the redirect was not "
               "followed.")
        .arg(target);
}

} // namespace ks::app
