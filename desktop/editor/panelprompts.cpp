/*
 * Supplies the prompts a panel uses by default, each one a function that opens a modal dialog.
 * Panels call through this set of functions, so another set can take its place without a change to
 * their code.
 */
#include "desktop/editor/panelprompts.h"

#include "desktop/frame/modalprompts.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace ks::desktop {

PanelPrompts PanelPrompts::dialogs()
{
    PanelPrompts prompts;
    prompts.askText = [](QWidget* parent, const QString& title, const QString& label,
                         const QString& text) -> std::optional<QString> {
        return askTextLines(parent, title, label, text);
    };
    prompts.askLine = [](QWidget* parent, const QString& title, const QString& label,
                         const QString& text) -> std::optional<QString> {
        return askTextLine(parent, title, label, text);
    };
    prompts.chooseItem = [](QWidget* parent, const QString& title, const QString& label,
                            const QStringList& items) -> std::optional<int> {
        const std::optional<QString> answer = askItem(parent, title, label, items);
        if (!answer)
            return std::nullopt;
        // The dialog answers with the text of the item, so the position is looked up again; of two
        // items with equal text the first is returned.
        const int index = int(items.indexOf(*answer));
        if (index < 0)
            return std::nullopt;
        return index;
    };
    prompts.confirm = [](QWidget* parent, const QString& title, const QString& text) {
        // Only an explicit Yes confirms; any other result counts as a refusal.
        return askQuestion(parent, title, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    prompts.inform = [](QWidget* parent, const QString& title, const QString& text) {
        showInformation(parent, title, text);
    };
    return prompts;
}

} // namespace ks::desktop
