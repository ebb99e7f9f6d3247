#include "desktop/frame/modalprompts.h"

#include "desktop/frame/besidepointer.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace ks::desktop {

bool askYesOrNo(QWidget* parent, const QString& title, const QString& text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

std::optional<QString> askTextLine(QWidget* parent, const QString& title, const QString& label,
                                   const QString& preset)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, preset, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void execMenuAt(QMenu& menu, const QPoint& globalPosition)
{
    // The boards open their menus once the click's handling is over.
    menu.exec(besidePointer(globalPosition));
}

} // namespace ks::desktop
