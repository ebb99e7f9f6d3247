#include "app/text/stylerecheck.h"

#include <QHash>

#include <algorithm>

namespace ks::app {

namespace {

bool endsSentence(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

// What may stand after a sentence's closing mark at the end of a paragraph.
bool closesParagraph(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'"' || c == u'\'' || c == u')' || c == u']'
        || c == QChar(0x2019) || c == QChar(0x201d) || c == QChar(0x00bb)
        || c == QChar(0x203a);
}

} // namespace

// Why a cut there changes no finding: the sentences are runs of anything but closing marks
// followed by the marks, so one ends at every place where a mark is followed by anything
// else; every other rule finds letters and white space alone, and looks one character beyond
// what it finds only to see that no letter stands there, which a mark and the text's end
// both say.
std::vector<StyleRecheck::Piece> StyleRecheck::piecesOf(QStringView text)
{
    std::vector<Piece> pieces;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1)) {
        qsizetype cut = at;
        while (cut > start && closesParagraph(text[cut - 1]))
            --cut;
        if (cut == start || !endsSentence(text[cut - 1]))
            continue;
        pieces.push_back({start, cut - start, 0});
        start = cut;
    }
    pieces.push_back({start, text.size() - start, 0});
    return pieces;
}

void StyleRecheck::clear()
{
    text_.clear();
    checked_ = false;
    pieces_.clear();
    issues_.clear();
}

StyleRecheckChange StyleRecheck::check(const QString& text)
{
    std::vector<Piece> pieces = piecesOf(text);
    const QStringView now(text);
    const QStringView was(text_);
    const auto nowText = [&](const Piece& piece) { return now.sliced(piece.start, piece.length); };
    const auto wasText = [&](const Piece& piece) { return was.sliced(piece.start, piece.length); };
    StyleRecheckChange change;
    change.whole = !checked_;
    // The piece checked before that each piece is, in order: a piece typed in, one an agent
    // appended, and all the others found again between them.
    std::vector<std::ptrdiff_t> sameAs(pieces.size(), -1);
    if (checked_) {
        QHash<QStringView, std::vector<std::size_t>> wasAt;
        QHash<QStringView, std::vector<std::size_t>> nowAt;
        for (std::size_t j = 0; j < pieces_.size(); ++j)
            wasAt[wasText(pieces_[j])].push_back(j);
        for (std::size_t i = 0; i < pieces.size(); ++i)
            nowAt[nowText(pieces[i])].push_back(i);
        // Where the text stands again at or after `from`, if it does.
        const auto nextAt = [](const QHash<QStringView, std::vector<std::size_t>>& at,
                               QStringView piece, std::size_t from) -> std::ptrdiff_t {
            const auto found = at.constFind(piece);
            if (found == at.cend())
                return -1;
            const auto next = std::lower_bound(found->begin(), found->end(), from);
            return next == found->end() ? -1 : std::ptrdiff_t(*next);
        };
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < pieces.size() && j < pieces_.size()) {
            if (nowText(pieces[i]) == wasText(pieces_[j])) {
                sameAs[i++] = std::ptrdiff_t(j++);
                continue;
            }
            // Pieces went, or came, whichever skips fewer; or the one piece changed.
            const std::ptrdiff_t wasLater = nextAt(wasAt, nowText(pieces[i]), j);
            const std::ptrdiff_t nowLater = nextAt(nowAt, wasText(pieces_[j]), i);
            if (wasLater >= 0
                && (nowLater < 0 || wasLater - std::ptrdiff_t(j) <= nowLater - std::ptrdiff_t(i)))
                j = std::size_t(wasLater);
            else if (nowLater >= 0)
                i = std::size_t(nowLater);
            else {
                ++i;
                ++j;
            }
        }
        // The stretches between the pieces found again.
        qsizetype wasEnd = 0;
        qsizetype nowEnd = 0;
        const auto stretchTo = [&](qsizetype wasTo, qsizetype nowTo) {
            if (wasEnd < wasTo || nowEnd < nowTo)
                change.stretches.push_back({wasEnd, wasTo, nowEnd, nowTo});
        };
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (sameAs[k] < 0)
                continue;
            const Piece& old = pieces_[std::size_t(sameAs[k])];
            stretchTo(old.start, pieces[k].start);
            wasEnd = old.start + old.length;
            nowEnd = pieces[k].start + pieces[k].length;
        }
        stretchTo(text_.size(), text.size());
    }
    // The findings piece by piece: those of a piece found again, moved with it; those of each
    // run of other pieces, checked together.
    std::vector<StyleIssue> issues;
    issues.reserve(issues_.size() + 16);
    for (std::size_t i = 0; i < pieces.size();) {
        pieces[i].firstIssue = issues.size();
        if (sameAs[i] >= 0) {
            const Piece& old = pieces_[std::size_t(sameAs[i])];
            const qsizetype moved = pieces[i].start - old.start;
            for (std::size_t k = old.firstIssue; k < old.firstIssue + old.issues; ++k) {
                issues.push_back(issues_[k]);
                issues.back().start += moved;
            }
            pieces[i].issues = old.issues;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < pieces.size() && sameAs[end] < 0)
            ++end;
        const qsizetype from = pieces[i].start;
        const qsizetype to = pieces[end - 1].start + pieces[end - 1].length;
        std::size_t at = i;
        for (StyleIssue& issue : checkStyle(rules_, now.sliced(from, to - from))) {
            issue.start += from;
            while (issue.start >= pieces[at].start + pieces[at].length)
                pieces[++at].firstIssue = issues.size();
            ++pieces[at].issues;
            issues.push_back(std::move(issue));
        }
        for (std::size_t k = at + 1; k < end; ++k)
            pieces[k].firstIssue = issues.size();
        i = end;
    }
    issues_ = std::move(issues);
    pieces_ = std::move(pieces);
    text_ = text;
    checked_ = true;
    return change;
}

} // namespace ks::app
