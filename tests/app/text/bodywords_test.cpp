/*
 * Feeds bodies of several document kinds to countBodyWords and compares the results with counts
 * worked out by hand. The kind matters as much as the text: an embed is one word in prose, but its
 * written words count in a screenplay.
 */
#include "app/text/bodywords.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::app {
namespace {

// What the editor shows of a body is what is counted: no markup, no Markdown marks, and an
// embed or footnote marker as the one object the editor shows for it.
TEST(BodyWordsTest, CountsTheWordsTheEditorShows)
{
    using core::DocumentKind;
    const struct
    {
        const char* name;
        DocumentKind kind;
        QString body;
        // In the footnote row "rows[^1]" is one word and the marker standing alone is another,
        // giving 6. In the long HTML row the bold tag does not split "Mara", "&" counts as a word,
        // and the no-break space and line break separate words: 5 + 2 = 7. The screenplay row
        // counts "#" and "-" too: 3 + 4 + 2 = 9.
        int words;
    } rows[] = {
        {"empty", DocumentKind::Prose, QString(), 0},
        {"plain words", DocumentKind::Prose, u"Mara rows to the harbour."_s, 5},
        {"an embed named in two words, alone in its paragraph", DocumentKind::Prose,
         u"Aria waded.\n\n![[Aria Sunwell]]\n\nThe end."_s, 5},
        {"an embed with a section", DocumentKind::Prose, u"See ![[Guild Ranks#Masters]] now."_s,
         3},
        {"a footnote after a word and one alone", DocumentKind::Prose,
         u"Mara rows[^1] to the harbour [^two words]."_s, 6},
        {"Markdown marks", DocumentKind::Note,
         u"# Outline\n\n1. Aria is sent.\n2. The atlas lies.\n\n- **Bold** and *slanted*\n\n"
         "---\n\n> Quoted words."_s,
         12},
        {"HTML with a word half bold and entities", DocumentKind::Prose,
         u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"><html><head><style>p { x: y; }"
         "</style></head><body><p>Ma<b>ra</b> rows &amp; sings&nbsp;loud.</p>"
         "<p>Next<br />line.</p></body></html>"_s,
         7},
        {"HTML without a doctype", DocumentKind::Prose,
         u"<p>Mara <i>rows</i> ![[Aria Sunwell]].</p>"_s, 3},
        {"a screenplay as written, marks and all", DocumentKind::Screenplay,
         u"# ACT ONE\n\nINT. VAULT - NIGHT\n\n![[Aria Sunwell]]"_s, 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(countBodyWords(row.body, row.kind), row.words);
    }
}

} // namespace
} // namespace ks::app
