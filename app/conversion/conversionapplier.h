#pragma once
// The working state of one call of applyConversionProposal. Internal to the apply step.

#include "app/conversion/conversionapply.h"
#include "app/conversion/textextraction.h"
#include "core/command.h"
#include "core/id.h"
#include "core/language.h"
#include "core/taxonomy.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace ks::core {
class ContentObject;
class Entity;
} // namespace ks::core

namespace ks::app {

class ConversionApplier
{
public:
    ConversionApplier(core::Project& project, const ConversionProposal& proposal,
                      const ConversionApplyOptions& options, ConversionApplyReport& report);

    // Shared operations.
    void indexProject();
    void addObject(std::unique_ptr<core::ContentObject> object);
    core::Entity* findEntity(const QString& name) const;
    std::optional<std::int64_t> readDate(const QString& text) const;
    void skip(const QString& line);
    // The absolute path of a relative path of the proposal, or nothing when it would lead out
    // of the converted folder.
    std::optional<QString> sourcePath(const QString& relative) const;
    // The file's text, or empty when it cannot be read or lies outside the converted folder;
    // loss as for readConvertibleText.
    QString readSourceText(const QString& relative, TextLoss* loss = nullptr) const;
    // Says, in the report, why the file gave nothing (true) or what of it was left out.
    bool reportLoss(const QString& relative, const TextLoss& loss);

    // Codex.
    core::ContentId ensureCategory(const QString& name);
    std::optional<QString> resolveField(const core::ContentId& category, const QString& name,
                                        core::FieldType type);
    void applyEntities();
    void applyDetails();
    void applyReferences(core::Entity& entity, const ProposedEntityDetails& details);
    void applyLifespan(core::Entity& entity, const ProposedEntityDetails& details);
    void applyTimedValues(core::Entity& entity, const ProposedEntityDetails& details);

    // Documents.
    void ensureGmAudience();
    void applyDocuments();
    void addTextDocuments(const QString& file, const QString& text);
    void addScreenplay(const QString& file);
    void addNote(const QString& file);

    // Media and sources.
    void applyMedia();
    void addImage(const QString& path, const QString& assetPath);
    void applyGalleries();
    void applySources();

    // Timeline.
    void applyTimeline();
    void addEvent(const core::ContentId& timeline, const ProposedTimelineEvent& event);
    void applyEras();

    // Spreadsheets, tasks and plot threads.
    void applySpreadsheets();
    void applyTasks();
    void applyPlotThreads();

    // Game tools.
    void applyGameTools();
    void applyLexicon(const ProposedGameTools& record);

    core::Project& project;
    const ConversionProposal& proposal;
    const ConversionApplyOptions& options;
    ConversionApplyReport& report;
    std::vector<std::unique_ptr<core::Command>> commands;

    using FieldMap = std::map<QString, std::pair<QString, core::FieldType>>;
    struct Gallery
    {
        std::vector<core::ContentId> covers;
        std::vector<core::ContentId> others;
    };

    std::map<QString, core::Entity*> entitiesByName;
    std::map<QString, core::Language*> languagesByName;
    std::map<QString, core::ContentId> categoriesByName;
    std::map<QString, QString> categoryKeysById;
    std::map<QString, FieldMap> fieldsByCategory;
    std::map<QString, QString> assetPathsByFile;
    std::map<QString, Gallery> pendingGalleries;
    std::set<QString> gmOnlyKeys;
    // The definition each language will have once the commands built so far are applied, so
    // that two records extending one language do not overwrite each other's words.
    std::map<core::Language*, core::LanguageDefinition> pendingLanguages;
};

// The key by which the apply step matches names: trimmed and lower-cased.
QString applyKey(const QString& text);

} // namespace ks::app
