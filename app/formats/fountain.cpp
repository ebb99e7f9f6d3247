/*
 * Turns Fountain screenplay text into a flat list of typed elements and back. Text is split into
 * lines and cleared of boneyard and notes; the parser then skips the title page, tries the
 * single-line elements, then a cue with its speech, and takes the rest as Action. Writing uses the
 * same line tests and adds a forcing mark where plain text would be read as another type, so
 * changing one of those tests alters reading and writing together. Tidying, the Tab cycle and
 * revision marking are built on these elements.
 */
#include "app/formats/fountain.h"

#include <QChar>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>

namespace ks::app {
namespace {

using Type = ScreenplayElementType;

// Scripts saved on Windows end their lines with CR LF and some editors put a byte-order mark
// in front; neither may end up inside an element's text or hide a scene heading.
QStringList scriptLines(const QString& text)
{
    QStringView view(text);
    if (view.startsWith(QChar(0xFEFF)))
        view = view.mid(1);
    QStringList lines;
    for (const QStringView part : view.split(u'\n')) {
        if (part.endsWith(u'\r'))
            lines.append(part.chopped(1).toString());
        else
            lines.append(part.toString());
    }
    return lines;
}

// The script without its boneyard ("/* ... */", text the writer cut but kept) and notes
// ("[[ ... ]]", which may run over several lines but not over an empty one): neither is
// part of the script. A line that held nothing else goes too, so that it splits no block;
// a boneyard or note that runs over lines joins the text before and after it. An unclosed
// boneyard or note is text.
QStringList withoutBoneyardAndNotes(const QStringList& lines)
{
    const QString text = lines.join(u'\n');
    if (!text.contains(QStringLiteral("/*")) && !text.contains(QStringLiteral("[[")))
        return lines;
    QStringList out;
    QString line;
    bool cut = false;
    const auto endLine = [&] {
        if (!cut || !line.trimmed().isEmpty())
            out.append(line);
        line.clear();
        cut = false;
    };
    // The next closing marks and empty line at or after a position, found once and reused
    // while they still lie ahead, so that many unclosed openings cost no repeated searches.
    const auto nextAt = [&text](qsizetype& cached, const QString& what, qsizetype from) {
        // A negative value means there is no later match, which stays true as i moves forward, so
        // the search is not repeated.
        if (cached >= 0 && cached < from)
            cached = text.indexOf(what, from);
        return cached;
    };
    const QString boneyardEnd = QStringLiteral("*/");
    const QString noteEnd = QStringLiteral("]]");
    const QString emptyLine = QStringLiteral("\n\n");
    qsizetype nextBoneyardEnd = text.indexOf(boneyardEnd);
    qsizetype nextNoteEnd = text.indexOf(noteEnd);
    qsizetype nextEmptyLine = text.indexOf(emptyLine);
    for (qsizetype i = 0; i < text.size();) {
        if (QStringView(text).mid(i).startsWith(u"/*")) {
            const qsizetype end = nextAt(nextBoneyardEnd, boneyardEnd, i + 2);
            if (end >= 0) {
                i = end + 2;
                cut = true;
                continue;
            }
        } else if (QStringView(text).mid(i).startsWith(u"[[")) {
            const qsizetype end = nextAt(nextNoteEnd, noteEnd, i + 2);
            const qsizetype empty = nextAt(nextEmptyLine, emptyLine, i + 2);
            // The note is cut when its end comes before the next empty line; otherwise its
            // brackets are copied as text below.
            if (end >= 0 && (empty < 0 || empty > end)) {
                i = end + 2;
                cut = true;
                continue;
            }
        }
        if (text.at(i) == u'\n')
            endLine();
        else
            line += text.at(i);
        ++i;
    }
    endLine();
    return out;
}

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

// Works on code points, so a letter stored as a surrogate pair is tested whole. Digits and
// punctuation are ignored but at least one letter is needed: "BOB (V.O.)" passes, "1984" and
// "McCLANE" do not.
bool isAllCaps(const QString& text)
{
    bool letter = false;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLower(c))
            return false;
        if (QChar::isLetter(c))
            letter = true;
    }
    return letter;
}

// The prefix has to be followed by a dot or white space, so "int. bar" is a heading and "INTO THE
// BAR" is not.
bool isSceneHeadingLine(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(INT|EXT|EST|INT\.?/EXT|I/E)[.\s])"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

bool isTransitionLine(const QString& text)
{
    return text == text.toUpper() && text.endsWith(QStringLiteral("TO:"));
}

bool isPageBreakLine(const QString& text)
{
    return text.size() >= 3 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
               return c == u'=';
           });
}

// An Action written plainly would be read back as another element when its first line looks
// like a heading, transition or mark, or when an all-capitals first line has text under it
// (a cue with its speech).
bool needsForcedAction(const QString& text)
{
    const qsizetype end = text.indexOf(u'\n');
    const QString first = (end < 0 ? text : text.left(end)).trimmed();
    if (first.isEmpty())
        return false;
    static const QString forcing = QStringLiteral(".>#=@!");
    if (isSceneHeadingLine(first) || isTransitionLine(first) || forcing.contains(first.front()))
        return true;
    if (!isAllCaps(first))
        return false;
    // writeFountain puts a blank line after an Action, so a lone "BANG" has no speech under it and
    // readDialogue turns it down.
    if (end < 0)
        return false;
    const QStringList rest = text.mid(end + 1).split(u'\n');
    return std::any_of(rest.cbegin(), rest.cend(), [](const QString& line) {
        return !isBlank(line);
    });
}

// The index of the blank line that ends the title page, or 0 when there is none.
qsizetype titlePageEnd(const QStringList& lines)
{
    // Blank lines in front are passed over, and the first line with text must open with a known
    // key. A title page therefore ends at index 1 or later, which leaves 0 free to mean none.
    qsizetype i = 0;
    while (i < lines.size() && isBlank(lines.at(i)))
        ++i;
    if (i == lines.size())
        return 0;
    const QString first = lines.at(i).trimmed();
    const qsizetype colon = first.indexOf(u':');
    if (colon < 0 || !isTitlePageKey(first.left(colon)))
        return 0;
    for (++i; i < lines.size(); ++i) {
        if (isBlank(lines.at(i)))
            return i;
    }
    return 0;
}

ScreenplayElement element(Type type, QString text, bool dual = false, int level = 1)
{
    return ScreenplayElement{type, std::move(text), dual, level};
}

// The element of a line that stands alone (page break, section, synopsis, centred text,
// transition, scene heading), if it is one.
std::optional<ScreenplayElement> singleLineElement(const QString& t)
{
    // A forced Action is turned down first; "!CUT TO:" would otherwise pass as a transition below.
    if (t.startsWith(u'!'))
        return std::nullopt;
    // Tested before the synopsis, which also starts with "=": "===" is a page break, "= Bob
    // leaves" a synopsis.
    if (isPageBreakLine(t))
        return element(Type::PageBreak, QString());
    if (t.startsWith(u'#')) {
        qsizetype marks = 0;
        while (marks < t.size() && t.at(marks) == u'#')
            ++marks;
        const int level = int(std::min<qsizetype>(marks, std::numeric_limits<int>::max()));
        return element(Type::Section, t.mid(marks).trimmed(), false, level);
    }
    if (t.startsWith(u'='))
        return element(Type::Synopsis, t.mid(1).trimmed());
    // Has to come before the transition rule, which would take "> THE END <" and keep its "<".
    if (t.startsWith(u'>') && t.endsWith(u'<') && t.size() >= 2)
        return element(Type::Centered, t.mid(1, t.size() - 2).trimmed());
    if (t.startsWith(u'>'))
        return element(Type::Transition, t.mid(1).trimmed());
    // Two dots start an ellipsis, so "...and then" is not a heading, and neither is a lone dot.
    if (t.startsWith(u'.') && !t.startsWith(QStringLiteral("..")) && !isBlank(t.mid(1)))
        return element(Type::SceneHeading, t.mid(1).trimmed());
    if (isSceneHeadingLine(t))
        return element(Type::SceneHeading, t);
    if (isTransitionLine(t))
        return element(Type::Transition, t);
    return std::nullopt;
}

// A cue and its speech, up to the next blank line; returns the index after the block, or -1
// when the line at `start` does not open one.
qsizetype readDialogue(const QStringList& lines, qsizetype start,
                       std::vector<ScreenplayElement>& out)
{
    const QString t = lines.at(start).trimmed();
    if (t.startsWith(u'!'))
        return -1;
    const bool forced = t.startsWith(u'@');
    QString name = forced ? t.mid(1).trimmed() : t;
    // An unforced cue must be in capitals; "@McCLANE" gets through because of its mark, which the
    // name no longer holds.
    if (!forced && !isAllCaps(t))
        return -1;
    // A cue needs a line of speech right under it; capitals standing alone are left to readAction.
    // Nothing has been added to out yet, so -1 leaves it untouched.
    if (start + 1 >= lines.size() || isBlank(lines.at(start + 1)))
        return -1;
    bool dual = false;
    if (name.endsWith(u'^')) {
        dual = true;
        name.chop(1);
        name = name.trimmed();
    }
    out.push_back(element(Type::Character, name, dual));
    qsizetype i = start + 1;
    // The lines up to the blank one are speech whatever they look like: "INT. BAR" here is
    // Dialogue, as singleLineElement is not asked. They take over the cue's dual flag.
    for (; i < lines.size() && !isBlank(lines.at(i)); ++i) {
        const QString line = lines.at(i).trimmed();
        const bool parenthetical = line.startsWith(u'(') && line.endsWith(u')');
        out.push_back(element(parenthetical ? Type::Parenthetical : Type::Dialogue, line, dual));
    }
    return i;
}

// Takes the lines up to the next blank one as one Action. The line at start must not be blank, or
// block.front() would be called on an empty list.
qsizetype readAction(const QStringList& lines, qsizetype start,
                     std::vector<ScreenplayElement>& out)
{
    QStringList block;
    qsizetype i = start;
    for (; i < lines.size() && !isBlank(lines.at(i)); ++i)
        block.append(lines.at(i));
    const QString first = block.front().trimmed();
    if (first.startsWith(u'!'))
        block.front() = first.mid(1);
    out.push_back(element(Type::Action, block.join(u'\n')));
    return i;
}

// The first rule that fits wins, with Action as the catch-all. Every pass moves i forward, by one
// line or past a whole block, so the loop ends.
std::vector<ScreenplayElement> parseLines(const QStringList& lines)
{
    std::vector<ScreenplayElement> out;
    qsizetype i = titlePageEnd(lines);
    while (i < lines.size()) {
        if (isBlank(lines.at(i))) {
            ++i;
            continue;
        }
        if (auto single = singleLineElement(lines.at(i).trimmed())) {
            out.push_back(std::move(*single));
            ++i;
            continue;
        }
        const qsizetype afterDialogue = readDialogue(lines, i, out);
        i = afterDialogue >= 0 ? afterDialogue : readAction(lines, i, out);
    }
    return out;
}

// True when no blank line may be written between the two: a cue must have its speech directly
// under it to be read back.
bool continuesSpeech(const ScreenplayElement& element, const ScreenplayElement& previous)
{
    const bool speech =
        element.type == Type::Dialogue || element.type == Type::Parenthetical;
    const bool afterSpeech = previous.type == Type::Character
        || previous.type == Type::Dialogue || previous.type == Type::Parenthetical;
    return speech && afterSpeech;
}

} // namespace

bool isTitlePageKey(const QString& key)
{
    static const std::array<QString, 13> keys = {
        QStringLiteral("title"),   QStringLiteral("credit"),     QStringLiteral("author"),
        QStringLiteral("authors"), QStringLiteral("source"),     QStringLiteral("notes"),
        QStringLiteral("draft date"), QStringLiteral("date"),    QStringLiteral("contact"),
        QStringLiteral("copyright"),  QStringLiteral("revision"), QStringLiteral("watermark"),
        QStringLiteral("font"),
    };
    const QString wanted = key.trimmed().toLower();
    return std::find(keys.cbegin(), keys.cend(), wanted) != keys.cend();
}

// Line ends are settled first, because the search for an empty line inside a note looks for two
// line feeds in a row, which CR LF would hide.
std::vector<ScreenplayElement> parseFountain(const QString& text)
{
    return parseLines(withoutBoneyardAndNotes(scriptLines(text)));
}

// Without a title page end is 0 and the loop does not run. The first key was checked by
// titlePageEnd; later ones are taken as typed, known or not.
ScreenplayTitlePage parseFountainTitlePage(const QString& text)
{
    const QStringList lines = scriptLines(text);
    const qsizetype end = titlePageEnd(lines);
    ScreenplayTitlePage entries;
    for (qsizetype i = 0; i < end; ++i) {
        const QString& line = lines.at(i);
        if (isBlank(line))
            continue;
        const qsizetype colon = line.indexOf(u':');
        const bool indented = line.startsWith(u' ') || line.startsWith(u'\t');
        // A line that is indented or has no colon continues the value above, joined by a space:
        // "Title:", "    THE LAST", "    TRAIN" gives "THE LAST TRAIN".
        if (indented || colon < 0) {
            if (entries.empty())
                continue;
            QString& value = entries.back().second;
            if (!value.isEmpty())
                value += u' ';
            value += line.trimmed();
            continue;
        }
        entries.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return entries;
}

QString fountainLine(const ScreenplayElement& element)
{
    const QString& text = element.text;
    switch (element.type) {
    case Type::SceneHeading:
        return isSceneHeadingLine(text) ? text : QStringLiteral(".") + text;
    case Type::Action:
        return needsForcedAction(text) ? QStringLiteral("!") + text : text;
    case Type::Character: {
        QString line = isAllCaps(text) ? text : QStringLiteral("@") + text;
        if (element.dual)
            line += QStringLiteral(" ^");
        return line;
    }
    case Type::Dialogue:
    case Type::Parenthetical:
        return text;
    case Type::Transition:
        return isTransitionLine(text) ? text : QStringLiteral("> ") + text;
    case Type::Centered:
        return QStringLiteral("> ") + text + QStringLiteral(" <");
    case Type::Section:
        // A level below 1 still writes one mark; without it the line would not read back as a
        // section.
        return QString(std::max(1, element.level), u'#') + QStringLiteral(" ") + text;
    case Type::Synopsis:
        return QStringLiteral("= ") + text;
    case Type::PageBreak:
        return QStringLiteral("===");
    }
    return QString();
}

QString writeFountain(const std::vector<ScreenplayElement>& elements)
{
    QStringList entries;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0 && !continuesSpeech(elements[i], elements[i - 1]))
            entries.append(QString());
        entries.append(fountainLine(elements[i]));
    }
    return entries.join(u'\n');
}

// Goes around withoutBoneyardAndNotes, so that boneyard and notes pass through the parser as text
// and are written back.
QString tidyScreenplay(const QString& text)
{
    const QStringList lines = scriptLines(text);
    const qsizetype end = titlePageEnd(lines);
    std::vector<ScreenplayElement> elements = parseLines(lines);
    for (ScreenplayElement& e : elements) {
        // A cue forced with "@" loses its mark here, since the name is now in capitals: "@McClane"
        // comes out as "MCCLANE".
        if (e.type == Type::SceneHeading || e.type == Type::Character
            || e.type == Type::Transition)
            e.text = e.text.toUpper();
    }
    const QString body = writeFountain(elements);
    if (end == 0)
        return body;
    // end is the index of the blank line, so the page is cut off before it and the two line feeds
    // put it back.
    return lines.mid(0, end).join(u'\n') + QStringLiteral("\n\n") + body;
}

// Finds the line's present type from its mark or form, strips the mark and lets fountainLine write
// the neighbouring type. Going forward, "bob" becomes ".bob", "@bob", "> bob" and then "bob"
// again.
QString autoFormatScreenplayLine(const QString& line, bool forward)
{
    Type present = Type::Action;
    QString text = line;
    if (line.startsWith(u'.') && !line.startsWith(QStringLiteral("..")) && !isBlank(line.mid(1))) {
        present = Type::SceneHeading;
        text = line.mid(1);
    } else if (line.startsWith(u'@')) {
        present = Type::Character;
        text = line.mid(1);
    } else if (line.startsWith(u'>') && !line.endsWith(u'<')) {
        present = Type::Transition;
        text = line.mid(1);
    } else if (line.startsWith(u'!')) {
        text = line.mid(1);
    } else if (isSceneHeadingLine(line)) {
        present = Type::SceneHeading;
    } else if (isTransitionLine(line)) {
        present = Type::Transition;
    }
    static constexpr std::array<Type, 4> cycle = {Type::Action, Type::SceneHeading,
                                                  Type::Character, Type::Transition};
    const auto p = std::size_t(std::find(cycle.cbegin(), cycle.cend(), present) - cycle.cbegin());
    const std::size_t n = cycle.size();
    // Adding n before subtracting 1 keeps the unsigned value from wrapping: back from Action is (0
    // + 4 - 1) % 4 = 3, Transition.
    const std::size_t next = forward ? (p + 1) % n : (p + n - 1) % n;
    return fountainLine(element(cycle[next], text.trimmed()));
}

// Fills a table of common subsequence lengths, then walks back through it to clear the flags of
// elements matched in both lists. With current A, X, B and baseline A, B the flags are false,
// true, false.
std::vector<bool> screenplayRevisionMarks(const std::vector<ScreenplayElement>& current,
                                          const std::vector<ScreenplayElement>& baseline)
{
    std::size_t n = current.size();
    std::size_t m = baseline.size();
    if (m == 0)
        return std::vector<bool>(n, false);
    std::vector<bool> marks(n, true);
    // The walk back from the end takes equal trailing elements first whatever the table
    // holds, so a shared tail is settled without spending table memory on it.
    while (n > 0 && m > 0 && current[n - 1] == baseline[m - 1]) {
        marks[n - 1] = false;
        --n;
        --m;
    }
    if (n == 0 || m == 0)
        return marks;
    const std::size_t width = m + 1;
    // Time and memory grow with n * m. Row 0 and column 0 stay 0, the length shared with an empty
    // list, so the loops can start at 1.
    std::vector<std::uint32_t> table((n + 1) * width, 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
        return table[i * width + j];
    };
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            if (current[i - 1] == baseline[j - 1])
                at(i, j) = at(i - 1, j - 1) + 1;
            else
                at(i, j) = std::max(at(i - 1, j), at(i, j - 1));
        }
    }
    std::size_t i = n;
    std::size_t j = m;
    while (i > 0 && j > 0) {
        if (current[i - 1] == baseline[j - 1]) {
            marks[i - 1] = false;
            --i;
            --j;
        } else if (at(i - 1, j) < at(i, j - 1)) {
            --j;
        } else {
            // Ties land here too: the current element is passed over and stays marked.
            --i;
        }
    }
    return marks;
}

// The pattern is tied to the end of the cue, so one extension goes: "BOB (V.O.) (CONT'D)" gives
// "BOB (V.O.)".
QString characterBaseName(const QString& cue)
{
    static const QRegularExpression extension(QStringLiteral(R"(\s*\([^)]*\)\s*$)"));
    const QRegularExpressionMatch match = extension.match(cue);
    if (!match.hasMatch())
        return cue.trimmed();
    return cue.left(match.capturedStart()).trimmed();
}

} // namespace ks::app
