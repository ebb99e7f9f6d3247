#pragma once
// Why a request to a web service stopped at a redirect. The AI and update requests follow a
// redirect only to the same server, so that a key or the trust placed in a server never
// passes to another one; the writer then learns where the server tried to send the request.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace ks::app {

// The message for a redirect that was not followed: requested is the address asked for,
// location the raw Location header of the answer (it may be relative to requested, or
// missing). Only the scheme, host and port of the target are named, in their encoded form,
// so that a crafted header can neither smuggle text into the message nor disguise a host.
QString refusedRedirectText(const QUrl& requested, const QByteArray& location);

} // namespace ks::app
