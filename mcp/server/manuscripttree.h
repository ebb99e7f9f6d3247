#pragma once
// The manuscript tree as the tool lists it, from the children of each document and the line
// of each: written by the tool when asked, or ahead by the binder index as soon as every word
// count is known, so that the first call after the project opened finds it written.

#include "core/id.h"
#include "mcp/server/manuscriptindex.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

namespace ks::app {

// One listed document: its line, and how deep it stands. The line is the one lineOf gave,
// which must stay where it is until the text is written: the walk reads no title, the
// writing does, on a few threads.
struct ManuscriptTreeEntry
{
    const ManuscriptLine* line = nullptr;
    int depth = 0;
};

// The lines of a walk from the top, and what it met.
struct ManuscriptTreeWalk
{
    // In reading order. The text is written from them once the totals are known, in one
    // buffer of the size it needs: at 100,000 objects the tree is megabytes, and a text grown
    // line by line, then copied behind its heading, costs more than the walk.
    std::vector<ManuscriptTreeEntry> entries;
    qsizetype listed = 0;    // documents listed
    qsizetype met = 0;       // every document the walk met, listed or not
    qsizetype belowKept = 0; // documents left out below one kept from AI
    long long totalWords = 0;
};

using ManuscriptChildren =
    std::function<const std::vector<core::ContentId>&(const core::ContentId& parentId)>;
// Null for an id that is no document.
using ManuscriptLineOf = std::function<const ManuscriptLine*(const core::ContentId& id)>;

// The tree in reading order, two spaces of indent per level. A walk from the top meets every
// document at most once; one longer than steps all the same stops rather than list documents
// forever.
ManuscriptTreeWalk walkManuscriptTree(const ManuscriptChildren& children,
                                      const ManuscriptLineOf& lineOf, std::size_t steps);
// The whole text: the heading with the totals, the lines, and a paragraph on what the tree
// leaves out (the sentences on documents the walk could not meet, then those below documents
// kept from AI).
QString manuscriptTreeText(const ManuscriptTreeWalk& walk, QStringList unplaced);

} // namespace ks::app
