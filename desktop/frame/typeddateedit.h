#pragma once
// A date box that takes a date typed whole ("31 Dec 2026"), as a writer types it, and not only one
// part at a time. The plain box refuses a day typed over a selection that covers the whole date or
// typed with the cursor before the day, and a separator typed after a part it already moved past
// sends the next part to the one after it; either way the date that lands is not the one typed.
// Here a part typed from its start replaces that part, and a separator that is already in place is
// taken as read, and a date typed over the whole date is read whole when the typing is done (the
// plain box fits each part to the ones before it, so a 31 typed over April became the 30th before
// the month was typed). A click beside the calendar's arrow only puts the keyboard in the box: the
// plain box with a calendar takes such a click for a step down.

#include <QDateEdit>

namespace ks::desktop {

class TypedDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit TypedDateEdit(QWidget* parent = nullptr);

Q_SIGNALS:
    /// The writer settled on a date: a pick from the calendar, a step with the arrow keys, or a
    /// typed date once the typing is done (Return, or leaving the box). The dates the box
    /// passes through while a date is typed are not reported.
    void dateChosen(QDate date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool typing_ = false;
    // The keys typed since the writer typed over the whole date, to be read as one date.
    QString typedWhole_;
};

} // namespace ks::desktop
