/*
 * Tells whether a text has a stretch longer than kLongestUnbreakableRun without a place to break
 * the line; a cheap whitespace scan spares most work of the boundary finder when no run is long
 * enough.
 */
#include "app/text/unbreakableruns.h"

#include <QTextBoundaryFinder>

namespace ks::app {

bool mayHoldUnbreakableRun(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        run = (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r') ? 0 : run + 1;
        if (run > kLongestUnbreakableRun)
            return true;
    }
    return false;
}

bool holdsUnbreakableRun(const QString& text)
{
    if (!mayHoldUnbreakableRun(text))
        return false;
    // A line feed is a place to break like any other the finder reports.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    // toNextBoundary returns -1 after the last boundary, which ends the loop.
    for (qsizetype next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
        if (next - last > kLongestUnbreakableRun)
            return true;
        last = next;
    }
    return false;
}

} // namespace ks::app
