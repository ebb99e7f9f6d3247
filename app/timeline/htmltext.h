#pragma once
// The words of a stored document body without its markup, for every word count.

#include <QString>

namespace ks::app {

// A body whose trimmed text starts with "<!DOCTYPE" (any letter case) is a whole HTML
// document: its head, style and script blocks and then all tags become blanks, six common
// entities are decoded and the white space is simplified into one line. Any other body is
// returned unchanged.
QString htmlToPlainText(const QString& body);

} // namespace ks::app
