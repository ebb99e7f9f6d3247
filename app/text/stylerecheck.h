#pragma once
// The style findings of a text kept piece by piece, so that a long text changed in one place
// (a word typed, a paragraph appended) is checked again only around that place, with the
// findings a check of the whole text gives.

#include "app/text/stylechecker.h"

#include <QString>

#include <vector>

namespace ks::app {

// Where the findings of the last check differ from those of the check before, stretch by
// stretch in order: the text [oldFrom, oldTo) of the text checked before stands as
// [newFrom, newTo) in the new text, and the findings that start outside every stretch stayed
// as they were, moved as the stretches before them moved the text. `whole` when everything
// was checked anew.
struct StyleRecheckChange
{
    struct Stretch
    {
        qsizetype oldFrom = 0;
        qsizetype oldTo = 0;
        qsizetype newFrom = 0;
        qsizetype newTo = 0;
    };
    bool whole = true;
    std::vector<Stretch> stretches;
};

// The text is cut into pieces only where no rule's finding can reach across: after a
// sentence's closing mark that ends a paragraph (closing quotes and brackets aside), since no
// finding holds such a mark except at a sentence's end, and a sentence ends there. A piece
// whose text is found again, where it stood or elsewhere, keeps its findings; the pieces
// between are checked, each run of them together.
class StyleRecheck
{
public:
    // The rules are not owned and must outlive this; they are never changed meanwhile.
    explicit StyleRecheck(const StyleRuleList& rules) : rules_(rules) {}

    // The findings of `text`, those checkStyle(rules, text) gives, in the same order.
    StyleRecheckChange check(const QString& text);
    // Forgets the text checked last: the next check checks the whole text.
    void clear();

    // The findings of the text checked last.
    const std::vector<StyleIssue>& issues() const { return issues_; }
    // The text checked last, and whether one was.
    const QString& text() const { return text_; }
    bool hasChecked() const { return checked_; }

private:
    struct Piece
    {
        qsizetype start = 0;
        qsizetype length = 0;
        // How many findings start in it, and where the first is among all.
        std::size_t issues = 0;
        std::size_t firstIssue = 0;
    };
    static std::vector<Piece> piecesOf(QStringView text);

    const StyleRuleList& rules_;
    QString text_;
    bool checked_ = false;
    std::vector<Piece> pieces_;
    std::vector<StyleIssue> issues_;
};

} // namespace ks::app
