#pragma once
// The program's icons: small vector glyphs painted at whatever size is asked for, in the
// colour of the current palette, so they follow the theme and the icon's mode and state
// without being rebuilt. There are no icon files.

#include "desktop/frame/dialoglayout.h"

#include <QIcon>

namespace ks::desktop::ui {

/// The glyph ids are fixed numbers; callers may pass them as plain ints. Ids outside
/// 0 … 45 draw nothing.
enum Glyph : int {
    Bold = 0,
    Italic = 1,
    Underline = 2,
    Strikethrough = 3,
    Superscript = 4,
    Subscript = 5,
    TextColour = 6,
    Highlight = 7,
    BulletList = 8,
    NumberedList = 9,
    BlockQuote = 10,
    Indent = 11,
    Outdent = 12,
    AlignLeft = 13,
    AlignCentre = 14,
    AlignRight = 15,
    Justify = 16,
    Link = 17,
    HorizontalRule = 18,
    ClearFormatting = 19,
    NewProject = 20,
    Open = 21,
    Save = 22,
    Undo = 23,
    Redo = 24,
    Find = 25,
    Add = 26,
    Delete = 27,
    Dice = 28,
    Rename = 29,
    Copy = 30,
    Import = 31,
    Image = 32,
    Travel = 33,
    Grid = 34,
    Region = 35,
    Pin = 36,
    Token = 37,
    Measure = 38,
    Reveal = 39,
    Layers = 40,
    PreviousPage = 41,
    NextPage = 42,
    ZoomIn = 43,
    ZoomOut = 44,
    FitWidth = 45,
};

/// An icon that paints the glyph anew at every paint.
QIcon icon(int glyph);

/// The button of a tool bar's overflow ("»"), painted like the glyphs so it follows the theme.
QIcon overflowIcon(Qt::Orientation orientation);
/// The painted application logo at the usual window-icon sizes.
QIcon applicationIcon();

} // namespace ks::desktop::ui
