#pragma once
// Project templates: ordinary project folders kept as sub-folders of the templates folder,
// each with a "template.json" at its top that names and describes it. This file owns the
// metadata record and its JSON text, the listing of the template folders and the copy of a
// folder tree in either direction (template to new project, project to new template).

#include <QByteArray>
#include <QString>

#include <vector>

namespace ks::app {

struct ProjectTemplateInfo
{
    QString name;
    QString description;
    QString author;
    QString version;
    // Groups templates in the new-project dialog.
    QString category;
    // The template folder's absolute path; filled by the listing, never written to a file.
    QString folderPath;

    friend bool operator==(const ProjectTemplateInfo&, const ProjectTemplateInfo&) = default;
};

// The templates of the folder's direct, non-hidden sub-folders that hold a readable
// "template.json", sorted by name and then folder path (UTF-16 code units, so every
// upper-case initial sorts before every lower-case one). Empty when the folder is missing.
std::vector<ProjectTemplateInfo> listProjectTemplates(const QString& templatesFolder);

// The five texts of a "template.json"; a missing or non-string member, or bytes that are
// not a JSON object, read as empty. folderPath stays empty.
ProjectTemplateInfo parseTemplateInfo(const QByteArray& bytes);

// The whole text of "template.json": indented JSON with all five members, empty ones too.
// Writes no file.
QByteArray templateInfoJson(const ProjectTemplateInfo& info);

// Copies every non-hidden file below sourceFolder into targetFolder at the same relative
// path, leaving out the top-level "template.json" and replacing files already there. False
// at the first folder that cannot be created or file that cannot be copied (what was copied
// stays). Symbolic links in the source are neither copied nor followed, and nothing is
// written where a link in the target would lead outside targetFolder.
bool copyTemplateFiles(const QString& sourceFolder, const QString& targetFolder);

} // namespace ks::app
