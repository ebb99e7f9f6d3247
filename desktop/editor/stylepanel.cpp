/*
 * Keeps a clickable list of style findings in step with the text of an editor. Typing restarts a
 * single-shot timer, whose timeout has the text compared with what was last checked; the new
 * findings pass through the ignore list and become rows. The rows and the vector of visible issues
 * change together, since jumping and the context menu use a row number as an index of that vector.
 * A new editor or ignore list, or a change made to the ignore list from the menu, takes a full
 * refresh, because the quick path goes by changes of the text alone.
 */
#include "desktop/editor/stylepanel.h"

#include "app/text/styleignorelist.h"
#include "desktop/editor/documenteditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QStringList>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include <memory>

namespace ks::desktop {

namespace {

constexpr int kDebounceMilliseconds = 300;
// Counted after white space is simplified: a finding of 40 characters still gets an entry of its
// own in the context menu, one of 41 only the entry for its category.
constexpr qsizetype kLongestIgnoredWord = 40;

} // namespace

// rules_ has to stay declared before recheck_, whose initializer takes it: members are built in
// the order of their declaration.
StylePanel::StylePanel(QWidget* parent) : QWidget(parent), rules_(ks::app::defaultStyleRules())
{
    list_ = new QListWidget(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Every row is one line of the same font: the list then lays out a long chapter's
    // thousands of findings without measuring each row again whenever one changes.
    list_->setUniformItemSizes(true);
    // Starting a running timer begins its interval again, so a burst of typing ends in one check.
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(kDebounceMilliseconds);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);

    connect(debounce_, &QTimer::timeout, this, [this] { refreshIfChanged(); });
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { goToIssue(list_->row(item)); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { goToIssue(list_->row(item)); });
    connect(list_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
}

StylePanel::~StylePanel() = default;

QString StylePanel::categoryLabel(ks::app::StyleCategory category)
{
    using ks::app::StyleCategory;
    // No default case, so a compiler that warns about unhandled enumerators points here when a
    // category is added.
    switch (category) {
    case StyleCategory::Readability: return tr("Readability");
    case StyleCategory::Passive: return tr("Passive");
    case StyleCategory::CrutchWord: return tr("Filler");
    case StyleCategory::Repetition: return tr("Repetition");
    case StyleCategory::Wordiness: return tr("Wordiness");
    case StyleCategory::Adverb: return tr("Adverb");
    case StyleCategory::Cliche: return tr("Cliché");
    }
    return tr("Style");
}

void StylePanel::setEditor(DocumentEditor* editor)
{
    if (editor_ != nullptr)
        disconnect(editor_, nullptr, this, nullptr);
    editor_ = editor;
    if (editor_ != nullptr) {
        connect(editor_, &QTextEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
        // The editor dies with the window; a stale pointer must never be checked again.
        connect(editor_, &QObject::destroyed, this, [this] {
            // destroyed comes from the QObject destructor, when the editor's own part is already
            // gone. The pointer is cleared before refresh(), which then only empties the list and
            // reads no text.
            editor_ = nullptr;
            refresh();
        });
    }
    refresh();
}

void StylePanel::setStyleIgnoreList(ks::app::StyleIgnoreList* ignoreList)
{
    ignoreList_ = ignoreList;
    refresh();
}

void StylePanel::refreshIfChanged()
{
    if (editor_ == nullptr) {
        refresh();
        return;
    }
    const QString text = editor_->toPlainText();
    // QTextEdit also emits textChanged for mere formatting, which ends here. hasChecked() is asked
    // first, so that a first check is made whatever the text, an empty one included.
    if (recheck_.hasChecked() && text == recheck_.text())
        return;
    showFindings(recheck_.check(text));
}

void StylePanel::refresh()
{
    // Forgetting the last text makes the next check a whole one. A change of the ignore list
    // alters which rows show but not the text, so comparing texts would find nothing to do.
    recheck_.clear();
    if (editor_ == nullptr) {
        list_->clear();
        issues_.clear();
        return;
    }
    showFindings(recheck_.check(editor_->toPlainText()));
}

QString StylePanel::rowText(const ks::app::StyleIssue& issue) const
{
    // Both values go in through one arg() call, so a "%1" inside a message stays plain text.
    return QStringLiteral("%1  —  %2").arg(categoryLabel(issue.category), issue.message);
}

bool StylePanel::shows(const ks::app::StyleIssue& issue) const
{
    // The offsets of a finding belong to the text last checked, so that text is handed over and
    // not the editor's, which may already be ahead of it.
    return ignoreList_ == nullptr || !ignoreList_->isIgnored(issue, recheck_.text());
}

void StylePanel::showFindings(const ks::app::StyleRecheckChange& change)
{
    using ks::app::StyleIssue;
    const std::vector<StyleIssue>& all = recheck_.issues();
    // Compares a finding with an offset for std::lower_bound. The searches below need both lists
    // sorted by start; issues_ keeps the order in which recheck_ gives its findings.
    const auto startsBefore = [](const StyleIssue& issue, qsizetype at) {
        return issue.start < at;
    };
    // Without visible findings the list holds at most the placeholder row, which has no entry in
    // issues_. Editing rows would leave it standing, so the list is rebuilt instead.
    if (!change.whole && !issues_.empty()) {
        // The rows of the findings in each stretch that changed give way to the new ones;
        // those between move with the text.
        struct RowEdit
        {
            // Counted in the list as it stands before any of the edits.
            int row = 0;
            int removed = 0;
            QStringList added;
        };
        std::vector<RowEdit> edits;
        std::vector<StyleIssue> next;
        next.reserve(issues_.size() + 16);
        std::size_t changedRows = 0;
        // The first old finding not yet dealt with; moved is the shift of the text that follows
        // the last stretch handled.
        auto kept = issues_.cbegin();
        qsizetype moved = 0;
        const auto keepUpTo = [&](std::vector<StyleIssue>::const_iterator end) {
            for (; kept != end; ++kept) {
                next.push_back(*kept);
                next.back().start += moved;
            }
        };
        for (const auto& stretch : change.stretches) {
            // A finding belongs to the stretch it starts in: one at oldFrom is replaced, one at
            // oldTo is kept and moved.
            const auto first =
                std::lower_bound(kept, issues_.cend(), stretch.oldFrom, startsBefore);
            const auto last = std::lower_bound(first, issues_.cend(), stretch.oldTo, startsBefore);
            // Runs before moved is set for this stretch, as the findings ahead of it shift only by
            // what the earlier stretches added or took away.
            keepUpTo(first);
            RowEdit edit{int(first - issues_.cbegin()), int(last - first), {}};
            const auto newFirst =
                std::lower_bound(all.begin(), all.end(), stretch.newFrom, startsBefore);
            const auto newLast =
                std::lower_bound(newFirst, all.end(), stretch.newTo, startsBefore);
            for (auto it = newFirst; it != newLast; ++it) {
                if (!shows(*it))
                    continue;
                next.push_back(*it);
                edit.added.append(rowText(*it));
            }
            // Two rows removed and three added count as 5: with five findings left to show the
            // rows are edited in place, with four the list is rebuilt.
            changedRows += std::size_t(edit.removed) + std::size_t(edit.added.size());
            edits.push_back(std::move(edit));
            kept = last;
            // The whole shift so far, not just this stretch's, as both offsets count from the
            // start of their text. If 100–120 became 100–135 it is 15, and a later finding at 200
            // moves to 215.
            moved = stretch.newTo - stretch.oldTo;
        }
        keepUpTo(issues_.cend());
        // Row by row only while that is the smaller work, and never down to no row at all,
        // which says so in a row of its own.
        if (!next.empty() && changedRows <= next.size()) {
            // The last first: the rows before keep their places.
            for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
                // takeItem() hands the item to the caller, hence the delete. The next row moves up
                // into its place, so the row number stays the same.
                for (int i = 0; i < edit->removed; ++i)
                    delete list_->takeItem(edit->row);
                for (qsizetype i = 0; i < edit->added.size(); ++i)
                    list_->insertItem(edit->row + int(i), edit->added[i]);
            }
            issues_ = std::move(next);
            return;
        }
    }
    list_->clear();
    issues_.clear();
    for (const StyleIssue& issue : all) {
        if (!shows(issue))
            continue;
        list_->addItem(rowText(issue));
        issues_.push_back(issue);
    }
    if (issues_.empty()) {
        auto* none = new QListWidgetItem(
            ignoreList_ != nullptr && !ignoreList_->isEmpty()
                ? tr("No visible style issues (some are ignored).")
                : tr("No style issues found."),
            list_);
        // The row can be neither selected nor activated. issues_ is empty here, so goToIssue() and
        // createContextMenu() turn down its row number 0 as well.
        none->setFlags(Qt::NoItemFlags);
    }
}

void StylePanel::goToIssue(int row)
{
    if (editor_ == nullptr || row < 0 || row >= int(issues_.size()))
        return;
    const ks::app::StyleIssue& issue = issues_[std::size_t(row)];
    editor_->selectRange(int(issue.start), int(issue.length));
}

void StylePanel::changeIgnoreList(const std::function<void(ks::app::StyleIgnoreList&)>& change)
{
    // A menu action gets here only when triggered, by which time forgetStyleIgnoreList() may have
    // dropped the list.
    if (ignoreList_ == nullptr)
        return;
    change(*ignoreList_);
    Q_EMIT suppressionsChanged();
    refresh();
}

QMenu* StylePanel::createContextMenu(int row)
{
    if (row < 0 || row >= int(issues_.size()))
        return nullptr;
    // A copy: the actions outlive the next refresh, which rebuilds the issue list.
    const ks::app::StyleIssue issue = issues_[std::size_t(row)];
    // The panel as parent deletes a menu still there when it goes; a caller that deletes the menu
    // earlier takes it off the panel's children, so the two do not clash.
    auto* menu = new QMenu(this);
    connect(menu->addAction(tr("Go to Issue")), &QAction::triggered, this, [this, issue] {
        if (editor_ != nullptr)
            editor_->selectRange(int(issue.start), int(issue.length));
    });
    if (!issue.suggestion.isEmpty()) {
        connect(menu->addAction(tr("Apply Suggestion: “%1”").arg(issue.suggestion)),
                &QAction::triggered, this, [this, issue] {
                    if (editor_ == nullptr)
                        return;
                    editor_->selectRange(int(issue.start), int(issue.length));
                    // textCursor() returns a copy that holds the selection, and insertText()
                    // replaces what is selected. The copy is set back so that the editor's cursor
                    // ends up behind the new text.
                    QTextCursor cursor = editor_->textCursor();
                    cursor.insertText(issue.suggestion);
                    editor_->setTextCursor(cursor);
                });
    }
    connect(menu->addAction(tr("Copy Description")), &QAction::triggered, this,
            [issue] { QApplication::clipboard()->setText(issue.message); });
    if (ignoreList_ != nullptr) {
        menu->addSeparator();
        // simplified() trims the ends and makes each run of white space, line breaks included, one
        // space. Without an editor the word is empty and its entry is left out.
        const QString word =
            editor_ != nullptr
                ? editor_->toPlainText().mid(issue.start, issue.length).simplified()
                : QString();
        if (!word.isEmpty() && word.size() <= kLongestIgnoredWord) {
            connect(menu->addAction(tr("Ignore “%1”").arg(word)), &QAction::triggered, this,
                    [this, issue, word] {
                        // Capturing by reference works because changeIgnoreList() runs the
                        // function before it returns.
                        changeIgnoreList([&](ks::app::StyleIgnoreList& list) {
                            list.add(issue.category, word);
                        });
                    });
        }
        connect(menu->addAction(tr("Ignore all %1 issues").arg(categoryLabel(issue.category))),
                &QAction::triggered, this, [this, issue] {
                    changeIgnoreList([&](ks::app::StyleIgnoreList& list) {
                        list.ignoreCategory(issue.category);
                    });
                });
        if (!ignoreList_->isEmpty()) {
            connect(menu->addAction(tr("Stop ignoring style issues")), &QAction::triggered, this,
                    [this] {
                        changeIgnoreList([](ks::app::StyleIgnoreList& list) { list.clear(); });
                    });
        }
    }
    return menu;
}

void StylePanel::showContextMenu(const QPoint& position)
{
    // A scroll area reports this position relative to its viewport, so itemAt() takes it as it is,
    // and the viewport, not the list, maps it to the screen below.
    QListWidgetItem* item = list_->itemAt(position);
    if (item == nullptr)
        return;
    std::unique_ptr<QMenu> menu(createContextMenu(list_->row(item)));
    if (menu)
        menu->exec(list_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop
