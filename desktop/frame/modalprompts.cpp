/*
 * Builds message boxes and input dialogs whose text is forced to plain text. The message functions
 * all end in showMessage(), which turns the way the box closed into a standard button. The input
 * functions differ only in the set-up function they hand to runInput(), which creates the dialog,
 * runs it and reads the answer. Both run a nested event loop, so other code may run before they
 * return.
 */
#include "desktop/frame/modalprompts.h"

#include "desktop/frame/besidepointer.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTextDocument>

#include <functional>

namespace ks::desktop {

QMessageBox::StandardButton showMessage(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Without a default given, Qt picks the button that Enter presses.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // A result of -1 comes with no clicked button and is reported as Cancel, even if the box
    // offers none; callers should test for the button they want.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

void showWarning(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(parent, QMessageBox::Warning, title, text);
}

void showInformation(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(parent, QMessageBox::Information, title, text);
}

QMessageBox::StandardButton askQuestion(QWidget* parent, const QString& title,
                                        const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    return showMessage(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    // The format is set before the text, so the label never treats the text as HTML, not even for
    // a moment.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Tool tips have no plain text setting, so the characters are escaped instead; pre-wrap also
    // keeps runs of spaces, which HTML would collapse.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

bool askYesOrNo(QWidget* parent, const QString& title, const QString& text)
{
    // No and Escape both come out as false.
    return askQuestion(parent, title, text) == QMessageBox::Yes;
}

namespace {

// Runs an input dialog set up by the caller with its label as plain text; the text value, or
// nothing when cancelled (or when the dialog went away meanwhile).
std::optional<QString> runInput(QWidget* parent, const QString& title, const QString& label,
                                const std::function<void(QInputDialog&)>& setUp)
{
    // The parent owns the dialog and may be destroyed during exec(), taking the dialog with it;
    // the QPointer then turns null, and nothing is read or deleted twice.
    QPointer<QInputDialog> dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    setUp(*dialog);
    // QInputDialog has no text format of its own, so its labels are reached as child widgets.
    for (QLabel* shown : dialog->findChildren<QLabel*>())
        shown->setTextFormat(Qt::PlainText);
    const int result = dialog->exec();
    if (!dialog)
        return std::nullopt;
    const QString text = dialog->textValue();
    delete dialog;
    if (result != QDialog::Accepted)
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> askTextLine(QWidget* parent, const QString& title, const QString& label,
                                   const QString& preset)
{
    // Capturing by reference is enough, since runInput() calls this before it returns.
    return runInput(parent, title, label, [&preset](QInputDialog& dialog) {
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextEchoMode(QLineEdit::Normal);
        dialog.setTextValue(preset);
    });
}

std::optional<QString> askTextLines(QWidget* parent, const QString& title, const QString& label,
                                    const QString& preset)
{
    return runInput(parent, title, label, [&preset](QInputDialog& dialog) {
        // This option swaps the single-line field for a multi-line editor; textValue() reads
        // either one.
        dialog.setOptions(QInputDialog::UsePlainTextEditForTextInput);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextValue(preset);
    });
}

std::optional<QString> askItem(QWidget* parent, const QString& title, const QString& label,
                               const QStringList& items, int current, bool editable)
{
    return runInput(parent, title, label, [&](QInputDialog& dialog) {
        dialog.setComboBoxItems(items);
        dialog.setComboBoxEditable(editable);
        // With three items, 0 to 2 preselect an entry, while -1 or 3 leaves the combo box's own
        // choice. The answer is the text, not an index, so equal items cannot be told apart.
        if (current >= 0 && current < items.size())
            dialog.setTextValue(items.at(current));
    });
}

void execMenuAt(QMenu& menu, const QPoint& globalPosition)
{
    // The boards open their menus once the click's handling is over.
    menu.exec(besidePointer(globalPosition));
}

} // namespace ks::desktop
