#pragma once
// The sample project on disk: the picture its map shows, painted in code so that the program
// carries no image file for it, and the writing of the whole sample as one project file.

#include <QString>

#include <optional>

class QPainter;

namespace ks::desktop {

inline constexpr int sampleMapWidth = 1400;
inline constexpr int sampleMapHeight = 900;

// Paints the map picture and saves it as "assets/evermere-map.png" in the project folder,
// creating "assets" when missing. False when the folder or the file cannot be written.
bool paintSampleMap(const QString& projectFolder);

// The river's two bands, outer then inner, along one path.
void drawSampleRiver(QPainter& painter);

// Builds the sample, saves it as the single project file, paints the map picture into its
// working folder and saves again so that the picture is packed into the file. The message
// to show (title "Sample Project") when the file could not be created; a picture that could
// not be painted or packed is not reported, the project then opens without it.
std::optional<QString> writeSampleProject(const QString& projectFilePath);

} // namespace ks::desktop
