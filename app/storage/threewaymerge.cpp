#include "app/storage/threewaymerge.h"

#include "app/storage/linediff.h"

#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace ks::app {

namespace {

using Lines = std::vector<QString>;

Lines splitLines(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    return Lines(parts.cbegin(), parts.cend());
}

// Base lines [baseStart, baseEnd) stand where one side has lines [sideStart, sideEnd).
struct Region
{
    std::size_t baseStart = 0;
    std::size_t baseEnd = 0;
    std::size_t sideStart = 0;
    std::size_t sideEnd = 0;
};

// The gaps between the lines that the diff of base and side matches.
std::vector<Region> changeRegions(const QString& baseText, const QString& sideText,
                                  std::size_t baseCount, std::size_t sideCount)
{
    std::vector<Region> regions;
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t prevBase = 0;
    std::size_t prevSide = 0;
    for (const DiffLine& line : diffLines(baseText, sideText)) {
        if (line.kind == DiffLine::Added) {
            ++j;
        } else if (line.kind == DiffLine::Removed) {
            ++i;
        } else {
            if (i > prevBase || j > prevSide)
                regions.push_back({prevBase, i, prevSide, j});
            prevBase = i + 1;
            prevSide = j + 1;
            ++i;
            ++j;
        }
    }
    if (prevBase < baseCount || prevSide < sideCount)
        regions.push_back({prevBase, baseCount, prevSide, sideCount});
    return regions;
}

// The regions of one side not yet taken into a run.
struct SideRegions
{
    std::vector<Region> regions;
    std::size_t next = 0;
    const Region* lastTaken = nullptr;

    bool usedUp() const { return next >= regions.size(); }
    std::size_t nextStart(std::size_t baseCount) const
    {
        return usedUp() ? baseCount : regions[next].baseStart;
    }
    // Takes the next regions while they qualify, moving baseEnd to cover them. Regions come
    // in base order, so the ones that qualify are always at the front.
    bool takeWhile(std::size_t& baseEnd, auto qualifies)
    {
        bool took = false;
        while (!usedUp() && qualifies(regions[next].baseStart, baseEnd)) {
            lastTaken = &regions[next];
            baseEnd = std::max(baseEnd, regions[next].baseEnd);
            ++next;
            took = true;
        }
        return took;
    }
    // Where this side's lines of a run ending at baseEnd end.
    std::size_t runEnd(std::size_t position, std::size_t runStart, std::size_t baseEnd) const
    {
        if (lastTaken)
            return lastTaken->sideEnd + (baseEnd - lastTaken->baseEnd);
        return position + (baseEnd - runStart);
    }
};

Lines slice(const Lines& lines, std::size_t from, std::size_t to)
{
    return Lines(lines.begin() + std::ptrdiff_t(from), lines.begin() + std::ptrdiff_t(to));
}

MergeHunkKind classify(const Lines& base, const Lines& local, const Lines& remote)
{
    if (local == remote && local == base)
        return MergeHunkKind::Unchanged;
    if (local == remote)
        return MergeHunkKind::BothSame;
    if (local == base)
        return MergeHunkKind::RemoteOnly;
    if (remote == base)
        return MergeHunkKind::LocalOnly;
    return MergeHunkKind::Conflict;
}

// How alike two lines are, from 0 to 1: the share of the longer one that their common start
// and end cover. A paragraph the writer edited keeps most of its words where they were.
double likeness(const QString& a, const QString& b)
{
    if (a == b)
        return 1.0;
    const qsizetype longest = std::max(a.size(), b.size());
    const qsizetype shortest = std::min(a.size(), b.size());
    qsizetype prefix = 0;
    while (prefix < shortest && a[prefix] == b[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shortest - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    return double(prefix + suffix) / double(longest);
}

// Where, among a side's lines of a conflicting run that has more lines than the base, the
// lines that stand for the base lines begin: where they are most alike, counting only lines
// that clearly are the same line edited; when nothing says so, at the start, so that the
// lines the side has beyond the base are taken as added at the end (an agent appends).
std::size_t editedLinesStart(const Lines& base, const Lines& side)
{
    constexpr double sameLineEdited = 0.5;
    std::size_t best = 0;
    double bestScore = -1.0;
    for (std::size_t offset = 0; offset + base.size() <= side.size(); ++offset) {
        double score = 0.0;
        for (std::size_t k = 0; k < base.size(); ++k) {
            const double alike = likeness(base[k], side[offset + k]);
            if (alike >= sameLineEdited)
                score += alike;
        }
        if (score > bestScore) {
            best = offset;
            bestScore = score;
        }
    }
    return best;
}

// A conflicting run whose lines on one side begin or end with lines that side added beside
// the lines both changed: those additions are no conflict, and go into runs of their own, so
// that they stay whichever side is kept for the lines both changed. Additions of both sides at
// the same end stand in the same place and stay in the conflict.
void pushConflict(MergeHunk run, std::vector<MergeHunk>& runs)
{
    const std::size_t count = run.base.size();
    struct Cut
    {
        std::size_t head = 0;
        std::size_t tail = 0;
    };
    const auto cut = [&run, count](const Lines& side) {
        if (count == 0 || side.size() <= count)
            return Cut{};
        const std::size_t start = editedLinesStart(run.base, side);
        return Cut{start, side.size() - count - start};
    };
    Cut local = cut(run.local);
    Cut remote = cut(run.remote);
    if (local.head > 0 && remote.head > 0)
        local.head = remote.head = 0;
    if (local.tail > 0 && remote.tail > 0)
        local.tail = remote.tail = 0;
    if (local.head + local.tail + remote.head + remote.tail == 0) {
        runs.push_back(std::move(run));
        return;
    }
    MergeHunk core;
    core.base = run.base;
    core.local = slice(run.local, local.head, run.local.size() - local.tail);
    core.remote = slice(run.remote, remote.head, run.remote.size() - remote.tail);
    core.kind = classify(core.base, core.local, core.remote);
    if (core.kind == MergeHunkKind::Unchanged) {
        runs.push_back(std::move(run));
        return;
    }
    const auto added = [&runs](const Lines& lines, bool local) {
        if (lines.empty())
            return;
        if (local)
            runs.push_back({MergeHunkKind::LocalOnly, {}, lines, {}});
        else
            runs.push_back({MergeHunkKind::RemoteOnly, {}, {}, lines});
    };
    added(slice(run.local, 0, local.head), true);
    added(slice(run.remote, 0, remote.head), false);
    runs.push_back(std::move(core));
    added(slice(run.local, run.local.size() - local.tail, run.local.size()), true);
    added(slice(run.remote, run.remote.size() - remote.tail, run.remote.size()), false);
}

void appendAll(QStringList& out, const Lines& lines)
{
    for (const QString& line : lines)
        out.append(line);
}

// The lines every run but a conflict contributes to the merged text.
const Lines& settledLines(const MergeHunk& hunk)
{
    return hunk.kind == MergeHunkKind::RemoteOnly ? hunk.remote : hunk.local;
}

// The runs of the merge of the three texts, as lines. `edges` says whether the first and the
// last run are stretches both sides left alone (they grow by the lines around them).
std::vector<MergeHunk> mergeLines(const Lines& baseLines, const Lines& localLines,
                                  const Lines& remoteLines, const QString& base,
                                  const QString& local, const QString& remote,
                                  std::pair<bool, bool>* edges = nullptr)
{
    const std::size_t baseCount = baseLines.size();

    SideRegions localSide{changeRegions(base, local, baseCount, localLines.size())};
    SideRegions remoteSide{changeRegions(base, remote, baseCount, remoteLines.size())};

    std::vector<MergeHunk> runs;
    // Whether the last run holds lines left alone by both sides; only such a run grows. A run
    // of changes that came out equal everywhere stands on its own.
    bool lastIsCommonStretch = false;
    bool firstIsCommonStretch = false;
    std::size_t pb = 0;
    std::size_t pl = 0;
    std::size_t pr = 0;
    while (pb < baseCount || !localSide.usedUp() || !remoteSide.usedUp()) {
        const std::size_t next =
            std::min(localSide.nextStart(baseCount), remoteSide.nextStart(baseCount));
        if (next > pb) {
            const std::size_t count = next - pb;
            if (!lastIsCommonStretch) {
                firstIsCommonStretch = firstIsCommonStretch || runs.empty();
                runs.push_back({MergeHunkKind::Unchanged, {}, {}, {}});
                lastIsCommonStretch = true;
            }
            MergeHunk& run = runs.back();
            for (std::size_t k = pb; k < next; ++k) {
                run.base.push_back(baseLines[k]);
                run.local.push_back(baseLines[k]);
                run.remote.push_back(baseLines[k]);
            }
            pb += count;
            pl += count;
            pr += count;
            continue;
        }

        localSide.lastTaken = nullptr;
        remoteSide.lastTaken = nullptr;
        std::size_t baseEnd = pb;
        const auto startsHere = [pb](std::size_t start, std::size_t) { return start == pb; };
        const auto startsInside = [](std::size_t start, std::size_t end) { return start < end; };
        localSide.takeWhile(baseEnd, startsHere);
        remoteSide.takeWhile(baseEnd, startsHere);
        for (;;) {
            const bool tookLocal = localSide.takeWhile(baseEnd, startsInside);
            const bool tookRemote = remoteSide.takeWhile(baseEnd, startsInside);
            if (!tookLocal && !tookRemote)
                break;
        }
        const std::size_t localEnd = localSide.runEnd(pl, pb, baseEnd);
        const std::size_t remoteEnd = remoteSide.runEnd(pr, pb, baseEnd);

        MergeHunk run;
        run.base = slice(baseLines, pb, baseEnd);
        run.local = slice(localLines, pl, localEnd);
        run.remote = slice(remoteLines, pr, remoteEnd);
        run.kind = classify(run.base, run.local, run.remote);
        if (!run.base.empty() || !run.local.empty() || !run.remote.empty()) {
            if (run.kind == MergeHunkKind::Conflict)
                pushConflict(std::move(run), runs);
            else
                runs.push_back(std::move(run));
            lastIsCommonStretch = false;
        }
        pb = baseEnd;
        pl = localEnd;
        pr = remoteEnd;
    }
    if (edges)
        *edges = {firstIsCommonStretch, lastIsCommonStretch};
    return runs;
}

// The lines all three texts share at their start and end stand apart from everything the
// sides changed: the merge of the lines between, with those around it, is the merge of the
// whole. It is not where a side's common start with the base reaches into the shared end (a
// repeated line could then be matched on either side of what was added), nor where a side
// has no line between (its text could not say so): nothing then.
std::optional<std::vector<MergeHunk>> mergeBetweenSharedEdges(const Lines& baseLines,
                                                              const Lines& localLines,
                                                              const Lines& remoteLines)
{
    const std::size_t shortest =
        std::min({baseLines.size(), localLines.size(), remoteLines.size()});
    std::size_t ahead = 0;
    while (ahead < shortest && baseLines[ahead] == localLines[ahead]
           && baseLines[ahead] == remoteLines[ahead])
        ++ahead;
    std::size_t behind = 0;
    const auto fromEnd = [](const Lines& lines, std::size_t i) -> const QString& {
        return lines[lines.size() - 1 - i];
    };
    while (behind < shortest - ahead && fromEnd(baseLines, behind) == fromEnd(localLines, behind)
           && fromEnd(baseLines, behind) == fromEnd(remoteLines, behind))
        ++behind;
    // Only worth it where it leaves much out.
    if (ahead + behind < 64)
        return std::nullopt;
    for (const Lines* side : {&localLines, &remoteLines}) {
        std::size_t common = ahead;
        const std::size_t both = std::min(baseLines.size(), side->size());
        while (common < both && baseLines[common] == (*side)[common])
            ++common;
        if (common > both - behind)
            return std::nullopt;
        if (side->size() == ahead + behind)
            return std::nullopt;
    }
    if (baseLines.size() == ahead + behind)
        return std::nullopt;
    const auto middle = [ahead, behind](const Lines& lines) {
        return slice(lines, ahead, lines.size() - behind);
    };
    const auto joined = [](const Lines& lines) {
        QString text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\n');
            text += lines[i];
        }
        return text;
    };
    const Lines base = middle(baseLines);
    const Lines local = middle(localLines);
    const Lines remote = middle(remoteLines);
    std::pair<bool, bool> edges;
    std::vector<MergeHunk> runs =
        mergeLines(base, local, remote, joined(base), joined(local), joined(remote), &edges);
    const auto shared = [&baseLines](std::size_t from, std::size_t to, MergeHunk& run,
                                     bool atStart) {
        for (Lines* lines : {&run.base, &run.local, &run.remote})
            lines->insert(atStart ? lines->begin() : lines->end(),
                          baseLines.begin() + std::ptrdiff_t(from),
                          baseLines.begin() + std::ptrdiff_t(to));
    };
    if (ahead > 0) {
        if (!edges.first)
            runs.insert(runs.begin(), MergeHunk{MergeHunkKind::Unchanged, {}, {}, {}});
        shared(0, ahead, runs.front(), true);
    }
    if (behind > 0) {
        if (!edges.second)
            runs.push_back({MergeHunkKind::Unchanged, {}, {}, {}});
        shared(baseLines.size() - behind, baseLines.size(), runs.back(), false);
    }
    return runs;
}

} // namespace

std::vector<MergeHunk> mergeThreeWay(const QString& base, const QString& local,
                                     const QString& remote)
{
    const Lines baseLines = splitLines(base);
    const Lines localLines = splitLines(local);
    const Lines remoteLines = splitLines(remote);
    // A long text changed in a few places is compared there alone.
    if (auto runs = mergeBetweenSharedEdges(baseLines, localLines, remoteLines))
        return std::move(*runs);
    return mergeLines(baseLines, localLines, remoteLines, base, local, remote);
}


bool mergeHasConflicts(const std::vector<MergeHunk>& merge)
{
    return std::any_of(merge.begin(), merge.end(), [](const MergeHunk& hunk) {
        return hunk.kind == MergeHunkKind::Conflict;
    });
}

QString renderMergeWithMarkers(const std::vector<MergeHunk>& merge, const QString& localLabel,
                               const QString& remoteLabel)
{
    QStringList out;
    for (const MergeHunk& hunk : merge) {
        if (hunk.kind != MergeHunkKind::Conflict) {
            appendAll(out, settledLines(hunk));
            continue;
        }
        out.append(QStringLiteral("<<<<<<< ") + localLabel);
        appendAll(out, hunk.local);
        out.append(QStringLiteral("======="));
        appendAll(out, hunk.remote);
        out.append(QStringLiteral(">>>>>>> ") + remoteLabel);
    }
    return out.join(QLatin1Char('\n'));
}

QString resolveMerge(const std::vector<MergeHunk>& merge, bool preferLocal)
{
    QStringList out;
    for (const MergeHunk& hunk : merge) {
        if (hunk.kind == MergeHunkKind::Conflict)
            appendAll(out, preferLocal ? hunk.local : hunk.remote);
        else
            appendAll(out, settledLines(hunk));
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace ks::app
