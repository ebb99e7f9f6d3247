#include "app/storage/linediff.h"

#include <QHash>
#include <QStringList>

#include <cstddef>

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

// The middle of the diff: old lines a[aFrom .. aFrom+nx), new lines b[bFrom .. bFrom+ny).
void diffMiddle(std::vector<DiffLine>& out, const QStringList& a, qsizetype aFrom, qsizetype nx,
                const QStringList& b, qsizetype bFrom, qsizetype ny)
{
    if (nx != 0 && ny > kMaxTableCells / nx) {
        appendLines(out, DiffLine::Removed, a, aFrom, aFrom + nx);
        appendLines(out, DiffLine::Added, b, bFrom, bFrom + ny);
        return;
    }

    LineCodes codes;
    std::vector<int> x(static_cast<std::size_t>(nx));
    std::vector<int> y(static_cast<std::size_t>(ny));
    for (qsizetype i = 0; i < nx; ++i)
        x[std::size_t(i)] = codes.code(a[aFrom + i]);
    for (qsizetype j = 0; j < ny; ++j)
        y[std::size_t(j)] = codes.code(b[bFrom + j]);

    // table[i][j]: the length of the longest common subsequence of x[i..] and y[j..].
    const std::size_t columns = std::size_t(ny) + 1;
    std::vector<int> table((std::size_t(nx) + 1) * columns, 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int& {
        return table[std::size_t(i) * columns + std::size_t(j)];
    };
    for (qsizetype i = nx - 1; i >= 0; --i) {
        for (qsizetype j = ny - 1; j >= 0; --j) {
            if (x[std::size_t(i)] == y[std::size_t(j)])
                at(i, j) = at(i + 1, j + 1) + 1;
            else
                at(i, j) = std::max(at(i + 1, j), at(i, j + 1));
        }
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
        } else if (at(i + 1, j) < at(i, j + 1)) {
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
