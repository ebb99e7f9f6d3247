#pragma once
// The three starter projects the program carries in code (Novel, Screenplay, Campaign). They
// reach the writer as ordinary project templates: installBuiltInTemplates writes each one
// into the templates folder once, and from then on the folder is the writer's to change.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

struct StarterProject
{
    QString name;
    QString description;
    QString category;
    // Builds a new project, with fresh ids, on every call.
    std::function<std::unique_ptr<core::Project>()> create;
};

// Novel, Screenplay and Campaign, in that order.
std::vector<StarterProject> builtInStarterProjects();

std::unique_ptr<core::Project> createNovelStarter();
std::unique_ptr<core::Project> createScreenplayStarter();
std::unique_ptr<core::Project> createCampaignStarter();

// Writes every starter that is not installed yet (its folder, named after its slug, has no
// "template.json") into the templates folder: the project files, then "template.json".
// Returns how many were installed by this call. Failures are silent and leave the starter
// uninstalled, so the next call tries again; an installed starter is never rewritten.
int installBuiltInTemplates(const QString& templatesFolder);

} // namespace ks::app
