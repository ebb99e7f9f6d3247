/*
 * Distributes screenplay elements over pages by counting lines. paginateScreenplay walks the
 * elements in order, leaves out sections and synopses, turns page breaks into pageBreak calls and
 * gives the rest to a Paginator, which fills one page at a time and closes it when the next
 * element would not fit. noteCue must be called before the speeches under a cue are placed, since
 * a speech that runs over repeats that cue on the new page. finish comes last because it moves the
 * pages out.
 */
#include "app/formats/screenplaylayout.h"

#include "core/saturating.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace ks::app {
namespace {

using Type = ScreenplayElementType;

constexpr int defaultLinesPerPage = 55;

qint64 wrapWidth(Type type)
{
    switch (type) {
    case Type::Character:
    case Type::Dialogue:
        return 35;
    case Type::Parenthetical:
        return 25;
    default:
        return 60;
    }
}

// Counted in 64 bits: an absurdly long text must not wrap the page arithmetic round.
qint64 elementLines(const ScreenplayElement& element)
{
    if (element.type == Type::PageBreak)
        return 0;
    const qint64 width = wrapWidth(element.type);
    qint64 lines = 0;
    for (const QStringView part : QStringView(element.text).split(u'\n')) {
        // Rounds up: 35 characters of dialogue give 69 / 35 = 1 line, 36 give 70 / 35 = 2. An
        // empty line counts as one. Only the length matters, not where words break.
        const qint64 wrapped = std::max<qint64>(1, (part.size() + width - 1) / width);
        lines = core::saturatingAdd<qint64>(lines, wrapped);
    }
    return std::max<qint64>(1, lines);
}

bool isSpeech(Type type)
{
    return type == Type::Dialogue || type == Type::Parenthetical;
}

bool isOutline(Type type)
{
    return type == Type::Section || type == Type::Synopsis;
}

ScreenplayElement inserted(Type type, QString text)
{
    return ScreenplayElement{type, std::move(text), false, 1};
}

class Paginator
{
public:
    explicit Paginator(int linesPerPage)
        : perPage_(linesPerPage > 0 ? linesPerPage : defaultLinesPerPage)
    {
    }

    // Breaks in a row or at the very start add no empty page. Forgetting the cue keeps speech
    // after the break from being marked as continued.
    void pageBreak()
    {
        if (!current_.elements.empty())
            startNewPage();
        lastCue_.clear();
    }

    void noteCue(const QString& cue) { lastCue_ = cue; }

    void place(const ScreenplayElement& element, bool revised, bool nextIsDialogue)
    {
        const qint64 h = elementLines(element);
        const bool speech = isSpeech(element.type);
        const qint64 gap = !current_.elements.empty() && !speech ? 1 : 0;
        // A speech followed by more speech keeps one line free for "(MORE)". At 55 lines with 52
        // used, two lines of it fit (52 + 1 + 2 = 55) and three do not.
        const qint64 more = speech && nextIsDialogue ? 1 : 0;
        if (add(add(used_, gap), add(more, h)) > perPage_) {
            if (current_.elements.empty()) {
                // Taller than a page: it still starts here.
            } else if (!lastCue_.isEmpty() && speech) {
                if (current_.elements.back().type == Type::Character) {
                    // The cue would stand alone at the foot: it moves with its speech.
                    ScreenplayElement cue = current_.elements.back();
                    const bool cueRevised = current_.revised.back();
                    current_.elements.pop_back();
                    current_.revised.pop_back();
                    startNewPage();
                    put(cue, cueRevised);
                    used_ = add(used_, elementLines(cue));
                } else {
                    // Not counted in used_, as the page closes at once.
                    put(inserted(Type::Parenthetical, QStringLiteral("(MORE)")), false);
                    startNewPage();
                    // lastCue_ holds the script's own cue, so a speech running over three pages
                    // does not gather a second "(CONT'D)".
                    const ScreenplayElement continued =
                        inserted(Type::Character, lastCue_ + QStringLiteral(" (CONT'D)"));
                    put(continued, false);
                    used_ = add(used_, elementLines(continued));
                }
            } else {
                startNewPage();
            }
            put(element, revised);
            used_ = add(used_, h);
            return;
        }
        const bool keepsWithNext =
            element.type == Type::SceneHeading || element.type == Type::Character;
        if (!current_.elements.empty() && keepsWithNext
            && add(add(used_, gap), add(h, 1)) > perPage_)
            startNewPage();
        // Asked again after the possible page change: at the top of a page no blank line is
        // counted.
        const bool heldElements = !current_.elements.empty();
        put(element, revised);
        used_ = add(used_, heldElements ? add(h, gap) : h);
    }

    std::vector<ScreenplayPage> finish()
    {
        // A page break at the end leaves no blank page behind, yet an empty script still gets one
        // page.
        if (!current_.elements.empty() || pages_.empty())
            pages_.push_back(std::move(current_));
        return std::move(pages_);
    }

private:
    static qint64 add(qint64 a, qint64 b) { return core::saturatingAdd(a, b); }

    void put(const ScreenplayElement& element, bool revised)
    {
        current_.elements.push_back(element);
        current_.revised.push_back(revised);
    }

    void startNewPage()
    {
        pages_.push_back(current_);
        current_ = ScreenplayPage{};
        current_.number = std::int32_t(
            std::min<std::size_t>(pages_.size() + 1, std::numeric_limits<std::int32_t>::max()));
        used_ = 0;
    }

    qint64 perPage_;
    std::vector<ScreenplayPage> pages_;
    ScreenplayPage current_;
    qint64 used_ = 0;
    // Stays set through action lines, until another cue or a page break.
    QString lastCue_;
};

} // namespace

int screenplayElementLines(const ScreenplayElement& element)
{
    return int(std::min<qint64>(elementLines(element), std::numeric_limits<int>::max()));
}

std::vector<ScreenplayPage> paginateScreenplay(const std::vector<ScreenplayElement>& elements,
                                               int linesPerPage,
                                               const std::vector<bool>& revisionMarks)
{
    Paginator paginator(linesPerPage);
    // The index of the next laid-out element after each position, found from the back once.
    std::vector<std::size_t> nextLaidOut(elements.size(), elements.size());
    // Outline elements are skipped: for dialogue, synopsis, dialogue the first entry is 2, so the
    // synopsis does not cost the first speech its line for "(MORE)". The last position keeps
    // elements.size(), meaning none.
    for (std::size_t k = elements.size(); k-- > 1;)
        nextLaidOut[k - 1] = isOutline(elements[k].type) ? nextLaidOut[k] : k;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const ScreenplayElement& element = elements[k];
        if (isOutline(element.type))
            continue;
        if (element.type == Type::PageBreak) {
            paginator.pageBreak();
            continue;
        }
        if (element.type == Type::Character)
            paginator.noteCue(element.text);
        const bool revised = k < revisionMarks.size() && revisionMarks[k];
        const std::size_t next = nextLaidOut[k];
        const bool nextIsDialogue = next < elements.size() && isSpeech(elements[next].type);
        paginator.place(element, revised, nextIsDialogue);
    }
    return paginator.finish();
}

int screenplayPageCount(const std::vector<ScreenplayElement>& elements)
{
    const std::size_t pages = paginateScreenplay(elements, defaultLinesPerPage, {}).size();
    return int(std::min<std::size_t>(pages, std::numeric_limits<int>::max()));
}

} // namespace ks::app
