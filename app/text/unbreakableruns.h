#pragma once
// Runs of text that offer no place to break a line (a pasted hash, a file of one letter
// repeated). Qt's text layout looks for the end of such a run on every line it lays out, so a
// run of a few hundred thousand characters holds a view for minutes; a view that meets one
// breaks its lines anywhere instead.

#include <QString>
#include <QStringView>

namespace ks::app {

// No writer's word comes near this length.
inline constexpr qsizetype kLongestUnbreakableRun = 5000;

// Whether the text may hold a longer run: a stretch that long without ASCII white space.
// Cheap, and never wrong the other way, so it can judge a stored body with its markup.
bool mayHoldUnbreakableRun(QStringView text);

// Whether some line of the text (split at line feeds) holds a longer run between two places
// where a line may break.
bool holdsUnbreakableRun(const QString& text);

} // namespace ks::app
