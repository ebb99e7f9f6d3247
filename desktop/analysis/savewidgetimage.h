#pragma once
// "Save as Image…" of the analysis panels: a grab of the whole widget saved as a picture.

#include "desktop/frame/imagesuffix.h"

#include <QString>

#include <functional>

class QWidget;

namespace ks::desktop {

// The two modal steps of saving a picture, replaceable so that a test answers them without a
// modal loop. The defaults show the real file dialog and message box.
struct SaveImagePrompts
{
    // The file to write, the suggested name pre-filled; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& suggestedName)> askPath;
    // Tells the writer that nothing was written.
    std::function<void(QWidget* parent, const QString& title, const QString& text)> failed;

    static SaveImagePrompts interactive();
};

// Asks for a PNG file (the suggested name pre-filled) and saves a grab of the widget there.
// A name without a picture format's suffix gets ".png"; cancelling writes nothing, and a
// save that fails says so.
void saveWidgetImage(QWidget* widget, const QString& suggestedName,
                     const SaveImagePrompts& prompts);

// The saving half, for a path already chosen: the format follows the file's suffix.
bool saveWidgetImageTo(QWidget* widget, const QString& path);

} // namespace ks::desktop
