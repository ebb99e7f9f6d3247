#pragma once
// Checks the icon-only tool buttons of a panel's button rows.

#include "desktop/frame/icons.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace ks::test {

struct IconButton
{
    int glyph;
    const char* toolTip;
};

// Each row names exactly one tool button of the widget by its whole tool tip; that button is
// auto-raised, has no text and draws the row's glyph. The buttons come in the rows' order.
inline void expectIconButtons(const QWidget& widget, const std::vector<IconButton>& rows)
{
    const QList<QToolButton*> buttons = widget.findChildren<QToolButton*>();
    const auto image = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
    qsizetype previous = -1;
    for (const IconButton& row : rows) {
        const QString toolTip = QString::fromUtf8(row.toolTip);
        QList<qsizetype> matches;
        for (qsizetype i = 0; i < buttons.size(); ++i)
            if (buttons[i]->toolTip() == toolTip)
                matches.append(i);
        ASSERT_EQ(matches.size(), 1) << toolTip.toStdString();
        const QToolButton* button = buttons[matches.front()];
        EXPECT_GT(matches.front(), previous) << "out of order: " << toolTip.toStdString();
        previous = matches.front();
        EXPECT_TRUE(button->text().isEmpty()) << toolTip.toStdString();
        EXPECT_TRUE(button->autoRaise()) << toolTip.toStdString();
        EXPECT_EQ(image(button->icon()), image(desktop::ui::icon(row.glyph)))
            << toolTip.toStdString() << " should draw glyph " << row.glyph;
    }
}

} // namespace ks::test
