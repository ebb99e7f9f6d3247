/*
 * Checks the placeholder through the child widgets it creates, looked up by type, so the tests
 * need neither a parent window nor a running event loop.
 */
#include "desktop/frame/emptystatewidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

TEST(EmptyStateWidget, ButtonOnlyWithActionTextAndItEmitsTheSignal)
{
    EmptyStateWidget bare(QStringLiteral("Nothing here."));
    EXPECT_EQ(bare.findChild<QPushButton*>(), nullptr);

    EmptyStateWidget withAction(QStringLiteral("No sources yet."), QStringLiteral("Add Source"));
    auto* button = withAction.findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Add Source"));
    // The spy has to be attached before the click, since it counts only what is emitted after
    // that.
    QSignalSpy spy(&withAction, &EmptyStateWidget::actionTriggered);
    button->click();
    EXPECT_EQ(spy.count(), 1);
}

TEST(EmptyStateWidget, MessageIsCentredWrappedGreyAndReplaceable)
{
    EmptyStateWidget widget(QStringLiteral("First"));
    auto* label = widget.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(label->foregroundRole(), QPalette::PlaceholderText);
    // The label pointer from above is read again below, so the new text has to land in the same
    // QLabel.
    widget.setMessage(QStringLiteral("Second"));
    EXPECT_EQ(label->text(), QStringLiteral("Second"));
}

} // namespace
} // namespace ks::desktop
