#pragma once
// The real modal answers behind the panels' replaceable hooks: message boxes, a yes/no
// question, a line of text and a context menu. Their texts show as they are: they hold what
// a project holds (titles, names), which the writer or another program chose, and Qt takes a
// text that looks like HTML for rich text, so that a name such as "<img src=...>" would show
// a file of the disk and hide the rest of the sentence.

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QMenu;
class QPoint;
class QWidget;

namespace ks::desktop {

// A modal message box showing its text as plain text; the button clicked (Escape gives the
// escape button's, as QMessageBox's own functions do).
QMessageBox::StandardButton showMessage(
    QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

void showWarning(QWidget* parent, const QString& title, const QString& text);
void showInformation(QWidget* parent, const QString& title, const QString& text);

// The Yes and No question; the button clicked.
QMessageBox::StandardButton askQuestion(
    QWidget* parent, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A label whose text shows as it is, never as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

// A tool tip that shows the text as it is: the text itself when Qt would not take it for
// rich text, else the text escaped inside a paragraph that keeps its line breaks.
QString plainToolTip(const QString& text);

// True when the user answered Yes.
bool askYesOrNo(QWidget* parent, const QString& title, const QString& text);

// One line of text starting from the preset; no value when cancelled.
std::optional<QString> askTextLine(QWidget* parent, const QString& title, const QString& label,
                                   const QString& preset = QString());

// Several lines of text starting from the preset; no value when cancelled.
std::optional<QString> askTextLines(QWidget* parent, const QString& title, const QString& label,
                                    const QString& preset = QString());

// One of the items, the one at current preselected (typed freely when editable); no value
// when cancelled.
std::optional<QString> askItem(QWidget* parent, const QString& title, const QString& label,
                               const QStringList& items, int current = 0,
                               bool editable = false);

// Runs the menu just beside the global position and returns when it closes.
void execMenuAt(QMenu& menu, const QPoint& globalPosition);

} // namespace ks::desktop
