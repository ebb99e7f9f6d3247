#pragma once
// The state of one folder conversion while it runs. Internal to the conversion: only the
// pipeline creates it, and it lives for one call of runFolderConversion.

#include "app/ai/chatcompletions.h"
#include "app/conversion/conversionproposal.h"
#include "app/conversion/fileclassification.h"
#include "app/conversion/folderconversion.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ks::app {

class AiProvider;

// The most chunks of one file that reach the AI stages.
inline constexpr int maxChunksPerFile = 64;

class ConversionRun
{
public:
    struct TextSource
    {
        QString file;
        QStringList chunks;
    };

    ConversionRun(const QString& folder, const ConversionExistingNames& existing,
                  AiProvider& provider, const ConversionOptions& options);

    // The only way the stages talk to the model: honours cancellation, reports progress,
    // counts the call and its tokens and logs a failure. No text on failure or cancel.
    std::optional<QString> callAi(const AiRequest& request, const QString& stage,
                                  const QString& label);
    // The only way a question is put; records it with the answer used.
    int ask(ConversionQuestion& question);

    // Routing (before any AI call).
    void routeFile(const ClassifiedFile& file);
    void askAboutMapImage(const QString& path);
    void routePdf(const QString& path);
    void keepPdfAsReference(const QString& path);
    void addTextSource(std::vector<TextSource>& pool, const QString& path,
                       const QString& text = QString());

    // The stages, in the order the pipeline runs them.
    void runEntitiesStage();
    void runNotesStages();
    void runLongTailStage();
    void runGameToolsStage();
    void runMediaStage();

    QStringList knownEntityNames() const;
    void mergeEntityDetails(ProposedEntityDetails record);
    void mergeTimelineReply(TimelineReply reply);
    void mergeLongTailReply(const QString& file, const QString& reply);
    void mergeGameTools(ProposedGameTools& target, QSet<QString>& lexiconKeys,
                        GameToolsReply reply);
    void applyImageAnswers(std::vector<ProposedImagePlacement>& placements) const;

    void log(const QString& section, const QString& message);
    QString absolutePath(const QString& relative) const;

    QString folder;
    const ConversionExistingNames& existing;
    AiProvider& provider;
    const ConversionOptions& options;
    ConversionProposal proposal;

    std::vector<TextSource> notesSources;
    std::vector<TextSource> longTailSources;
    std::vector<TextSource> gameSources;
    QStringList images;
    QStringList mapBackdrops;
    QStringList galleryArt;

    QSet<QString> entityNames;
    QSet<QString> tableTitles;
    QSet<QString> sourceTitles;
    QSet<QString> taskTitles;
    QSet<QString> threadNames;
    QSet<QString> statBlockNames;
    QSet<QString> rollTableNames;
    QSet<QString> eventKeys;
    QSet<QString> eraNames;

    int done = 0;
    int total = 0;
};

} // namespace ks::app
