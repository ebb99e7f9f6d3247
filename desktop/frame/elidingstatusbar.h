#pragma once
// The window's status bar. A message longer than the room left of the bar's permanent widgets
// (the audience filter, the word count, the notices) is drawn with part of it left out, so
// that its start and its end stay readable (a path's file name whole), where the plain bar cut
// it off at the first of those widgets. currentMessage() keeps the whole text.

#include <QStatusBar>
#include <QString>

class QPaintEvent;

namespace ks::desktop {

class ElidingStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    explicit ElidingStatusBar(QWidget* parent = nullptr);

    // The message as it is drawn at the bar's present width; empty without a message.
    QString shownMessage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the message goes: from the left edge to the first visible permanent widget (or
    // the size grip), as the plain bar places it.
    QRect messageRect() const;
};

} // namespace ks::desktop
