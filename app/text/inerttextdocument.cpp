/*
 * Answers each resource request with an invalid QVariant, never calling QTextDocument's own
 * loader.
 */
#include "app/text/inerttextdocument.h"

#include <QUrl>
#include <QVariant>

namespace ks::app {

QVariant InertTextDocument::loadResource(int, const QUrl&)
{
    return {};
}

} // namespace ks::app
