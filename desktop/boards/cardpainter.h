#pragma once
// Painting of the note cards shared by the kanban board, the corkboard and the research
// canvas, so the three look alike: a rounded frame, a bold title over muted details, and the
// kanban's due line and collapse arrow.

#include <QDate>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

namespace ks::desktop {

// The area inside a card's frame where text goes: 10 pixels in from every side.
QRect cardContentRect(const QRect& cardRect);

// The rounded card frame, highlighted when selected.
void paintCardFrame(QPainter* painter, const QRect& rect, const QPalette& palette,
                    bool selected);

// The bold title, with the trimmed body below it when there is one and room for it.
void paintCardText(QPainter* painter, const QRect& rect, const QPalette& palette,
                   const QString& title, const QString& body);

// "Due <date>" in a 16-pixel strip at the bottom of the rectangle; red once overdue.
void paintDueLine(QPainter* painter, const QRect& rect, const QPalette& palette,
                  const QFont& font, QDate dueDate);

// The small triangle at the top right that shows or hides a card's details.
void paintCollapseArrow(QPainter* painter, const QRect& rect, const QPalette& palette,
                        bool expanded);

// Height of the text word-wrapped at the width in the font (integer metrics).
int wrappedTextHeight(const QFont& font, const QString& text, int width);

} // namespace ks::desktop
