#include "app/text/manuscriptanalysis.h"

#include "app/text/documentfigures.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "core/saturating.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace ks::app {

namespace {

// The documents in reading order. The visited set guards against a parent loop in damaged
// data, which could otherwise be walked forever.
std::vector<const core::Document*> readingOrder(const core::Project& project)
{
    const core::DocumentOutline outline(project);
    std::vector<const core::Document*> order;
    std::unordered_set<core::ContentId> visited;
    std::vector<core::ContentId> pending;
    const auto pushChildren = [&](const core::ContentId& parent) {
        const std::vector<core::ContentId>& children = outline.children(parent);
        // Reversed onto the stack so that the first child is taken first.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    };
    pushChildren(core::ContentId());
    while (!pending.empty()) {
        const core::ContentId id = pending.back();
        pending.pop_back();
        const auto* document = project.findAs<core::Document>(id);
        if (!document || !visited.insert(id).second)
            continue;
        order.push_back(document);
        pushChildren(id);
    }
    return order;
}

std::vector<const core::Document*> allDocuments(const core::Project& project)
{
    std::vector<const core::Document*> documents;
    for (const auto& [id, object] : project.objects())
        if (object->kind() == core::ObjectKind::Document)
            documents.push_back(static_cast<const core::Document*>(object.get()));
    return documents;
}

} // namespace

std::vector<SceneMetric> manuscriptScenes(const core::Project& project)
{
    DocumentFigures figures;
    return manuscriptScenes(project, figures);
}

std::vector<SceneMetric> manuscriptScenes(const core::Project& project, DocumentFigures& figures)
{
    std::vector<SceneMetric> scenes;
    for (const core::Document* document : readingOrder(project))
        scenes.push_back({document->id(), document->title(), figures.counts(*document).words});
    return scenes;
}

std::vector<const core::Document*> documentsWithPlotThread(const core::Project& project,
                                                           const QString& plotThreadId)
{
    std::vector<const core::Document*> result;
    for (const core::Document* document : allDocuments(project))
        if (std::ranges::find(document->plotThreadIds(), plotThreadId)
            != document->plotThreadIds().end())
            result.push_back(document);
    return result;
}

namespace {

// Whether the stored body is white space only, as QString::trimmed sees it. Most bodies
// show a character that is no ASCII white space at once; only white space beyond ASCII
// needs the body decoded.
bool isBlankBody(const core::Document& document)
{
    for (const char c : document.bodyUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || (byte >= '\t' && byte <= '\r'))
            continue;
        if (byte < 0x80)
            return false;
        return document.body().trimmed().isEmpty();
    }
    return true;
}

} // namespace

std::vector<const core::Document*> plotThreadCoverage(const core::Project& project)
{
    std::vector<const core::Document*> result;
    for (const core::Document* document : allDocuments(project))
        if (needsPlotThread(*document))
            result.push_back(document);
    return result;
}

bool needsPlotThread(const core::Document& document)
{
    return document.kind() != core::DocumentKind::Note && document.plotThreadIds().empty()
        && !isBlankBody(document);
}

std::vector<PointOfViewShare> pointOfViewBalance(const core::Project& project)
{
    return pointOfViewBalance(DocumentFigures::of(project).totals());
}

std::vector<PointOfViewShare> pointOfViewBalance(const FigureTotals& totals)
{
    const auto clamp = [](std::int64_t value) {
        return std::int32_t(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
    };
    // The map is sorted by text already; a stable sort by words keeps that for equal totals.
    std::vector<PointOfViewShare> rows;
    for (const auto& [text, share] : totals.pointsOfView)
        rows.push_back({text, clamp(share.words), clamp(share.documents)});
    std::ranges::stable_sort(rows, [](const PointOfViewShare& a, const PointOfViewShare& b) {
        return a.words > b.words;
    });
    return rows;
}

std::vector<SceneMetric> tensionCurve(const core::Project& project)
{
    std::vector<SceneMetric> curve;
    for (const core::Document* document : readingOrder(project))
        if (document->tensionLevel() > 0)
            curve.push_back({document->id(), document->title(), document->tensionLevel()});
    return curve;
}

} // namespace ks::app
