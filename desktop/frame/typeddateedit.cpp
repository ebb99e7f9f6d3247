#include "desktop/frame/typeddateedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace ks::desktop {

namespace {

// A key that only shapes what the next key types: Shift or Caps Lock for a capital, a dead
// key or Compose for an accent. It is part of the typing, not a move away from it.
bool shapesNextKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_Multi_key:
        return true;
    default:
        return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
    }
}

} // namespace

TypedDateEdit::TypedDateEdit(QWidget* parent) : QDateEdit(parent)
{
    // The parts a date passes through while it is typed are no dates of the writer's, even
    // where the box takes one in as it moves from part to part.
    setKeyboardTracking(false);
    connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
        if (!typing_)
            Q_EMIT dateChosen(date);
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (!typing_)
            return;
        // The box reads a date part by part and fits each part to the ones already there: a
        // 31 typed over April becomes the 30th before "Dec" is read. A date typed whole is
        // read whole instead.
        const QString whole = typedWhole_.trimmed();
        typedWhole_.clear();
        if (!whole.isEmpty()) {
            const QDate typed = QLocale().toDate(whole, displayFormat());
            if (typed.isValid() && typed >= minimumDate() && typed <= maximumDate()
                && typed != date())
                setDate(typed);
        }
        typing_ = false;
        Q_EMIT dateChosen(date());
    });
}

void TypedDateEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plainKey =
        !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    QLineEdit* line = lineEdit();
    if (!plainKey || text.size() != 1 || !text.at(0).isPrint() || !line || sectionCount() == 0) {
        // A key that moves or steps ends a date typed whole; a deleted character leaves it, and
        // Return or Tab, which end the typing, keep it for the reading, as Shift or Caps Lock
        // before a capital does.
        if (event->key() == Qt::Key_Backspace && !typedWhole_.isEmpty())
            typedWhole_.chop(1);
        else if (!shapesNextKey(event->key()) && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter
                 && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
            typedWhole_.clear();
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QChar typed = text.at(0);
    const QString shown = line->text();
    typing_ = true;
    // Typing over the whole date starts a date typed whole; each key after it adds to it.
    if (line->hasSelectedText() && line->selectedText() == shown)
        typedWhole_ = typed;
    else if (!typedWhole_.isEmpty())
        typedWhole_ += typed;
    if (typed.isLetterOrNumber()) {
        if (line->hasSelectedText() && line->selectedText() == shown) {
            // Everything selected: the date typed now starts with its first part.
            setCurrentSectionIndex(0);
            setSelectedSection(sectionAt(0));
        } else if (!line->hasSelectedText()) {
            const int at = line->cursorPosition();
            if (at == 0 || !shown.at(at - 1).isLetterOrNumber())
                setSelectedSection(currentSection());
        }
    } else {
        const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        if (start > 0 && shown.at(start - 1) == typed) {
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

void TypedDateEdit::mousePressEvent(QMouseEvent* event)
{
    if (calendarPopup() && event->button() == Qt::LeftButton) {
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.frame = hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
        if (!arrow.contains(event->position().toPoint())) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
    }
    QDateEdit::mousePressEvent(event);
}

} // namespace ks::desktop
