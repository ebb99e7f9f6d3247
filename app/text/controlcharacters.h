#pragma once
// Control characters in texts bound for exported files. Texts typed or pasted into a project,
// or written by another program, can hold them (a form feed from a word processor, a stray
// escape); HTML forbids them and readers of Markdown show them as boxes or drop the line.

#include <QString>

namespace ks::app {

// The text without the control characters U+0000 to U+001F, except the tab, the line feed
// and the carriage return; a vertical tab or a form feed, which separate words, becomes a
// space.
QString withoutControlCharacters(QString text);

} // namespace ks::app
