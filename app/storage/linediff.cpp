#include "app/storage/linediff.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>

namespace ks::app {

namespace {

// Beyond this many cells the table would take more than about 64 MB.
constexpr qsizetype kMaxTableCells = 16'000'000;

// Lines are compared many times in the table; comparing small integers that stand for the
// distinct lines is much cheaper than comparing the strings themselves.
class LineCodes
{
public:
    int code(const QString& line)
    {
        auto it = codes_.constFind(line);
        if (it == codes_.cend())
            it = codes_.insert(line, int(codes_.size()));
        return it.value();
    }

private:
    QHash<QString, int> codes_;
};

void appendLines(std::vector<DiffLine>& out, int kind, const QStringList& lines, qsizetype from,
                 qsizetype to)
{
    for (qsizetype k = from; k < to; ++k)
        out.push_back({kind, lines[k]});
}

// The lengths of the longest common subsequences of x[i..] and y[j..], kept for every (i, j)
// (`band` < 0) or only for the diagonals within `band` of the one ending at (nx, ny); a cell
// outside those reads as 0. A banded length never exceeds the true one, and equals it for
// every cell from which a longest common subsequence stays within the band.
class SuffixTable
{
public:
    SuffixTable(const std::vector<int>& x, const std::vector<int>& y, qsizetype band)
        : nx_(qsizetype(x.size())), ny_(qsizetype(y.size())), band_(band)
    {
        width_ = band_ < 0 ? ny_ + 1 : 2 * band_ + 1;
        cells_.assign(std::size_t(nx_ + 1) * std::size_t(width_), 0);
        for (qsizetype i = nx_ - 1; i >= 0; --i) {
            const qsizetype from = band_ < 0 ? 0 : std::max<qsizetype>(0, i + end() - band_);
            const qsizetype to = band_ < 0 ? ny_ - 1 : std::min(ny_ - 1, i + end() + band_);
            for (qsizetype j = to; j >= from; --j) {
                cells_[index(i, j)] = x[std::size_t(i)] == y[std::size_t(j)]
                                          ? at(i + 1, j + 1) + 1
                                          : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
    }

    // The cells a table of that band takes.
    static qsizetype cellsFor(qsizetype nx, qsizetype ny, qsizetype band)
    {
        return (nx + 1) * (band < 0 ? ny + 1 : 2 * band + 1);
    }

    int at(qsizetype i, qsizetype j) const
    {
        if (i >= nx_ || j >= ny_)
            return 0;
        if (band_ >= 0 && std::abs(j - i - end()) > band_)
            return 0;
        return cells_[index(i, j)];
    }

private:
    // The diagonal (j - i) that ends at (nx, ny).
    qsizetype end() const { return ny_ - nx_; }
    std::size_t index(qsizetype i, qsizetype j) const
    {
        const qsizetype column = band_ < 0 ? j : j - i - end() + band_;
        return std::size_t(i) * std::size_t(width_) + std::size_t(column);
    }

    qsizetype nx_;
    qsizetype ny_;
    qsizetype band_;
    qsizetype width_ = 0;
    std::vector<int> cells_;
};

// The table that answers exactly along the walk below: only the diagonals the walk and its
// neighbours can reach, so that two texts that differ in a few lines cost their length rather
// than its square. Every cell on the walk lies on a longest common subsequence, so its lines
// added and removed from there on are at most those of the whole middle (d), and those of the
// cells beside it at most d + 1; a path with that many never strays further than that from
// the last diagonal. A band of at least d + 1 is therefore exact wherever the walk looks; the
// banded length at the start bounds d from above, so a second try at most settles it.
// Nothing when the table would exceed the limit.
std::optional<SuffixTable> suffixTable(const std::vector<int>& x, const std::vector<int>& y)
{
    const qsizetype nx = qsizetype(x.size());
    const qsizetype ny = qsizetype(y.size());
    // Fewer lines than this apart, the band is not worth its bookkeeping.
    constexpr qsizetype firstBand = 16;
    qsizetype band = std::abs(nx - ny) + firstBand;
    for (;;) {
        if (band >= std::max(nx, ny)
            || SuffixTable::cellsFor(nx, ny, band) >= SuffixTable::cellsFor(nx, ny, -1)) {
            if (nx != 0 && ny > kMaxTableCells / nx)
                return std::nullopt;
            return SuffixTable(x, y, -1);
        }
        if (SuffixTable::cellsFor(nx, ny, band) > kMaxTableCells)
            return std::nullopt;
        SuffixTable table(x, y, band);
        const qsizetype changed = nx + ny - 2 * qsizetype(table.at(0, 0));
        if (changed + 1 <= band)
            return table;
        band = changed + 1;
    }
}

// The middle of the diff: old lines a[aFrom .. aFrom+nx), new lines b[bFrom .. bFrom+ny).
void diffMiddle(std::vector<DiffLine>& out, const QStringList& a, qsizetype aFrom, qsizetype nx,
                const QStringList& b, qsizetype bFrom, qsizetype ny)
{
    LineCodes codes;
    std::vector<int> x(static_cast<std::size_t>(nx));
    std::vector<int> y(static_cast<std::size_t>(ny));
    for (qsizetype i = 0; i < nx; ++i)
        x[std::size_t(i)] = codes.code(a[aFrom + i]);
    for (qsizetype j = 0; j < ny; ++j)
        y[std::size_t(j)] = codes.code(b[bFrom + j]);

    const std::optional<SuffixTable> table = suffixTable(x, y);
    if (!table) {
        appendLines(out, DiffLine::Removed, a, aFrom, aFrom + nx);
        appendLines(out, DiffLine::Added, b, bFrom, bFrom + ny);
        return;
    }
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < nx) {
        if (j == ny) {
            appendLines(out, DiffLine::Removed, a, aFrom + i, aFrom + nx);
            return;
        }
        if (x[std::size_t(i)] == y[std::size_t(j)]) {
            out.push_back({DiffLine::Unchanged, a[aFrom + i]});
            ++i;
            ++j;
        } else if (table->at(i + 1, j) < table->at(i, j + 1)) {
            out.push_back({DiffLine::Added, b[bFrom + j]});
            ++j;
        } else {
            // On a tie the old form goes first, so an edited line reads removed, then added.
            out.push_back({DiffLine::Removed, a[aFrom + i]});
            ++i;
        }
    }
    appendLines(out, DiffLine::Added, b, bFrom + j, bFrom + ny);
}

} // namespace

std::vector<DiffLine> diffLines(const QString& oldText, const QString& newText)
{
    const QStringList a = oldText.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    const QStringList b = newText.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    const qsizetype n = a.size();
    const qsizetype m = b.size();

    std::vector<DiffLine> out;
    out.reserve(std::size_t(std::max(n, m)));

    qsizetype p = 0;
    while (p < n && p < m && a[p] == b[p]) {
        out.push_back({DiffLine::Unchanged, a[p]});
        ++p;
    }
    // The suffix stops at the prefix so that no line is counted twice.
    qsizetype s = 0;
    while (s < n - p && s < m - p && a[n - 1 - s] == b[m - 1 - s])
        ++s;

    diffMiddle(out, a, p, n - p - s, b, p, m - p - s);
    appendLines(out, DiffLine::Unchanged, a, n - s, n);
    return out;
}

DiffStats diffStats(const std::vector<DiffLine>& lines)
{
    DiffStats stats;
    for (const DiffLine& line : lines) {
        switch (line.kind) {
        case DiffLine::Added:
            ++stats.added;
            break;
        case DiffLine::Removed:
            ++stats.removed;
            break;
        case DiffLine::Unchanged:
            ++stats.unchanged;
            break;
        default:
            break;
        }
    }
    return stats;
}

} // namespace ks::app
