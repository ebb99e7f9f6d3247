#pragma once
// Screenplay pages in the manner of a typed script: fixed-pitch line counts per element, a
// blank line between paragraphs, headings and cues never left alone at the foot of a page,
// and speeches split across pages with "(MORE)" and a continued cue.

#include "app/formats/fountain.h"

#include <cstdint>
#include <vector>

namespace ks::app {

struct ScreenplayPage
{
    // From 1.
    std::int32_t number = 1;
    // In order, including any "(MORE)" and continued cue inserted by the pagination.
    std::vector<ScreenplayElement> elements;
    // One flag per entry of `elements`.
    std::vector<bool> revised;

    friend bool operator==(const ScreenplayPage&, const ScreenplayPage&) = default;
};

// The lines an element takes: each of its text lines wraps at 35 characters for cues and
// dialogue, 25 for parentheticals and 60 otherwise, and takes at least one line; a page
// break takes none.
int screenplayElementLines(const ScreenplayElement& element);

// Lays the elements out at `linesPerPage` lines (55 when 0 or less). `revisionMarks` holds one
// flag per element and may be shorter. Sections and synopses are not laid out; a page break
// starts a new page without ever producing an empty one. Never returns an empty vector: an
// empty script gives one empty page numbered 1.
std::vector<ScreenplayPage> paginateScreenplay(const std::vector<ScreenplayElement>& elements,
                                               int linesPerPage,
                                               const std::vector<bool>& revisionMarks);

// The number of pages at 55 lines per page without revision marks.
int screenplayPageCount(const std::vector<ScreenplayElement>& elements);

} // namespace ks::app
