/*
 * Checks how the editor's size hint follows its text and width, and that leaving it with Tab
 * counts as the end of editing. Expected heights are computed from the font's line spacing plus
 * the space around the text, so they hold for whatever font the machine uses.
 */
#include "desktop/frame/growingtextedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// Height taken around the text: frame and 3 pixels, above and below. A frame width of 1 gives 2 *
// (1 + 3) = 8.
int chrome(const GrowingTextEdit& edit)
{
    return 2 * (edit.frameWidth() + 3);
}

TEST(GrowingTextEdit, HeightFollowsContentBetweenOneAndEightLines)
{
    GrowingTextEdit edit;
    edit.resize(300, 100);
    edit.show();
    const int line = edit.fontMetrics().lineSpacing();
    const int oneLine = line + chrome(edit);
    const int eightLines = 8 * line + chrome(edit);
    EXPECT_FALSE(edit.acceptRichText());
    EXPECT_TRUE(edit.tabChangesFocus());
    EXPECT_EQ(edit.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // Empty or one short line: one line high, give or take the text layout's own leading.
    const int empty = edit.sizeHint().height();
    EXPECT_GE(empty, oneLine);
    EXPECT_LT(empty, oneLine + line / 2);
    edit.setPlainText(QStringLiteral("short"));
    EXPECT_EQ(edit.sizeHint().height(), empty);

    edit.setPlainText(QStringLiteral("a\nb\nc"));
    const int three = edit.sizeHint().height();
    EXPECT_GT(three, 2 * line + chrome(edit));
    EXPECT_LT(three, eightLines);

    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("line %1").arg(i);
    edit.setPlainText(twenty.join(QLatin1Char('\n')));
    // At the cap the height is exact: with a line spacing of 16 and 8 around it, twenty lines give
    // 8 * 16 + 8 = 136, not 328.
    EXPECT_EQ(edit.sizeHint().height(), eightLines);
    EXPECT_EQ(edit.minimumSizeHint().height(), eightLines);
}

TEST(GrowingTextEdit, NarrowerWidthWrapsIntoMoreLines)
{
    GrowingTextEdit edit;
    // There is no newline in this text, so any extra height can come only from wrapping.
    edit.setPlainText(QStringLiteral("word ").repeated(30));
    edit.resize(800, 100);
    edit.show();
    const int wide = edit.sizeHint().height();
    edit.resize(120, 100);
    EXPECT_GT(edit.sizeHint().height(), wide);
}

TEST(GrowingTextEdit, LeavingWithTabEmitsEditingFinished)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new GrowingTextEdit;
    auto* next = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    // Tab can move the focus to the line edit only if the editor holds it first, which needs an
    // active window.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QSignalSpy spy(edit, &GrowingTextEdit::editingFinished);
    QTest::keyClick(edit, Qt::Key_Tab);
    // Still empty: Tab moved the focus and was not typed into the text.
    EXPECT_EQ(edit->toPlainText(), QString());
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
} // namespace ks::desktop
