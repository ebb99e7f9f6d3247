#pragma once
// Citing bibliographic sources as plain text: the parenthetical in-text citation of one
// source and the sorted bibliography of several, in APA, MLA or Chicago author-date style.

#include <QString>

#include <vector>

namespace ks::core {
class Source;
}

namespace ks::app {

// Passed and stored as its int value (combo-box data, tool arguments), so it converts to int.
enum CitationStyle : int {
    Apa = 0,
    Mla = 1,
    Chicago = 2,
};

// "APA", "MLA" or "Chicago"; empty for any other value.
QString citationStyleName(int style);

// "(Smith & Jones, 2020, p. 42)", "(Smith and Jones 42)", "(Smith and Jones 2020, 42)": the
// family names of the authors (the title when there are none), the year where the style uses
// one, and the page when it is not empty. Empty for a null source or an unknown style.
QString formatInTextCitation(const core::Source* source, int style, const QString& page);

// One entry per source, sorted by the first author's family name (else the title) and then
// by year, joined with line feeds. Null entries are skipped; empty for an unknown style.
QString formatBibliography(const std::vector<const core::Source*>& sources, int style);

} // namespace ks::app
