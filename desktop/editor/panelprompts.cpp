#include "desktop/editor/panelprompts.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace ks::desktop {

PanelPrompts PanelPrompts::dialogs()
{
    PanelPrompts prompts;
    prompts.askText = [](QWidget* parent, const QString& title, const QString& label,
                         const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString answer =
            QInputDialog::getMultiLineText(parent, title, label, text, &ok);
        if (!ok)
            return std::nullopt;
        return answer;
    };
    prompts.askLine = [](QWidget* parent, const QString& title, const QString& label,
                         const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        if (!ok)
            return std::nullopt;
        return answer;
    };
    prompts.chooseItem = [](QWidget* parent, const QString& title, const QString& label,
                            const QStringList& items) -> std::optional<int> {
        bool ok = false;
        const QString answer = QInputDialog::getItem(parent, title, label, items, 0, false, &ok);
        if (!ok)
            return std::nullopt;
        const int index = int(items.indexOf(answer));
        if (index < 0)
            return std::nullopt;
        return index;
    };
    prompts.confirm = [](QWidget* parent, const QString& title, const QString& text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes;
    };
    prompts.inform = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
    };
    return prompts;
}

} // namespace ks::desktop
