#pragma once
// The built-in story-structure templates of the beat sheet and the services over them.
// The project's beat sheet assigns scenes to beats by the beat's exact name.

#include <QString>

#include <vector>

namespace ks::core {
class Document;
class Project;
} // namespace ks::core

namespace ks::app {

struct BeatSheetTemplateBeat
{
    QString name;
    double targetPercent = 0.0; // where in the story the beat is due, 0 to 100
    QString description;

    friend bool operator==(const BeatSheetTemplateBeat&, const BeatSheetTemplateBeat&) = default;
};

struct BeatSheetTemplate
{
    QString id; // stored in the project's beat sheet
    QString name;
    QString description;
    std::vector<BeatSheetTemplateBeat> beats; // in story order

    friend bool operator==(const BeatSheetTemplate&, const BeatSheetTemplate&) = default;
};

// A fresh copy of the four templates: three-act, heros-journey, save-the-cat, snowflake.
std::vector<BeatSheetTemplate> builtInBeatTemplates();

// The template with exactly this id, or null. The pointer stays valid until the program
// ends; every call returns the same one for the same id.
const BeatSheetTemplate* findBuiltInBeatTemplate(const QString& id);

// The document of the first assignment of the beat that names a document id, whatever the
// sheet's template; null when that id names no document (later assignments are not tried)
// or no assignment qualifies.
core::Document* documentForBeat(core::Project& project, const QString& beatName);

// The template's beats without a scene, in template order. A beat counts as filled only
// when the beat sheet uses this template and the beat's first assignment with an id names
// an existing document.
std::vector<BeatSheetTemplateBeat> unfilledBeats(core::Project& project,
                                                 const BeatSheetTemplate& beatTemplate);

} // namespace ks::app
