// File ▸ Export ▸ Screenplay… to a PDF in the real window, read back by an outside reader
// (pdftotext -bbox): cues, parentheticals and speech stand at their indents, the action runs
// the width of the page, and the page carries one page number, in its header line.

#include "windowscenario.h"

#include "support/pdfwords.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::test::PdfLine;

class ScreenplayExportTest : public ks::test::WindowScenario
{
protected:
    // The first line holding the word, with where the word starts.
    static std::pair<const PdfLine*, double> find(const std::vector<PdfLine>& lines,
                                                  const QString& word)
    {
        for (const PdfLine& line : lines)
            for (const ks::test::PdfWord& w : line.words)
                if (w.text == word)
                    return {&line, w.left};
        return {nullptr, 0};
    }
};

TEST_F(ScreenplayExportTest, ThePdfHasTheScreenplaysIndentsAndOnePageNumber)
{
    openDocument(u"The Vault (screenplay scene)"_s);
    const QString path = folder().filePath(u"vault.pdf"_s);
    answerPath(path);
    trigger(u"export.screenplay"_s);
    const auto pages = ks::test::pdfPages(path);
    ASSERT_TRUE(pages.has_value()) << messages().join(u'\n').toStdString();
    ASSERT_EQ(pages->size(), 1u);
    const std::vector<PdfLine>& lines = pages->front().lines;

    // A4 with 25.4 mm all round: the text starts 72 points in and is 451.28 points wide.
    const double left = 72.0;
    const double width = 451.28;
    struct Indent
    {
        QString word;
        double left;
    };
    for (const Indent& indent : {Indent{u"Shelves"_s, left}, Indent{u"CORIANDER"_s, left + 0.38 * width},
                                 Indent{u"(not"_s, left + 0.30 * width},
                                 Indent{u"The"_s, left + 0.22 * width}}) {
        SCOPED_TRACE(indent.word.toStdString());
        const auto [line, at] = find(lines, indent.word);
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(at, indent.left, 2.0);
    }
    const auto [action, at] = find(lines, u"Shelves"_s);
    EXPECT_EQ(action->text(), u"Shelves of atlases. ARIA holds a lamp too close to a page."_s)
        << "58 characters make one line of action";
    const auto [transition, cutAt] = find(lines, u"CUT"_s);
    ASSERT_NE(transition, nullptr);
    EXPECT_NEAR(transition->words.back().right, left + width, 2.0);

    // The header's "1." and no other number standing alone.
    int numbers = 0;
    for (const PdfLine& line : lines) {
        if (QRegularExpression(u"^\\d+\\.?$"_s).match(line.text()).hasMatch()) {
            ++numbers;
            EXPECT_EQ(line.text(), u"1."_s);
            EXPECT_LT(line.top, 100.0) << "at the top of the page";
        }
    }
    EXPECT_EQ(numbers, 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

} // namespace
