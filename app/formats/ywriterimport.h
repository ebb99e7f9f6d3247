#pragma once
// Importing a yWriter project (".yw7" or ".yw6") as chapters and scenes.

#include "app/formats/importedmanuscript.h"

#include <QString>

namespace ks::app {

// The root document for the project, one prose document per chapter in file order, each
// followed by the scenes it lists (a scene listed again, by the same chapter or another,
// stands only where it was listed first, and an omission counts the repeats); scenes that no
// chapter lists follow under the root, ordered by their id text. Scene descriptions become synopses, scene texts bodies. Takes
// the file's text. Text that is not XML is refused; XML damaged after the first chapter or
// scene gives what stood before the damage, and an omission says so.
ImportedManuscript importYWriter(const QString& xmlText);

} // namespace ks::app
