#pragma once
// SVG pictures from a project folder made safe to publish: a picture written by someone else
// can carry scripts, event handlers and references to other files or sites, which a reader
// of the exported book or site would run or load.

#include <QByteArray>

#include <optional>

namespace ks::app {

// The picture re-written without what could run or load anything: script, foreignObject,
// iframe, embed, object, audio, video, handler and listener elements go with their content,
// so do animations that set a link or a handler and style elements that load or run
// anything; attributes named on* go, and so do links (href, xlink:href, src) that lead
// anywhere but into the picture itself (#id) or to an inline raster picture (data:image/),
// and any attribute whose value loads another file (url(...) other than url(#id)). The
// document type with its entities, processing instructions and comments go too. Nothing
// when the bytes are no well-formed XML document whose root is an svg element.
std::optional<QByteArray> sanitizeSvg(const QByteArray& svg);

} // namespace ks::app
