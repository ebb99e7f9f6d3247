#pragma once
// Laid-out screenplay pages as one HTML fragment for the rich-text view and the printed
// export: a header line per page, scene numbers running across pages, revised elements
// starred, pages either separated by a dashed rule or each starting a new printed page.

#include "app/formats/fountain.h"
#include "app/formats/screenplaylayout.h"

#include <QString>

#include <vector>

namespace ks::app {

struct ScreenplayPageHeader
{
    // Plain text at the left of every page's header line.
    QString label;
    // A CSS colour for the page background; empty for none.
    QString pageColor;

    friend bool operator==(const ScreenplayPageHeader&, const ScreenplayPageHeader&) = default;
};

// The header the screen and the printed export use: from the title page's first "revision"
// entry (key in any letter case) whose value is not blank, the label "Rev. " and the trimmed
// value, and the value's revision colour; otherwise an empty header.
ScreenplayPageHeader screenplayPageHeader(const ScreenplayTitlePage& titlePage);

// One HTML fragment for all pages. `paged` starts every page after the first on a new printed
// page; otherwise pages are separated by a dashed rule. Every text is HTML-escaped.
QString screenplayPagesHtml(const std::vector<ScreenplayPage>& pages,
                            const ScreenplayPageHeader& header, bool paged);

// The same fragment for a printed export, paged, with the indents that the styles give as
// percentages of the line made lengths in pixels at the text width given (in the pixels of
// the device the rich-text engine lays the pages out for): that engine ignores percentages,
// which would leave cues and dialogue at the action's margin. All of it is set in the one
// font family named. The header's page colour is left out: the printer puts it under the
// whole page.
QString screenplayPrintHtml(const std::vector<ScreenplayPage>& pages,
                            const ScreenplayPageHeader& header, double textWidth,
                            const QString& family);

// The page colour of a revision as typed on the title page: a colour name found anywhere in
// the value ("blue", "pink", ...), or a revision number from 2 up cycling through the
// colours; empty otherwise.
QString revisionPageColor(const QString& value);

} // namespace ks::app
