// Following a stored text that changed elsewhere by replacing only the paragraphs that differ.
#include "desktop/editor/documenteditor.h"

#include "app/storage/linediff.h"
#include "core/document.h"
#include "desktop/editor/paragraphpieces.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

// One stretch of a paragraph in one character format. A picture read from a text stands in a
// frame object of its own that says whether it floats: the run then holds that placement and
// the picture's format without the object, which belongs to its document alone.
struct Run
{
    QString text;
    QTextCharFormat format;
    std::optional<QTextFrameFormat::Position> picture;
};

// Whether a format points at an object of its document (a list, a frame, a floating image),
// which a copy into another document would not point at.
bool pointsAtObject(const QTextFormat& format)
{
    return format.objectIndex() != -1;
}

// The paragraph's stretches of one format each, adjacent fragments of the same format joined;
// nothing when the paragraph cannot be copied on its own: it belongs to a list, one of its
// formats points at an object other than a picture's, or its text holds a character that a
// cursor's insertion would turn into a paragraph or frame break.
std::optional<std::vector<Run>> runsOf(const QTextBlock& block)
{
    if (block.textList() != nullptr || pointsAtObject(block.blockFormat())
        || pointsAtObject(block.charFormat()))
        return std::nullopt;
    std::vector<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text();
        for (const QChar c : text) {
            if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator
                || c == QChar(0xfdd0) || c == QChar(0xfdd1))
                return std::nullopt;
        }
        std::optional<QTextFrameFormat::Position> picture;
        if (pointsAtObject(format)) {
            const auto* frame =
                qobject_cast<const QTextFrame*>(block.document()->objectForFormat(format));
            if (!format.isImageFormat() || frame == nullptr
                || frame->frameFormat().isTableFormat())
                return std::nullopt;
            picture = frame->frameFormat().position();
            format.clearProperty(QTextFormat::ObjectIndex);
        }
        if (!picture && !runs.empty() && !runs.back().picture && runs.back().format == format)
            runs.back().text += text;
        else
            runs.push_back({text, format, picture});
    }
    return runs;
}

// Whether the document holds a frame that ties paragraphs together (a table, an inserted
// frame). A picture's frame says only how it is placed: it is anchored to the picture's one
// character and holds no text (it ends before it begins).
bool holdsFrames(const QTextDocument& document)
{
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    return std::ranges::any_of(frames, [](const QTextFrame* frame) {
        return frame->firstPosition() <= frame->lastPosition();
    });
}

bool operator==(const Run& a, const Run& b)
{
    return a.format == b.format && a.text == b.text && a.picture == b.picture;
}

// Whether the two paragraphs show the same, and each can be copied on its own.
bool sameParagraph(const QTextBlock& a, const QTextBlock& b)
{
    if (a.length() != b.length() || a.blockFormat() != b.blockFormat()
        || a.charFormat() != b.charFormat())
        return false;
    const auto runsA = runsOf(a);
    const auto runsB = runsOf(b);
    return runsA && runsB && *runsA == *runsB;
}

// Inserts the paragraph's runs at the cursor, each in its own format.
void insertRuns(QTextCursor& cursor, const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (!run.picture) {
            cursor.insertText(run.text, run.format);
            continue;
        }
        for (qsizetype i = 0; i < run.text.size(); ++i)
            cursor.insertImage(run.format.toImageFormat(), *run.picture);
    }
}

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
}

// The end of the tag that starts at `at` (just past its '>'), quoted values skipped; -1 when
// it does not end.
qsizetype tagEnd(QStringView html, qsizetype at)
{
    QChar quote;
    for (qsizetype i = at + 1; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return -1;
}

// The name of the tag that starts at `at`, lower case as written; empty for a comment or
// anything else that is not a plain tag. `closing` says whether it is an end tag.
QStringView tagName(QStringView html, qsizetype at, bool& closing)
{
    qsizetype i = at + 1;
    closing = i < html.size() && html[i] == u'/';
    if (closing)
        ++i;
    const qsizetype start = i;
    const auto namePart = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    };
    while (i < html.size() && namePart(html[i]))
        ++i;
    if (i == start || i >= html.size()
        || !(isHtmlSpace(html[i]) || html[i] == u'>' || html[i] == u'/'))
        return {};
    return html.mid(start, i - start);
}

bool isInlineTag(QStringView name)
{
    static const QStringView inlineTags[] = {u"span", u"a",   u"img",  u"br",     u"b",
                                             u"i",    u"u",   u"s",    u"em",     u"strong",
                                             u"sub",  u"sup", u"font", u"strike", u"code"};
    return std::ranges::find(inlineTags, name) != std::end(inlineTags);
}

bool isParagraphTag(QStringView name)
{
    static const QStringView paragraphTags[] = {u"p",  u"h1", u"h2", u"h3",
                                                u"h4", u"h5", u"h6"};
    return std::ranges::find(paragraphTags, name) != std::end(paragraphTags);
}

// A rich text cut where its paragraphs begin and end, as this editor writes it and as an
// agent appends to it: everything up to the body's opening tag, then paragraphs (a p or a
// heading holding nothing but inline markup and text) each read as one paragraph of its own,
// then the end from the body's closing tag on.
struct Paragraphs
{
    // Markdown: paragraphs apart by a blank line, no head and no tail.
    bool markdown = false;
    QStringView head;
    std::vector<QStringView> paragraphs;
    QStringView tail;
};

// Nothing when the text holds anything else between the body's tags (a list, a table, a
// rule, a comment, text outside a paragraph), which ties paragraphs together or makes
// paragraphs of its own.
std::optional<Paragraphs> htmlParagraphsOf(QStringView html)
{
    const qsizetype body = html.indexOf(u"<body");
    if (body < 0)
        return std::nullopt;
    qsizetype at = tagEnd(html, body);
    if (at < 0)
        return std::nullopt;
    Paragraphs cut;
    cut.head = html.first(at);
    for (;;) {
        while (at < html.size() && isHtmlSpace(html[at]))
            ++at;
        if (at >= html.size() || html[at] != u'<')
            return std::nullopt;
        bool closing = false;
        const QStringView name = tagName(html, at, closing);
        if (closing && name == u"body") {
            cut.tail = html.sliced(at);
            return cut;
        }
        if (closing || !isParagraphTag(name))
            return std::nullopt;
        const qsizetype start = at;
        at = tagEnd(html, at);
        if (at < 0 || html[at - 2] == u'/')
            return std::nullopt;
        // Up to the paragraph's end tag, through inline markup and text alone.
        for (;;) {
            at = html.indexOf(u'<', at);
            if (at < 0)
                return std::nullopt;
            bool ends = false;
            const QStringView inner = tagName(html, at, ends);
            if (ends && inner == name) {
                at = tagEnd(html, at);
                if (at < 0)
                    return std::nullopt;
                break;
            }
            if (!isInlineTag(inner))
                return std::nullopt;
            at = tagEnd(html, at);
            if (at < 0)
                return std::nullopt;
        }
        cut.paragraphs.push_back(html.sliced(start, at - start));
    }
}

// Markdown of plain paragraphs alone, each on one line and a blank line apart, none starting
// the way a heading, a quote, a list, a rule, a table, code, a link definition or markup
// does: nothing else, since those read with what stands around them.
std::optional<Paragraphs> markdownParagraphsOf(QStringView markdown)
{
    Paragraphs cut;
    cut.markdown = true;
    for (const QStringView paragraph : markdown.tokenize(u"\n\n")) {
        if (paragraph.isEmpty() || paragraph.contains(u'\n') || paragraph.contains(u'\r'))
            return std::nullopt;
        const QChar first = paragraph.front();
        if (first.isSpace() || first.isDigit() || QStringView(u"#>-*+_=|`~[<!\\:").contains(first))
            return std::nullopt;
        cut.paragraphs.push_back(paragraph);
    }
    if (cut.paragraphs.empty())
        return std::nullopt;
    return cut;
}

std::optional<Paragraphs> paragraphsOf(const QString& body)
{
    return Qt::mightBeRichText(body) ? htmlParagraphsOf(body) : markdownParagraphsOf(body);
}

} // namespace

std::optional<DocumentEditor::ParsedText> DocumentEditor::ParsedText::of(const QString& body,
                                                                         const QTextDocument& shown)
{
    std::optional<Paragraphs> cut = paragraphsOf(body);
    if (!cut || qsizetype(shown.blockCount()) != qsizetype(cut->paragraphs.size()))
        return std::nullopt;
    ParsedText parsed;
    parsed.body = body;
    parsed.untouchedAhead = shown.blockCount();
    parsed.untouchedBehind = shown.blockCount();
    parsed.font = shown.defaultFont();
    parsed.styleSheet = shown.defaultStyleSheet();
    parsed.baseUrl = shown.baseUrl();
    parsed.indentWidth = shown.indentWidth();
    parsed.designMetrics = shown.useDesignMetrics();
    return parsed;
}

bool DocumentEditor::ParsedText::readsAlike(const QTextDocument& shown) const
{
    return font == shown.defaultFont() && styleSheet == shown.defaultStyleSheet()
        && baseUrl == shown.baseUrl() && indentWidth == shown.indentWidth()
        && designMetrics == shown.useDesignMetrics();
}

void DocumentEditor::noteShownTextRead(const QString& body)
{
    parsedText_.reset();
    if (!shownAsScreenplay_ && !body.isEmpty())
        parsedText_ = ParsedText::of(body, *document());
}

void DocumentEditor::noteShownTextChanged(int position, int added)
{
    if (!parsedText_ || readingStoredText_)
        return;
    const QTextDocument& shown = *document();
    const int blocks = shown.blockCount();
    const int first = shown.findBlock(position).blockNumber();
    QTextBlock last = shown.findBlock(position + added);
    const int lastNumber = last.isValid() ? last.blockNumber() : blocks - 1;
    parsedText_->untouchedAhead = std::min(parsedText_->untouchedAhead, first < 0 ? 0 : first);
    parsedText_->untouchedBehind =
        std::min(parsedText_->untouchedBehind, std::max(0, blocks - 1 - lastNumber));
}

// Where the stored text changed against the paragraphs read from it before: stretches of the
// shown paragraphs, each with the paragraphs of the new text that take its place, in order.
// The paragraphs between them were read from the same text before and no edit touched them
// since. Nothing when the texts do not read paragraph by paragraph, or were read otherwise.
std::optional<std::vector<DocumentEditor::Stretch>>
DocumentEditor::changedStretches(const QString& body) const
{
    if (!parsedText_ || !parsedText_->readsAlike(*document()))
        return std::nullopt;
    const std::optional<Paragraphs> was = paragraphsOf(parsedText_->body);
    const std::optional<Paragraphs> now = paragraphsOf(body);
    if (!was || !now || was->markdown != now->markdown || was->head != now->head)
        return std::nullopt;
    const std::vector<QStringView>& oldParagraphs = was->paragraphs;
    const std::vector<QStringView>& newParagraphs = now->paragraphs;
    if (oldParagraphs.empty() || newParagraphs.empty())
        return std::nullopt;
    // The paragraphs compared line by line, one paragraph a line; a line break inside one
    // stands for itself in a way no text holds.
    constexpr QChar lineBreak(0xfdd2);
    for (const auto* paragraphs : {&oldParagraphs, &newParagraphs})
        for (const QStringView paragraph : *paragraphs)
            if (paragraph.contains(lineBreak))
                return std::nullopt;
    // Paragraphs alike at either end are kept as they stand: only those between them are
    // compared, which in a long chapter is most often a few.
    const std::size_t fewer = std::min(oldParagraphs.size(), newParagraphs.size());
    std::size_t sameAhead = 0;
    while (sameAhead < fewer && oldParagraphs[sameAhead] == newParagraphs[sameAhead])
        ++sameAhead;
    std::size_t sameBehind = 0;
    while (sameBehind < fewer - sameAhead
           && oldParagraphs[oldParagraphs.size() - 1 - sameBehind]
                  == newParagraphs[newParagraphs.size() - 1 - sameBehind])
        ++sameBehind;
    const auto linesOf = [&](const std::vector<QStringView>& paragraphs) {
        QString lines;
        for (std::size_t i = sameAhead; i < paragraphs.size() - sameBehind; ++i) {
            if (i > sameAhead)
                lines += u'\n';
            const qsizetype at = lines.size();
            lines += paragraphs[i];
            std::replace(lines.begin() + at, lines.end(), QChar(u'\n'), lineBreak);
        }
        return lines;
    };
    std::vector<int> kinds(sameAhead, ks::app::DiffLine::Unchanged);
    const std::size_t oldBetween = oldParagraphs.size() - sameAhead - sameBehind;
    const std::size_t newBetween = newParagraphs.size() - sameAhead - sameBehind;
    if (oldBetween == 0 || newBetween == 0) {
        kinds.insert(kinds.end(), oldBetween, ks::app::DiffLine::Removed);
        kinds.insert(kinds.end(), newBetween, ks::app::DiffLine::Added);
    } else {
        for (const ks::app::DiffLine& line :
             ks::app::diffLines(linesOf(oldParagraphs), linesOf(newParagraphs)))
            kinds.push_back(line.kind);
    }
    kinds.insert(kinds.end(), sameBehind, ks::app::DiffLine::Unchanged);
    const int blocks = document()->blockCount();
    const int oldCount = int(was->paragraphs.size());
    const int newCount = int(now->paragraphs.size());
    const int ahead = std::min({parsedText_->untouchedAhead, blocks, oldCount});
    const int behind =
        std::min({parsedText_->untouchedBehind, blocks - ahead, oldCount - ahead});
    // The shown paragraph an old one stands as, where no edit touched it since.
    const auto shownAs = [&](int old) -> std::optional<int> {
        if (old < ahead)
            return old;
        if (old >= oldCount - behind)
            return blocks - (oldCount - old);
        return std::nullopt;
    };
    std::vector<Stretch> stretches;
    std::optional<Stretch> open;
    int oldAt = 0;
    int newAt = 0;
    int shownAfterKept = 0; // the shown paragraph after the last one kept
    const auto close = [&](int shownEnd, int freshEnd) {
        if (!open)
            return;
        open->shownEnd = shownEnd;
        open->freshEnd = freshEnd;
        if (open->shownBegin < open->shownEnd || open->freshBegin < open->freshEnd)
            stretches.push_back(*open);
        open.reset();
    };
    for (const int kind : kinds) {
        const std::optional<int> shown =
            kind == ks::app::DiffLine::Added ? std::nullopt : shownAs(oldAt);
        if (kind == ks::app::DiffLine::Unchanged && shown) {
            close(*shown, newAt);
            shownAfterKept = *shown + 1;
        } else if (!open) {
            open = Stretch{shownAfterKept, shownAfterKept, newAt, newAt};
        }
        if (kind != ks::app::DiffLine::Added)
            ++oldAt;
        if (kind != ks::app::DiffLine::Removed)
            ++newAt;
    }
    if (!open && shownAfterKept < blocks)
        open = Stretch{shownAfterKept, shownAfterKept, newAt, newAt};
    close(blocks, newCount);
    if (oldAt != oldCount || newAt != newCount)
        return std::nullopt;
    return stretches;
}

void DocumentEditor::prepareReading(QTextDocument& fresh) const
{
    // Read with the editor document's settings (the default font and style sheet size its
    // text; the margin starts its root frame).
    fresh.setDefaultFont(document()->defaultFont());
    fresh.setDefaultStyleSheet(document()->defaultStyleSheet());
    fresh.setDefaultTextOption(document()->defaultTextOption());
    fresh.setDocumentMargin(document()->documentMargin());
    fresh.setIndentWidth(document()->indentWidth());
    fresh.setUseDesignMetrics(document()->useDesignMetrics());
    fresh.setBaseUrl(document()->baseUrl());
    fresh.setUndoRedoEnabled(false);
}

bool DocumentEditor::followStoredTextInPlace(const QString& body)
{
    // A screenplay is plain text in the cursor's format, and an empty body clears the
    // document: both are cheap to read whole. A document whose kind changed is shown anew.
    const ks::core::Document* shown = currentDocument();
    if (shown == nullptr || body.isEmpty() || shownAsScreenplay_
        || shown->kind() == ks::core::DocumentKind::Screenplay)
        return false;
    // Tables and other frames tie paragraphs together.
    if (holdsFrames(*document()))
        return false;

    // Each stretch of the text read with what stands around it, as a full read would show
    // it; the editor as parent answers for the resources a read may ask for, as for its own.
    struct Reading
    {
        std::unique_ptr<QTextDocument> fresh;
        Stretch stretch;
    };
    std::vector<Reading> readings;
    const auto takes = [&](const QTextDocument& fresh, const Stretch& stretch) {
        // The page itself (its colour) is the root frame's.
        if (holdsFrames(fresh)
            || pageFrameFormat(fresh.rootFrame()->frameFormat())
                   != document()->rootFrame()->frameFormat())
            return false;
        // Every paragraph to take out or to put in can be copied on its own.
        for (int i = stretch.shownBegin; i < stretch.shownEnd; ++i)
            if (!runsOf(document()->findBlockByNumber(i)))
                return false;
        for (int i = stretch.freshBegin; i < stretch.freshEnd; ++i)
            if (!runsOf(fresh.findBlockByNumber(i)))
                return false;
        return true;
    };
    if (const auto stretches = changedStretches(body)) {
        // Only the stretches that changed are read, each with two paragraphs on either side
        // so that what stands before and after a paragraph in the text is there as in the
        // whole: a long chapter's change is read at its own size.
        const std::optional<Paragraphs> now = paragraphsOf(body);
        const int newCount = int(now->paragraphs.size());
        constexpr int context = 2;
        for (const Stretch& stretch : *stretches) {
            const int from = std::max(0, stretch.freshBegin - context);
            const int to = std::min(newCount, stretch.freshEnd + context);
            QString part = now->head.toString();
            for (int i = from; i < to; ++i) {
                if (now->markdown && i > from)
                    part += u"\n\n";
                part += now->paragraphs[std::size_t(i)];
            }
            part += now->tail;
            auto fresh = std::make_unique<QTextDocument>(this);
            prepareReading(*fresh);
            if (now->markdown)
                fresh->setMarkdown(part);
            else
                fresh->setHtml(withoutShownFontSize(part));
            convertMarkersToObjects(*fresh);
            const Stretch inPart{stretch.shownBegin, stretch.shownEnd, stretch.freshBegin - from,
                                 stretch.freshEnd - from};
            // Each paragraph cut out of the text was to read as one.
            if (fresh->blockCount() != to - from || !takes(*fresh, inPart))
                return false;
            readings.push_back({std::move(fresh), inPart});
        }
    } else {
        auto fresh = std::make_unique<QTextDocument>(this);
        prepareReading(*fresh);
        if (!Qt::mightBeRichText(body))
            fresh->setMarkdown(body);
        else
            fresh->setHtml(withoutShownFontSize(body));
        convertMarkersToObjects(*fresh);
        // Long paragraphs read as the editor shows them, in pieces: the pieces that did not
        // change then compare alike and stay where they are, instead of the whole paragraph
        // put in again and laid out whole.
        if (holdsPieces(*document())) {
            QTextCursor edit(fresh.get());
            edit.beginEditBlock();
            cutLongParagraphs(edit, fresh->begin(), QTextBlock());
            edit.endEditBlock();
        }
        const Stretch whole{0, document()->blockCount(), 0, fresh->blockCount()};
        // A whole read is compared paragraph by paragraph below; only the page is checked here.
        if (holdsFrames(*fresh)
            || pageFrameFormat(fresh->rootFrame()->frameFormat())
                   != document()->rootFrame()->frameFormat())
            return false;
        readings.push_back({std::move(fresh), whole});
    }
    // The last stretch first: the paragraphs before it keep their places.
    bool changed = false;
    for (auto reading = readings.rbegin(); reading != readings.rend(); ++reading) {
        const std::optional<bool> replaced = replaceParagraphs(*reading->fresh, reading->stretch);
        if (!replaced) {
            if (changed)
                qWarning("DocumentEditor: a stretch of the stored text could not be taken in "
                         "place after another was");
            return false;
        }
        changed = changed || *replaced;
    }
    // A paragraph that came in too long to lay out at every key is shown in pieces, as a full
    // read shows it; before the paragraphs read are noted, which are then no longer the
    // editor's, so that the next change is not placed among the pieces.
    if (changed)
        cutLongParagraphsTakenIn();
    syncedBody_ = body;
    noteShownTextRead(body);
    if (!changed)
        return true; // the stored text changed, what it shows did not
    // What a full read settles besides the text: the footnotes' numbers, and the wrap a long
    // run in the text asks for.
    refreshFootnoteNumbers();
    chooseWrapForShownText();
    Q_EMIT documentShown(currentId_);
    return true;
}

std::optional<bool> DocumentEditor::replaceParagraphs(const QTextDocument& fresh,
                                                      const Stretch& stretch)
{
    const int shownBegin = stretch.shownBegin;
    const int freshBegin = stretch.freshBegin;
    const int shownEnd = stretch.shownEnd;
    const int freshEnd = stretch.freshEnd;
    // The paragraphs both show alike at the start and at the end; what lies between differs.
    // Counted within the stretch read: the paragraphs outside it stay as they are.
    const int shownCount = shownEnd - shownBegin;
    const int freshCount = freshEnd - freshBegin;
    const auto shownAt = [&](int i) { return document()->findBlockByNumber(shownBegin + i); };
    const auto freshAt = [&](int i) { return fresh.findBlockByNumber(freshBegin + i); };
    int prefix = 0;
    while (prefix < shownCount && prefix < freshCount
           && sameParagraph(shownAt(prefix), freshAt(prefix)))
        ++prefix;
    int suffix = 0;
    while (suffix < shownCount - prefix && suffix < freshCount - prefix
           && sameParagraph(shownAt(shownCount - 1 - suffix), freshAt(freshCount - 1 - suffix)))
        ++suffix;
    if (prefix == shownCount && prefix == freshCount) {
        // What it shows did not change.
        return false;
    }
    // Paragraphs at the edges of what differs whose text stayed and whose formats changed (a
    // word made bold; a paragraph read from Markdown that the stored text now spells out)
    // take the new formats where they are, so that the writer's place in them stays.
    std::vector<std::pair<QTextBlock, QTextBlock>> reformatted;
    const auto takesNewFormats = [&](int shownIndex, int freshIndex) {
        const QTextBlock a = shownAt(shownIndex);
        const QTextBlock b = freshAt(freshIndex);
        const auto runsA = runsOf(a);
        const auto runsB = runsOf(b);
        const auto plain = [](const std::vector<Run>& runs) {
            return std::ranges::none_of(runs,
                                        [](const Run& run) { return run.picture.has_value(); });
        };
        if (!runsA || !runsB || a.text() != b.text() || !plain(*runsA) || !plain(*runsB))
            return false;
        reformatted.emplace_back(a, b);
        return true;
    };
    if (prefix < shownCount - suffix && prefix < freshCount - suffix) {
        while (prefix < shownCount - suffix && prefix < freshCount - suffix
               && takesNewFormats(prefix, prefix))
            ++prefix;
        while (suffix < shownCount - prefix && suffix < freshCount - prefix
               && takesNewFormats(shownCount - 1 - suffix, freshCount - 1 - suffix))
            ++suffix;
    }
    // Paragraphs only added or only removed at the very start: the first paragraph after them
    // is replaced too, so that the cursor edit starts and ends inside paragraphs it replaces.
    if (shownBegin == 0 && prefix == 0 && (shownCount == suffix || freshCount == suffix)) {
        --suffix;
        const QTextBlock first = shownAt(shownCount - 1 - suffix);
        std::erase_if(reformatted, [&first](const auto& pair) { return pair.first == first; });
    }
    const int shownChanged = shownCount - prefix - suffix;
    const int freshChanged = freshCount - prefix - suffix;
    const QTextBlock shownFirst = shownAt(prefix);
    const QTextBlock freshFirst = freshAt(prefix);

    // The paragraphs to put in, and those to take out, each copied or removed on its own.
    std::vector<std::pair<QTextBlock, std::vector<Run>>> incoming;
    int incomingLength = 0;
    for (QTextBlock block = freshFirst; int(incoming.size()) < freshChanged;
         block = block.next()) {
        auto runs = runsOf(block);
        if (!runs)
            return std::nullopt;
        incoming.emplace_back(block, std::move(*runs));
        incomingLength += block.length();
    }
    int removedLength = 0;
    {
        QTextBlock block = shownFirst;
        for (int i = 0; i < shownChanged; ++i, block = block.next()) {
            if (!runsOf(block))
                return std::nullopt;
            removedLength += block.length();
        }
    }

    // Where the change lies in the shown text, as positions: [start, end] are the characters
    // it replaces (paragraph breaks included); `start` alone where it only inserts.
    int start = 0;
    int end = 0;
    if (shownChanged == 0 && freshChanged == 0) {
        // Formats alone changed.
        start = end = 0;
    } else if (shownChanged == 0) {
        // Inserted after the last paragraph kept at the start, each with its break before it.
        const QTextBlock before = shownFirst.previous();
        start = before.position() + before.length() - 1;
        end = start;
    } else if (freshChanged == 0) {
        // Removed after the last paragraph kept at the start, each with its break before it.
        const QTextBlock before = shownFirst.previous();
        start = before.position() + before.length() - 1;
        end = start + removedLength;
    } else {
        start = shownFirst.position();
        end = start + removedLength - 1;
    }
    const int delta = (shownChanged == 0 || freshChanged == 0 ? incomingLength
                                                               : incomingLength - 1)
                    - (end - start);

    // Where the writer is: kept as it stands beside the paragraphs that stay, placed beside the
    // same words as after a full read where it stood in a paragraph that changes.
    const int writerAnchor = textCursor().anchor();
    const int writerPosition = textCursor().position();
    const auto mapped = [&](int position) -> std::optional<int> {
        if (position <= start && !(shownChanged != 0 && freshChanged != 0 && position == start))
            return position;
        if (position > end)
            return position + delta;
        return std::nullopt;
    };
    const std::optional<int> anchor = mapped(writerAnchor);
    const std::optional<int> position = mapped(writerPosition);
    const QString before = anchor && position ? QString() : document()->toRawText();
    const bool cursorShown = viewport()->rect().intersects(cursorRect());
    const int scroll = verticalScrollBar()->value();

    const bool wasReading = std::exchange(readingStoredText_, true);
    withoutMarkingModified([&] {
        // The editor's history of its own typing ends here, as a full read ends it.
        const bool undoRedo = document()->isUndoRedoEnabled();
        document()->setUndoRedoEnabled(false);
        QTextCursor edit(document());
        edit.beginEditBlock();
        // Formats only: no position moves.
        for (const auto& [shownBlock, freshBlock] : reformatted) {
            edit.setPosition(shownBlock.position());
            edit.setBlockFormat(freshBlock.blockFormat());
            edit.setBlockCharFormat(freshBlock.charFormat());
            int at = shownBlock.position();
            const std::vector<Run> runs = runsOf(freshBlock).value_or(std::vector<Run>());
            for (const Run& run : runs) {
                edit.setPosition(at);
                at += int(run.text.size());
                edit.setPosition(at, QTextCursor::KeepAnchor);
                edit.setCharFormat(run.format);
            }
        }
        edit.setPosition(start);
        if (end > start) {
            edit.setPosition(end, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
        bool first = shownChanged != 0 && freshChanged != 0;
        for (const auto& [block, runs] : incoming) {
            if (first) {
                edit.setBlockFormat(block.blockFormat());
                edit.setBlockCharFormat(block.charFormat());
                first = false;
            } else {
                edit.insertBlock(block.blockFormat(), block.charFormat());
            }
            insertRuns(edit, runs);
        }
        edit.endEditBlock();
        document()->setUndoRedoEnabled(undoRedo);
        document()->setModified(false);
    });
    readingStoredText_ = wasReading;

    if (anchor && position) {
        QTextCursor kept(document());
        kept.setPosition(*anchor);
        kept.setPosition(*position, QTextCursor::KeepAnchor);
        setTextCursor(kept);
    } else {
        placeCursorAfterChange(before, writerPosition);
    }
    verticalScrollBar()->setValue(scroll);
    if (cursorShown)
        ensureCursorVisible();
    return true;
}

} // namespace ks::desktop
