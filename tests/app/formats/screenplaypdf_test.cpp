// The printed screenplay read back by an outside reader (pdftotext -bbox): where each kind of
// element stands on the page, how long its lines are, one printed page per laid-out page, and
// one page number on each, in its header line. Each holds in every fixed-pitch face a machine
// may print in: the one it chooses, and each of the common faces it may have.

#include "app/formats/screenplaypdf.h"

#include "app/formats/screenplaylayout.h"
#include "screenplaytesting.h"
#include "support/pdfwords.h"
#include "support/tempproject.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRegularExpression>

#include <iostream>
#include <optional>
#include <vector>

namespace ks::app {
namespace {

using Type = ScreenplayElementType;
using test::el;

// A4 with 25.4 mm all round: the text starts 72 points in and is 451.28 points wide.
constexpr double left = 72.0;
constexpr double width = 595.28 - 2 * 72.0;

// The faces to print in: the machine's own choice (empty), and the fixed-pitch faces of the
// font packages a Debian machine commonly has (fonts-dejavu-core, fonts-noto-mono,
// fonts-liberation, fonts-urw-base35). Noto Sans Mono has no italic, so its parentheticals
// are slanted by the engine; DejaVu Sans Mono is a little wider than ten to the inch at 12
// points.
struct Face
{
    const char* name;
    QString family;
};

const std::vector<Face>& faces()
{
    static const std::vector<Face> all = {
        {"the machine's own choice", QString()},
        {"DejaVu Sans Mono", QStringLiteral("DejaVu Sans Mono")},
        {"Noto Mono", QStringLiteral("Noto Mono")},
        {"Noto Sans Mono", QStringLiteral("Noto Sans Mono")},
        {"Liberation Mono", QStringLiteral("Liberation Mono")},
        {"Nimbus Mono PS", QStringLiteral("Nimbus Mono PS")},
    };
    return all;
}

// Whether the machine has the face; a face it lacks cannot be printed in and is passed over.
bool installed(const Face& face)
{
    if (face.family.isEmpty() || QFontDatabase::hasFamily(face.family))
        return true;
    std::cout << "[   SKIP   ] " << face.name << " is not installed here\n";
    return false;
}

std::optional<std::vector<test::PdfPage>> printed(const std::vector<ScreenplayElement>& elements,
                                                  const ScreenplayPageHeader& header,
                                                  const QString& family,
                                                  std::size_t* laidOut = nullptr)
{
    const std::vector<ScreenplayPage> pages = paginateScreenplay(elements, 55, {});
    if (laidOut)
        *laidOut = pages.size();
    test::TempDir dir;
    if (!dir.write(QStringLiteral("script.pdf"),
                   screenplayPdf(pages, header, QStringLiteral("Harbour Lights"), family)))
        return std::nullopt;
    return test::pdfPages(dir.filePath(QStringLiteral("script.pdf")));
}

// The lines of the page that begin with one of the words, in order.
const test::PdfLine* lineStarting(const test::PdfPage& page, const QString& first)
{
    for (const test::PdfLine& line : page.lines)
        if (line.words.front().text == first)
            return &line;
    return nullptr;
}

void expectElementsAtTheirIndentsAndWidths(const QString& family)
{
    const QString action = QStringLiteral(
        "Mara walks along the harbour wall, counting the boats that never came back from the "
        "storm of the winter before last.");
    const QString speech = QStringLiteral(
        "They are not coming back. Not tonight, not ever, and you know it as well as I do, so "
        "come inside.");
    const auto pages = printed({el(Type::SceneHeading, QStringLiteral("INT. HARBOUR - NIGHT")),
                                el(Type::Action, action),
                                el(Type::Character, QStringLiteral("OLD TOMAS")),
                                el(Type::Parenthetical, QStringLiteral("(quietly, not looking up)")),
                                el(Type::Dialogue, speech),
                                el(Type::Transition, QStringLiteral("CUT TO:"))},
                               {QStringLiteral("Rev. Blue"), QStringLiteral("#dbe7f3")}, family);
    ASSERT_TRUE(pages.has_value());
    ASSERT_EQ(pages->size(), 1u);
    const test::PdfPage& page = pages->front();

    const test::PdfLine* header = lineStarting(page, QStringLiteral("Rev."));
    ASSERT_NE(header, nullptr);
    EXPECT_NEAR(header->left(), left, 2.0);
    EXPECT_EQ(header->words.back().text, QStringLiteral("1."));
    EXPECT_NEAR(header->words.back().right, left + width, 2.0) << "the number at the right";

    struct Indent
    {
        const char* element;
        QString first;
        double left;
    };
    const std::vector<Indent> indents = {
        // After the scene number and three spaces, at 7.2 points a character.
        {"scene heading", QStringLiteral("INT."), left + 4 * 7.2},
        {"action", QStringLiteral("Mara"), left},
        {"cue at 38%", QStringLiteral("OLD"), left + 0.38 * width},
        {"parenthetical at 30%", QStringLiteral("(quietly,"), left + 0.30 * width},
        {"dialogue at 22%", QStringLiteral("They"), left + 0.22 * width},
    };
    for (const Indent& indent : indents) {
        SCOPED_TRACE(indent.element);
        const test::PdfLine* line = nullptr;
        for (const test::PdfLine& candidate : page.lines)
            for (const test::PdfWord& word : candidate.words)
                if (word.text == indent.first && !line)
                    line = &candidate;
        ASSERT_NE(line, nullptr);
        const auto word = std::find_if(line->words.begin(), line->words.end(),
                                       [&](const test::PdfWord& w) { return w.text == indent.first; });
        EXPECT_NEAR(word->left, indent.left, 2.0);
    }
    const test::PdfLine* transition = lineStarting(page, QStringLiteral("CUT"));
    ASSERT_NE(transition, nullptr);
    EXPECT_NEAR(transition->words.back().right, left + width, 2.0) << "flush right";

    // Line lengths, in characters of the fixed-pitch font: action up to 60 and more, speech
    // within 35, the parenthetical within 25, each wrapped where the layout counted them.
    const auto linesFrom = [&page](const QString& first, double indentLeft) {
        std::vector<QString> texts;
        bool in = false;
        for (const test::PdfLine& line : page.lines) {
            if (line.text().startsWith(first))
                in = true;
            else if (in && std::abs(line.left() - indentLeft) > 2.0)
                break;
            if (in)
                texts.push_back(line.text());
        }
        return texts;
    };
    const std::vector<QString> actionLines = linesFrom(QStringLiteral("Mara"), left);
    ASSERT_EQ(actionLines.size(), 2u);
    EXPECT_GE(actionLines[0].size(), 55) << actionLines[0].toStdString();
    EXPECT_LE(actionLines[0].size(), 62) << actionLines[0].toStdString();
    const std::vector<QString> speechLines = linesFrom(QStringLiteral("They"), left + 0.22 * width);
    ASSERT_EQ(speechLines.size(), 3u);
    for (const QString& line : speechLines)
        EXPECT_LE(line.size(), 35) << line.toStdString();
    EXPECT_GE(speechLines[0].size(), 28) << speechLines[0].toStdString();
    const std::vector<QString> asides =
        linesFrom(QStringLiteral("(quietly,"), left + 0.30 * width);
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_LE(asides[0].size(), 25);

    // One page number only: nothing but the header's "1." holds a number.
    for (const test::PdfLine& line : page.lines)
        EXPECT_FALSE(QRegularExpression(QStringLiteral("^\\d+\\.?$")).match(line.text()).hasMatch())
            << "a page number of its own at " << line.top << ": " << line.text().toStdString();
}

TEST(ScreenplayPdf, ElementsStandAtTheirIndentsAndWrapAtTheirWidths)
{
    for (const Face& face : faces()) {
        SCOPED_TRACE(face.name);
        if (installed(face))
            expectElementsAtTheirIndentsAndWidths(face.family);
    }
}

// The widest characters and the slanted ones end a full line of each width without wrapping
// it: the line holds as many characters as the layout counts for it.
TEST(ScreenplayPdf, AFullLineOfEachWidthPrintsOnOneLine)
{
    const std::vector<ScreenplayElement> elements = {
        el(Type::Action, QString(59, u'W') + u'f'),
        el(Type::Character, QString(35, u'M')),
        el(Type::Parenthetical, u'(' + QString(23, u'W') + u')'),
        el(Type::Dialogue, QString(34, u'W') + u'j'),
        el(Type::Parenthetical, u'(' + QString(23, u'm') + u'f'),
    };
    for (const Face& face : faces()) {
        SCOPED_TRACE(face.name);
        if (!installed(face))
            continue;
        const auto pages = printed(elements, {}, face.family);
        ASSERT_TRUE(pages.has_value());
        ASSERT_EQ(pages->size(), 1u);
        std::vector<QString> texts;
        for (const test::PdfLine& line : pages->front().lines)
            texts.push_back(line.text());
        ASSERT_EQ(texts.size(), elements.size() + 1) << "the header and one line each";
        for (std::size_t i = 0; i < elements.size(); ++i)
            EXPECT_EQ(texts[i + 1], elements[i].text);
    }
}

// Full pages of the layout, 55 lines each, print one page each, every page numbered once in
// its header, and each page starts and ends with what the layout put there.
TEST(ScreenplayPdf, EveryLaidOutPageIsOnePrintedPage)
{
    const auto lines = [](const QString& name, int count) {
        QStringList text;
        for (int i = 1; i <= count; ++i)
            text.append(QStringLiteral("%1 line %2").arg(name).arg(i));
        return text.join(u'\n');
    };
    const std::vector<ScreenplayElement> elements = {
        el(Type::Action, lines(QStringLiteral("First"), 55)),
        el(Type::Action, lines(QStringLiteral("Second"), 55)),
        el(Type::Character, QStringLiteral("MARA")),
        el(Type::Dialogue, lines(QStringLiteral("Speech"), 10)),
        el(Type::PageBreak, QString()),
        el(Type::Action, QStringLiteral("After the break.")),
    };
    const std::vector<ScreenplayPage> laid = paginateScreenplay(elements, 55, {});
    for (const Face& face : faces()) {
        SCOPED_TRACE(face.name);
        if (!installed(face))
            continue;
        std::size_t count = 0;
        const auto pages = printed(elements, {}, face.family, &count);
        ASSERT_TRUE(pages.has_value());
        ASSERT_EQ(count, 4u);
        ASSERT_EQ(pages->size(), count) << "a laid-out page ran over onto another printed page";
        for (std::size_t p = 0; p < count; ++p) {
            SCOPED_TRACE(p + 1);
            const test::PdfPage& page = (*pages)[p];
            ASSERT_GE(page.lines.size(), 2u);
            EXPECT_EQ(page.lines.front().text(), QString::number(p + 1) + u'.');
            EXPECT_EQ(page.lines[1].text(), laid[p].elements.front().text.split(u'\n').front());
            EXPECT_EQ(page.lines.back().text(), laid[p].elements.back().text.split(u'\n').back());
            int numbers = 0;
            for (const test::PdfLine& line : page.lines)
                numbers +=
                    QRegularExpression(QStringLiteral("^\\d+\\.?$")).match(line.text()).hasMatch();
            EXPECT_EQ(numbers, 1);
        }
        EXPECT_EQ((*pages)[0].lines.size(), 56u) << "the header line and 55 lines";
    }
}

} // namespace
} // namespace ks::app
