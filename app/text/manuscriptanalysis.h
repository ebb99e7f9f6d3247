#pragma once
// The manuscript as series for the analysis panels and the health report: documents in
// reading order with word counts, plot-thread coverage, point-of-view balance and the
// tension curve. Word counts are those of each body's plain text; the overloads that take
// document figures count only the documents whose text changed since.

#include "core/id.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ks::core {
class Document;
class Project;
} // namespace ks::core

namespace ks::app {

class DocumentFigures;
struct FigureTotals;

// One document with one number: its word count, or its tension level from 1 to 10.
struct SceneMetric
{
    core::ContentId id;
    QString title;
    std::int32_t value = 0;

    friend bool operator==(const SceneMetric&, const SceneMetric&) = default;
};

struct PointOfViewShare
{
    // Exactly as the documents hold it; empty for documents without one.
    QString pointOfView;
    std::int32_t words = 0;
    std::int32_t scenes = 0;

    friend bool operator==(const PointOfViewShare&, const PointOfViewShare&) = default;
};

// Every document reachable from the top level, depth first, each before its children,
// siblings in outline order; any kind. A document whose parent is missing is not reached.
std::vector<SceneMetric> manuscriptScenes(const core::Project& project);
std::vector<SceneMetric> manuscriptScenes(const core::Project& project, DocumentFigures& figures);

// Documents of any kind, in id order, tagged with the plot thread (exact id).
std::vector<const core::Document*> documentsWithPlotThread(const core::Project& project,
                                                           const QString& plotThreadId);

// Prose and screenplay documents, in id order, with a non-blank body and no plot thread.
std::vector<const core::Document*> plotThreadCoverage(const core::Project& project);
// Whether plotThreadCoverage lists the document.
bool needsPlotThread(const core::Document& document);

// Words and documents per point-of-view text (exact), over every document with words;
// largest first, equal totals by text in code unit order.
std::vector<PointOfViewShare> pointOfViewBalance(const core::Project& project);
// The same from the running totals of the documents' figures.
std::vector<PointOfViewShare> pointOfViewBalance(const FigureTotals& totals);

// The reading-order entries whose document has a tension level set, with that level.
std::vector<SceneMetric> tensionCurve(const core::Project& project);

} // namespace ks::app
