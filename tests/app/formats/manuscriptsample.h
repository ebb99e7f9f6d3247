#pragma once
// A small compiled manuscript shared by the exporter tests: two chapters with scenes, Markdown
// emphasis, a link, a packaged and a missing image, footnotes in two scenes of one chapter,
// scene breaks written as "---" and as "* * *", and text
// that every format must escape (ampersands, angle brackets, braces, backslashes, accented
// letters, a character outside the Basic Multilingual Plane and a control character).

#include "app/formats/compile.h"

#include <vector>

namespace ks::test {

inline std::vector<app::ManuscriptSection> sampleManuscript()
{
    return {
        {1, QStringLiteral("Chapter One: Tom & Jerry"), QStringLiteral("A *chase* <begins>."),
         QStringLiteral("It was a **dark** and *stormy* night.\nThe rain fell on the caf\u00e9.\n"
                        "\n  \n\n\"Run,\" she said[^a] \u2014 then ran.\n\n[^a]: A footnote.\n")},
        {2, QStringLiteral("The <Scene>"), QString(),
         QStringLiteral("![map](maps/north.png) beside [the inn](https://example.com/inn) and "
                        "`code`.\n\n---\n\nAfter the break: a{b}c\\d and \\*not italic\\*.\n\n"
                        "A second note[^a] here.\n\n[^a]: Another footnote.\n")},
        {2, QString(), QString(),
         QStringLiteral("A third scene with \u00d6lweg and a smile \U0001F600.\f")},
        {1, QStringLiteral("Chapter Two"), QString(),
         QStringLiteral("Last words; a missing ![ghost](ghost.png) image.\n\n* * *\n\n"
                        "After the stars.")},
    };
}

} // namespace ks::test
