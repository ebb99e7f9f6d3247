// What the editor draws beside the text can be seen in every theme: the style and spelling
// marks, and links, whatever theme they were made in.
#include "app/frame/theme.h"
#include "app/text/stylechecker.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/proofreadinghighlighter.h"
#include "desktop/mainwindow/windowscenario.h"

#include "core/entity.h"
#include "core/project.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

// The contrast of two colours as accessibility guidelines measure it: the ratio of their
// relative luminances, each plus 0.05. Text reads at 4.5 and more, a mark is seen at 3.
double contrast(const QColor& first, const QColor& second)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
               + 0.0722 * linear(colour.blueF());
    };
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return std::max(a, b) / std::min(a, b);
}
constexpr double textReads = 4.5;
constexpr double markSeen = 3.0;

class ThemeContrastTest : public WindowScenario
{
protected:
    void chooseTheme(const QString& name)
    {
        QAction* themes = window().action(u"window.theme"_s);
        ASSERT_NE(themes, nullptr);
        ASSERT_NE(themes->menu(), nullptr);
        for (QAction* choice : themes->menu()->actions()) {
            if (choice->text() == name) {
                choice->trigger();
                settle();
                return;
            }
        }
        FAIL() << "no theme " << name.toStdString();
    }

    // The colours the highlighter gave the marks of the paragraph, by the text they mark.
    std::map<QString, QColor> marks(const QTextBlock& block) const
    {
        std::map<QString, QColor> found;
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::NoUnderline)
                continue;
            found[block.text().mid(range.start, range.length)] =
                range.format.colorProperty(desktop::ProofreadingHighlighter::markColorProperty);
        }
        return found;
    }
};

// One paragraph with a finding of every kind and a misspelt word, seen in every built-in
// theme: each mark stands at 3:1 or more against the page, and in a light theme each keeps
// the colour of its kind. A link made while the theme was light is drawn in the link colour
// of the theme shown, at 4.5:1 or more.
TEST_F(ThemeContrastTest, MarksAndLinksCanBeSeenInEveryTheme)
{
    openDocument(u"Chapter One"_s);
    click(&editor());
    QTextCursor end(editor().document());
    end.movePosition(QTextCursor::End);
    editor().setTextCursor(end);
    pressEnter();
    const QString paragraph =
        u"It was decided quickly, really really, in order to cut to the chase; zqxvbn."_s;
    type(paragraph);
    // The last word becomes a link to a person while the theme is light.
    const core::Entity* person = entityNamed(u"Wren the Charter"_s);
    ASSERT_NE(person, nullptr);
    QTextCursor word = editor().textCursor();
    word.movePosition(QTextCursor::PreviousWord, QTextCursor::MoveAnchor, 2);
    word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    ASSERT_EQ(word.selectedText(), u"zqxvbn"_s);
    editor().setTextCursor(word);
    editor().linkSelectionToEntity(person->id());
    settle(400);

    const QTextBlock block = editor().document()->lastBlock();
    ASSERT_EQ(block.text(), paragraph);
    for (const app::Theme& theme : app::builtInThemes()) {
        SCOPED_TRACE(theme.name.toStdString());
        chooseTheme(theme.name);
        ASSERT_FALSE(HasFatalFailure());
        const QColor page = editor().palette().color(QPalette::Base);
        ASSERT_EQ(page, QColor(theme.base));
        const std::map<QString, QColor> found = marks(block);
        // The passive verb, the adverb, the filler, the repetition, the wordy phrase and the
        // cliché.
        EXPECT_GE(found.size(), 6u);
        for (const auto& [text, colour] : found) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_GE(contrast(colour, page), markSeen)
                << colour.name().toStdString();
        }
        if (!theme.dark) {
            EXPECT_EQ(found.at(u"was decided"_s),
                      desktop::styleCategoryColor(app::StyleCategory::Passive));
            EXPECT_EQ(found.at(u"quickly"_s), QColor(Qt::darkMagenta));
        }
        const QColor link = editor().palette().color(QPalette::Link);
        EXPECT_GE(contrast(link, page), textReads);
        bool linkDrawn = false;
        for (const QTextEdit::ExtraSelection& drawn : editor().extraSelections()) {
            if (drawn.cursor.selectedText() == u"zqxvbn"_s
                && drawn.format.foreground().color() == link)
                linkDrawn = true;
        }
        EXPECT_TRUE(linkDrawn) << "the link is not drawn in " << link.name().toStdString();

        // An empty check box can be told from the window it stands on: its rim, the darkest
        // or lightest pixel of its picture away from the window colour, is seen.
        QCheckBox box;
        box.resize(box.sizeHint());
        const QImage picture = box.grab().toImage();
        const QColor window = box.palette().color(QPalette::Window);
        double rim = 1.0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                rim = std::max(rim, contrast(picture.pixelColor(x, y), window));
        EXPECT_GE(rim, markSeen);
    }
    chooseTheme(u"Light"_s);
}

// The marks as drawn, measured on the editor's pixels: under each marked word (words
// without descenders, so that only the mark is drawn below the line), nearly every column
// holds a pixel that stands at 3:1 or more against the page. The text's own thin wavy
// underline was blended into the page by its anti-aliasing and came to 1.7:1 on High Contrast
// and on Dark, whatever its colour.
TEST_F(ThemeContrastTest, MarksAsDrawnStandOutFromThePageInEveryTheme)
{
    openDocument(u"Chapter One"_s);
    click(&editor());
    QTextCursor end(editor().document());
    end.movePosition(QTextCursor::End);
    editor().setTextCursor(end);
    pressEnter();
    const QString paragraph = u"It was decided in order to move, zxvbnm."_s;
    type(paragraph);
    settle(400);
    const QTextBlock block = editor().document()->lastBlock();
    ASSERT_EQ(block.text(), paragraph);
    const std::vector<QString> words = {u"was decided"_s, u"in order to"_s, u"zxvbnm"_s};
    for (const app::Theme& theme : app::builtInThemes()) {
        SCOPED_TRACE(theme.name.toStdString());
        chooseTheme(theme.name);
        ASSERT_FALSE(HasFatalFailure());
        const QColor page = editor().palette().color(QPalette::Base);
        const QImage shown = editor().viewport()->grab().toImage();
        ASSERT_GE(marks(block).size(), words.size());
        for (const QString& word : words) {
            SCOPED_TRACE(word.toStdString());
            const int start = block.position() + int(paragraph.indexOf(word));
            QTextCursor at(editor().document());
            at.setPosition(start);
            const QRect first = editor().cursorRect(at);
            at.setPosition(start + int(word.size()));
            const QRect last = editor().cursorRect(at);
            ASSERT_EQ(first.top(), last.top()) << "the word is on one line";
            const QTextLine line = block.layout()->lineForTextPosition(start - block.position());
            const int baseline = first.top() + int(line.ascent());
            int columns = 0;
            int seen = 0;
            for (int x = first.left() + 2; x < last.left() - 2; ++x) {
                ++columns;
                double best = 1.0;
                for (int y = baseline + 1; y <= std::min(first.bottom() + 3, shown.height() - 1);
                     ++y)
                    best = std::max(best, contrast(shown.pixelColor(x, y), page));
                if (best >= markSeen)
                    ++seen;
            }
            ASSERT_GT(columns, 10);
            EXPECT_GE(double(seen) / columns, 0.9)
                << seen << " of " << columns << " columns show the mark at 3:1";
        }
    }
    chooseTheme(u"Light"_s);
}

} // namespace
} // namespace ks::test
