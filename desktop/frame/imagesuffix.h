#pragma once
// The name a picture is saved under, as the writer typed it into a file dialog.

#include <QString>

namespace ks::desktop {

// The path with ".png" added when its suffix names no picture format that can be written (a
// name typed without one, as the file dialog hands it back, or with a dot of its own, such as
// "kingdom.v2", would otherwise write nothing).
QString withImageSuffix(const QString& path);

} // namespace ks::desktop
