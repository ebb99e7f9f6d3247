#pragma once
// The questions the manuscript panels ask the writer, as replaceable functions: the
// defaults open modal dialogs, tests answer in place of the writer.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace ks::desktop {

struct PanelPrompts
{
    // Multi-line text; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                         const QString& label, const QString& text)>
        askText;
    // One line of text, prefilled; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                         const QString& label, const QString& text)>
        askLine;
    // One of the items (by position); nothing when cancelled.
    std::function<std::optional<int>(QWidget* parent, const QString& title,
                                     const QString& label, const QStringList& items)>
        chooseItem;
    // A yes/no question; true only for yes.
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirm;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> inform;

    // Each function opening the standard dialog.
    static PanelPrompts dialogs();
};

} // namespace ks::desktop
