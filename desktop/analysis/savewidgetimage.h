#pragma once
// "Save as Image…" of the analysis panels: a grab of the whole widget saved as a picture.

#include <QString>

class QWidget;

namespace ks::desktop {

// Asks for a PNG file (the suggested name pre-filled) and saves a grab of the widget there.
// Cancelling writes nothing; a failed save is not reported.
void saveWidgetImage(QWidget* widget, const QString& suggestedName);

// The saving half, for a path already chosen: the format follows the file's suffix.
bool saveWidgetImageTo(QWidget* widget, const QString& path);

} // namespace ks::desktop
