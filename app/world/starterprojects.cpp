/*
 * Builds small ready-made projects in memory and writes them to disk as project templates. Each
 * create function fills a new core::Project through the addStarter helpers, and
 * builtInStarterProjects pairs these functions with their descriptions. installBuiltInTemplates
 * runs through that list, saves each missing project through a temporary Workspace and writes
 * "template.json" last. That file is the sign of a finished installation, so the order of these
 * two steps matters.
 */
#include "app/world/starterprojects.h"

#include "app/formats/websitebuilder.h"
#include "app/storage/workspace.h"
#include "app/world/projecttemplates.h"
#include "core/document.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

using FieldPairs = std::vector<std::pair<QString, QString>>;

// Each pair is a field key and its label, in that order; every field is created as Text.
void addStarterCategory(core::Project& project, const QString& name, const FieldPairs& fields)
{
    core::Category category(core::ContentId::generate(), name);
    for (const auto& [key, label] : fields)
        category.addField(core::FieldDefinition(key, label, core::FieldType::Text));
    project.taxonomy().addCategory(std::move(category));
}

// The title and body are complete before the move, after which the project owns the document and
// the local pointer is empty.
void addStarterDocument(core::Project& project, core::DocumentKind kind, const QString& title,
                        const QString& body)
{
    auto document = std::make_unique<core::Document>(core::ContentId::generate(), kind, title);
    document->setBody(body);
    project.addObject(std::move(document));
}

// These lists are built during program start-up, so a starter must not be created from a static
// initialiser in another source file, which might run earlier.
const FieldPairs descriptionOnly{{u"description"_s, u"Description"_s}};
const FieldPairs roleAndDescription{{u"role"_s, u"Role"_s},
                                    {u"description"_s, u"Description"_s}};

// QSaveFile writes to a temporary file and puts it under the final name only in commit(). A failed
// write thus leaves no partial "template.json", which a later run would take for an installed
// starter.
bool writeTemplateJson(const QString& folder, const StarterProject& starter)
{
    ProjectTemplateInfo info;
    info.name = starter.name;
    info.description = starter.description;
    info.author = u"Kestrine"_s;
    info.version = u"1.0"_s;
    info.category = starter.category;
    const QByteArray text = templateInfoJson(info);
    QSaveFile file(QDir(folder).filePath(u"template.json"_s));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // write returns -1 on an error, or the number of bytes taken, so one comparison covers both a
    // failed and a short write.
    if (file.write(text) != text.size())
        return false;
    return file.commit();
}

} // namespace

std::unique_ptr<core::Project> createNovelStarter()
{
    auto project = std::make_unique<core::Project>();
    addStarterCategory(*project, u"Characters"_s, roleAndDescription);
    addStarterCategory(*project, u"Locations"_s, descriptionOnly);
    addStarterCategory(*project, u"Items"_s, descriptionOnly);
    addStarterDocument(*project, core::DocumentKind::Prose, u"Chapter One"_s,
                       u"Start your story here."_s);
    addStarterDocument(*project, core::DocumentKind::Note, u"Outline"_s,
                       u"# Outline\n\nSketch your plot beats here."_s);
    return project;
}

std::unique_ptr<core::Project> createScreenplayStarter()
{
    auto project = std::make_unique<core::Project>();
    addStarterCategory(*project, u"Characters"_s, descriptionOnly);
    // The body is Fountain text, where blank lines carry meaning: "ALEX" needs one before it and
    // none after it to read as a character cue followed by dialogue.
    addStarterDocument(*project, core::DocumentKind::Screenplay, u"Screenplay"_s,
                       u"INT. COFFEE SHOP - DAY\n\nA quiet morning. ALEX sits alone.\n\n"
                       u"ALEX\nLet's begin.\n"_s);
    return project;
}

std::unique_ptr<core::Project> createCampaignStarter()
{
    auto project = std::make_unique<core::Project>();
    addStarterCategory(*project, u"NPCs"_s, roleAndDescription);
    addStarterCategory(*project, u"Locations"_s, descriptionOnly);
    addStarterCategory(*project, u"Factions"_s, descriptionOnly);
    addStarterDocument(*project, core::DocumentKind::Note, u"Session Notes"_s,
                       u"# Session 1\n\nWhat happened this session."_s);
    return project;
}

// Only function pointers are stored, so listing the starters builds no project. The name also
// determines the template folder; changing it would make the starter count as not installed and
// write a second copy.
std::vector<StarterProject> builtInStarterProjects()
{
    return {
        {u"Novel"_s,
         u"A novel starter: a Characters/Locations/Items codex plus a first chapter and an "
         u"outline."_s,
         u"Fiction"_s, &createNovelStarter},
        {u"Screenplay"_s, u"A screenplay starter: a Fountain script and a character codex."_s,
         u"Screenplay"_s, &createScreenplayStarter},
        {u"Campaign"_s,
         u"A tabletop-campaign starter: an NPCs/Locations/Factions codex and a session-notes "
         u"document."_s,
         u"Tabletop"_s, &createCampaignStarter},
    };
}

int installBuiltInTemplates(const QString& templatesFolder)
{
    // An empty path would make QDir work in the current directory and put the templates there.
    if (templatesFolder.isEmpty())
        return 0;
    int installed = 0;
    for (const StarterProject& starter : builtInStarterProjects()) {
        const QString folder =
            QDir(templatesFolder).filePath(slugify(starter.name, u"template"_s));
        // The file is tested, not the folder, so a folder left behind by an earlier failed attempt
        // does not block a new one.
        if (QFileInfo::exists(QDir(folder).filePath(u"template.json"_s)))
            continue;
        Workspace workspace(starter.create());
        // A result that tests true reports a failure. Skipping here leaves "template.json"
        // unwritten, so the next call tries this starter again.
        if (workspace.saveAsFolder(folder))
            continue;
        if (writeTemplateJson(folder, starter))
            ++installed;
    }
    // Counts only this call's work: with two starters already present and one written now, the
    // result is 1.
    return installed;
}

} // namespace ks::app
