#pragma once
// The Fountain engine: a screenplay body is plain Fountain text; these functions parse it into
// a flat list of typed elements, read its title page, write elements back as Fountain, tidy a
// script, re-render one line as another element type, and mark revised elements against a
// baseline. Every screenplay service (pagination, FDX, reports) consumes the elements.

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace ks::app {

enum class ScreenplayElementType : std::int32_t {
    SceneHeading = 0,
    Action = 1,
    Character = 2,
    Dialogue = 3,
    Parenthetical = 4,
    Transition = 5,
    Centered = 6,
    Section = 7,
    Synopsis = 8,
    PageBreak = 9,
};

// One element of a parsed screenplay, in reading order.
struct ScreenplayElement
{
    ScreenplayElementType type = ScreenplayElementType::Action;
    // Without Fountain marks; an Action may hold several lines joined by line feeds; empty
    // for a page break.
    QString text;
    // Set on the second speaker of a dual-dialogue pair: its cue and each of its speech lines.
    bool dual = false;
    // The number of "#" marks of a section; 1 for every other element.
    std::int32_t level = 1;

    friend bool operator==(const ScreenplayElement&, const ScreenplayElement&) = default;
};

using ScreenplayTitlePage = std::vector<std::pair<QString, QString>>;

// Reading functions treat a line feed as the line end; a carriage return before it and a
// byte-order mark at the very start of the text are not part of the script.

// The elements of the body; the title page is skipped, and so are the boneyard ("/* ... */")
// and notes ("[[ ... ]]"), which are the writer's and not the script's. Never fails: text
// that no rule takes becomes Action, and blank text gives no elements.
std::vector<ScreenplayElement> parseFountain(const QString& text);

// The title page's (key, value) entries in order, keys as typed; empty without a title page.
// A title page starts with a known key ("Title:", "Author:", ...) and must be followed by a
// blank line.
ScreenplayTitlePage parseFountainTitlePage(const QString& text);

// Whether the key, trimmed and in any case, is one of the thirteen title-page keys ("title",
// "credit", "author", "authors", "source", "notes", "draft date", "date", "contact",
// "copyright", "revision", "watermark", "font").
bool isTitlePageKey(const QString& key);

// One element as a Fountain line, forcing marks ("!", "@", ".", ">") added where the text
// would otherwise be read as another type. An unknown type gives an empty text.
QString fountainLine(const ScreenplayElement& element);

// Elements as Fountain: a blank line between elements except inside a speech; no title page
// and no final line feed.
QString writeFountain(const std::vector<ScreenplayElement>& elements);

// The script re-written with its scene headings, cues and transitions in capitals; the title
// page, when there is one, is kept line for line, and boneyard and notes stay in the text.
QString tidyScreenplay(const QString& text);

// The line re-rendered as the next (forward, Tab) or previous (Shift+Tab) type of the cycle
// Action, Scene heading, Character, Transition.
QString autoFormatScreenplayLine(const QString& line, bool forward);

// One flag per current element: true when it is not part of the longest common subsequence
// with the baseline (new, changed or moved). An empty baseline marks nothing.
std::vector<bool> screenplayRevisionMarks(const std::vector<ScreenplayElement>& current,
                                          const std::vector<ScreenplayElement>& baseline);

// The cue without one trailing parenthetical extension, trimmed: "BOB (V.O.)" gives "BOB".
QString characterBaseName(const QString& cue);

} // namespace ks::app
