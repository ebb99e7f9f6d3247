/*
 * Saves a picture of a widget: one function asks for the path and reports failure through
 * replaceable prompts, leaving the grab and the write to the other, which returns whether they
 * worked.
 */
#include "desktop/analysis/savewidgetimage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

namespace ks::desktop {

SaveImagePrompts SaveImagePrompts::interactive()
{
    SaveImagePrompts prompts;
    prompts.askPath = [](QWidget* parent, const QString& suggestedName) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save as Image"),
                                            suggestedName, QStringLiteral("PNG Image (*.png)"));
    };
    prompts.failed = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text);
    };
    return prompts;
}

void saveWidgetImage(QWidget* widget, const QString& suggestedName,
                     const SaveImagePrompts& prompts)
{
    // Both prompts must be set, as calling an empty std::function throws. The grab follows the
    // answer, so the picture shows the widget as it is then.
    const QString chosen = prompts.askPath(widget, suggestedName);
    if (chosen.isEmpty())
        return;
    // Settled before saving because save() picks the format by suffix; the failure message also
    // names this final path.
    const QString path = withImageSuffix(chosen);
    if (!saveWidgetImageTo(widget, path))
        prompts.failed(widget, QStringLiteral("Save as Image"),
                       QCoreApplication::translate("ks::desktop::SaveWidgetImage",
                                                   "Could not write the image to %1.")
                           .arg(QDir::toNativeSeparators(path)));
}

bool saveWidgetImageTo(QWidget* widget, const QString& path)
{
    return widget->grab(widget->rect()).save(path);
}

} // namespace ks::desktop
