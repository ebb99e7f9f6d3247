/*
 * Asks the writer to settle the overlaps between their own text and the files on disk, and turns
 * the answers into files to write and delete. The constructor makes one table row per conflict,
 * and each row's combo box holds the answer. answers() copies these out keyed by path, so they can
 * refill a later dialog through giveAnswers or be applied by resolve to a newer list of entries.
 * resolve settles each conflicting file through settleFile, falls back on settleContinued, and
 * gives up as a whole if one file stays unsettled. A document body that loses is added to its file
 * as a version.
 */
#include "desktop/editor/externalchangesdialog.h"

#include "app/storage/objectfiles.h"
#include "desktop/frame/modalprompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

using app::ConflictChoice;

// Combo box indexes.
constexpr int keepMine = 0;
constexpr int keepTheirs = 1;
// This index exists just in rows whose conflict can keep both, so code that selects it must check
// the item count first.
constexpr int keepBoth = 2;

// Empty text, malformed JSON and JSON whose top level is an array all give nothing. The callers
// depend on this, since a side that deleted the file has empty text.
std::optional<QJsonObject> jsonObject(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The first text that parses as an object decides, in the order local, disk, base. When the file
// was deleted here, the local text is empty and the disk's text answers instead.
bool isDocumentFile(const app::ReconcileEntry& entry)
{
    for (const QString* text : {&entry.localText, &entry.remoteText, &entry.baseText})
        if (const auto object = jsonObject(*text))
            return object->value(u"type"_s).toString() == u"document"_s;
    return false;
}

// Text that does not parse and an object without a body both give an empty string, so the two
// cases look alike to the caller.
QString bodyOf(const QString& documentText)
{
    const auto object = jsonObject(documentText);
    return object ? object->value(u"body"_s).toString() : QString();
}

// The document file's text with one more version, holding a body that was not kept.
QString withVersion(const QString& documentText, const QString& label, const QString& body,
                    const QDateTime& at)
{
    // Text that is not an object comes back unchanged, without the version.
    auto object = jsonObject(documentText);
    if (!object)
        return documentText;
    // A missing list reads as an empty array, so the first version starts it. The array is a copy,
    // which is why it has to be inserted back into the object after the append.
    QJsonArray versions = object->value(u"versions"_s).toArray();
    versions.append(QJsonObject{{u"label"_s, label},
                                {u"body"_s, body},
                                {u"createdAt"_s, app::dateTimeToJson(at)}});
    object->insert(u"versions"_s, versions);
    return QString::fromUtf8(QJsonDocument(*object).toJson(QJsonDocument::Indented));
}

QString kindInWords(const QString& kind)
{
    if (kind == u"document"_s)
        return ExternalChangesDialog::tr("Document");
    if (kind == u"entity"_s)
        return ExternalChangesDialog::tr("Codex entry");
    if (kind == u"category"_s)
        return ExternalChangesDialog::tr("Codex category");
    if (kind == u"project"_s)
        return ExternalChangesDialog::tr("Project");
    if (kind == u"file"_s)
        return ExternalChangesDialog::tr("File");
    if (kind == u"source"_s)
        return ExternalChangesDialog::tr("Source");
    if (kind == u"timeline"_s)
        return ExternalChangesDialog::tr("Timeline");
    if (kind == u"timeline_event"_s)
        return ExternalChangesDialog::tr("Timeline event");
    if (kind == u"map"_s)
        return ExternalChangesDialog::tr("Map");
    // A kind not listed above is shown untranslated, made readable from its identifier:
    // "story_arc" becomes "Story arc".
    QString words = kind;
    words.replace(u'_', u' ');
    if (!words.isEmpty())
        words[0] = words[0].toUpper();
    return words;
}

QString fieldInWords(const QString& label)
{
    if (label == u"body"_s)
        return ExternalChangesDialog::tr("body");
    if (label == u"synopsis"_s)
        return ExternalChangesDialog::tr("synopsis");
    if (label == u"title"_s)
        return ExternalChangesDialog::tr("title");
    if (label == u"notes"_s)
        return ExternalChangesDialog::tr("notes");
    // Two labels share one wording; a label matching none of these is shown as it stands.
    if (label == u"whole object"_s || label == u"whole file"_s)
        return ExternalChangesDialog::tr("whole object");
    return label;
}

// A change on disk that the merge takes without asking (a conflict is asked about).
bool isTakenFromDisk(const app::ReconcileEntry& entry)
{
    switch (entry.status) {
    case app::ReconcileStatus::RemoteChanged:
    case app::ReconcileStatus::Merged:
    case app::ReconcileStatus::AddedRemotely:
        return true;
    default:
        return false;
    }
}

// What a changed file is to the writer: "the project settings", "Document “Chapter Two”".
QString changeInWords(const app::ReconcileEntry& entry)
{
    if (entry.path == u"project.json"_s)
        return ExternalChangesDialog::tr("the project settings");
    // The merged text is preferred, as it holds the title that will be written; entries without
    // one are named from the disk's text.
    const QString& text = entry.resolvedText.isEmpty() ? entry.remoteText : entry.resolvedText;
    const auto object = jsonObject(text);
    if (!object)
        return entry.path;
    // Files under taxonomy/ take their kind from the folder, whatever type they hold.
    const QString kind =
        entry.path.startsWith(u"taxonomy/"_s) ? u"category"_s : object->value(u"type"_s).toString();
    // The title wins over the name. If neither is filled, or the kind is unknown, the path is
    // shown so that the change is still named.
    QString title = object->value(u"title"_s).toString();
    if (title.isEmpty())
        title = object->value(u"name"_s).toString();
    if (kind.isEmpty() || title.isEmpty())
        return entry.path;
    return ExternalChangesDialog::tr("%1 “%2”").arg(kindInWords(kind), title);
}

// The conflicts of a conflicting file as the writer is asked about them: a file that is no
// object is one conflict over its whole text.
std::vector<app::MergeConflict> conflictsShown(const app::ReconcileEntry& entry)
{
    // The constructor and settleFile both go through here. That lets an answer to the whole-file
    // conflict be found again by comparison, although the entry itself lists no conflict.
    if (!entry.conflicts.empty())
        return entry.conflicts;
    app::MergeConflict whole;
    whole.kind = u"file"_s;
    whole.title = entry.path;
    whole.mineText = entry.localText;
    whole.theirsText = entry.remoteText;
    return {whole};
}

QString headingInWords(const app::MergeConflict& conflict)
{
    return conflict.fieldLabel.isEmpty()
               ? conflict.title
               : conflict.title + u" — "_s + fieldInWords(conflict.fieldLabel);
}

} // namespace

QString diffToHtml(const std::vector<ks::app::DiffLine>& lines)
{
    QString html;
    for (const ks::app::DiffLine& line : lines) {
        // A blank line gets a non-breaking space so that its block keeps its height. Other text is
        // escaped, so "<b>" in a manuscript appears as typed and cannot change the markup around
        // it.
        const QString cell =
            line.text.isEmpty() ? QStringLiteral("&nbsp;") : line.text.toHtmlEscaped();
        switch (line.kind) {
        case ks::app::DiffLine::Unchanged:
            html += QStringLiteral("<div style=\"white-space:pre-wrap;color:#9aa0a6\">  %1</div>")
                        .arg(cell);
            break;
        case ks::app::DiffLine::Added:
            html += QStringLiteral("<div style=\"white-space:pre-wrap;background:#14432a;"
                                   "color:#7fe0a4\">+ %1</div>")
                        .arg(cell);
            break;
        case ks::app::DiffLine::Removed:
            html += QStringLiteral("<div style=\"white-space:pre-wrap;background:#4a1f22;"
                                   "color:#f2a0a0\">- %1</div>")
                        .arg(cell);
            break;
        default:
            break;
        }
    }
    return html;
}

// showSelected promises this label and settleFile stores it, so both must pass the same time for
// the writer to find the version under the name shown. The label is exact to the minute.
QString setAsideVersionLabel(bool fromDisk, const QDateTime& at)
{
    const QString when = at.toString(u"yyyy-MM-dd HH:mm"_s);
    return fromDisk ? ExternalChangesDialog::tr("Before merge — on disk, %1").arg(when)
                    : ExternalChangesDialog::tr("Before merge — your unsaved text, %1").arg(when);
}

ExternalChangesDialog::ExternalChangesDialog(const std::vector<ks::app::ReconcileEntry>& entries,
                                             QWidget* parent, const QDateTime& at)
    : QDialog(parent), entries_(entries), at_(at)
{
    setWindowTitle(tr("Resolve External Changes"));
    // Entries without a conflict get no row, so a row keeps the index of its entry. If entry 0 has
    // two conflicts, entry 1 none and entry 2 one, the three rows point to entries 0, 0 and 2.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!ks::app::isReconcileConflict(entries_[i]))
            continue;
        // conflictsShown returns a new list, so moving from it takes nothing out of entries_. The
        // combo box pointer stays null until the table is filled below.
        for (ks::app::MergeConflict& conflict : conflictsShown(entries_[i]))
            rows_.push_back({i, std::move(conflict), nullptr});
    }

    summary_ = new QLabel(this);
    // Titles read from files go into this label; plain text keeps any markup in them from being
    // interpreted.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    QString text = tr("%n change(s) made both here and on disk overlap. Choose for each what to "
                      "keep.",
                      nullptr, int(rows_.size()));
    // What comes from disk without a question, named: the writer's own changes that are
    // written with it (the words of the day logged in the project settings, say) are no
    // external change, and a bare count of them reads as if something else had changed.
    QStringList fromDisk;
    for (const ks::app::ReconcileEntry& entry : entries_)
        if (isTakenFromDisk(entry))
            fromDisk << changeInWords(entry);
    if (!fromDisk.isEmpty()) {
        // Up to five changes are named in full. With seven, the first five are joined and "and 2
        // more" follows; with exactly five there is no suffix.
        constexpr qsizetype named = 5;
        QString list = fromDisk.mid(0, named).join(u", "_s);
        if (fromDisk.size() > named)
            list = tr("%1 and %n more", nullptr, int(fromDisk.size() - named)).arg(list);
        text += QLatin1Char('\n')
                + tr("%n other external change(s) will be merged in automatically: %1.", nullptr,
                     int(fromDisk.size()))
                      .arg(list);
    }
    summary_->setText(text);

    table_ = new QTableWidget(int(rows_.size()), 3, this);
    table_->setHorizontalHeaderLabels({tr("Kind"), tr("Changed in both"), tr("Keep")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    for (int row = 0; row < int(rows_.size()); ++row) {
        // Taken by reference because the combo box made for the row is stored in it at the end of
        // the loop.
        ConflictRow& conflict = rows_[std::size_t(row)];
        const ks::app::MergeConflict& described = conflict.description;
        table_->setItem(row, 0, new QTableWidgetItem(kindInWords(described.kind)));
        auto* heading = new QTableWidgetItem(headingInWords(described));
        // Two files can share a title; the path in the tooltip tells them apart.
        heading->setToolTip(plainToolTip(entries_[conflict.entry].path));
        table_->setItem(row, 1, heading);
        auto* choice = new QComboBox(table_);
        // The status is tested along with the empty text because an empty text alone could also be
        // a file with nothing in it. Only the label changes: the index still means mine or on
        // disk.
        const bool deletedHere = entries_[conflict.entry].status
                                     == ks::app::ReconcileStatus::DeleteConflict
                                 && entries_[conflict.entry].localText.isEmpty();
        const bool deletedOnDisk = entries_[conflict.entry].status
                                       == ks::app::ReconcileStatus::DeleteConflict
                                   && entries_[conflict.entry].remoteText.isEmpty();
        choice->addItem(deletedHere ? tr("Mine (deleted)") : tr("Mine"));
        choice->addItem(deletedOnDisk ? tr("On disk (deleted)") : tr("On disk"));
        if (described.canKeepBoth)
            choice->addItem(tr("Both, mine first"));
        choice->setCurrentIndex(keepMine);
        // Connected after the default is set, so filling the table does not reach showSelected
        // before the diff and the note exist. The slot redraws the selected row, whichever row's
        // box changed.
        connect(choice, &QComboBox::currentIndexChanged, this, [this] { showSelected(); });
        table_->setCellWidget(row, 2, choice);
        conflict.choice = choice;
    }

    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(tr("The text as you see it — your version in red (−), the "
                                  "version on disk in green (+):"),
                               lower);
    caption->setWordWrap(true);
    diff_ = new QTextBrowser(lower);
    diff_->setReadOnly(true);
    setAside_ = new QLabel(lower);
    setAside_->setTextFormat(Qt::PlainText);
    setAside_->setWordWrap(true);
    lowerLayout->addWidget(caption);
    lowerLayout->addWidget(diff_);
    lowerLayout->addWidget(setAside_);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(table_);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);

    auto* bulk = new QHBoxLayout;
    auto* mine = new QPushButton(tr("Keep All Mine"), this);
    auto* onDisk = new QPushButton(tr("Take All On-Disk"), this);
    bulk->addWidget(mine);
    bulk->addWidget(onDisk);
    bulk->addStretch();
    connect(mine, &QPushButton::clicked, this, [this] { keepAllMine(); });
    connect(onDisk, &QPushButton::clicked, this, [this] { takeAllOnDisk(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Apply Resolution"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(splitter, 1);
    layout->addLayout(bulk);
    layout->addWidget(buttons);

    // Connected once both panes are built. Selecting the first row at the end then fills them;
    // without conflicts they stay empty.
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { showSelected(); });
    resize(720, 560);
    if (!rows_.empty())
        table_->selectRow(0);
}

ExternalChangesDialog::~ExternalChangesDialog() = default;

// Accepting and rejecting both end here. The parent's window is activated while the dialog is
// still open, before the base class hides it; with no parent, or a hidden one, nothing is
// activated.
void ExternalChangesDialog::done(int result)
{
    if (QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        over && over->isVisible())
        over->activateWindow();
    QDialog::done(result);
}

// A row outside the table gives null.
QComboBox* ExternalChangesDialog::choiceBox(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].choice : nullptr;
}

void ExternalChangesDialog::keepAllMine()
{
    for (const ConflictRow& row : rows_)
        row.choice->setCurrentIndex(keepMine);
}

void ExternalChangesDialog::takeAllOnDisk()
{
    for (const ConflictRow& row : rows_)
        row.choice->setCurrentIndex(keepTheirs);
}

// An index that is neither of the two others, including -1 for no selection, counts as keeping the
// writer's own side.
ConflictChoice ExternalChangesDialog::choiceOf(const ConflictRow& row) const
{
    switch (row.choice->currentIndex()) {
    case keepTheirs:
        return ConflictChoice::Theirs;
    case keepBoth:
        return ConflictChoice::Both;
    default:
        return ConflictChoice::Mine;
    }
}

void ExternalChangesDialog::showSelected()
{
    // This is -1 when no row is current, and both panes are then emptied.
    const int row = table_->currentRow();
    if (row < 0 || row >= int(rows_.size())) {
        diff_->clear();
        setAside_->clear();
        return;
    }
    const ConflictRow& conflict = rows_[std::size_t(row)];
    const ks::app::MergeConflict& described = conflict.description;
    diff_->setHtml(
        diffToHtml(ks::app::diffLines(described.mineText, described.theirsText)));
    // The same test as in settleFile: just the body of a document is saved as a version, so just
    // there may the note promise one.
    const bool documentText = described.field == u"body"_s
                              && isDocumentFile(entries_[conflict.entry]);
    // Keeping both comes first because nothing is set aside then, even for a body. Otherwise the
    // note for a body names both labels: keeping yours sets the disk's text aside, and the other
    // way round. It therefore holds for either choice.
    if (choiceOf(conflict) == ConflictChoice::Both)
        setAside_->setText(tr("Both texts stay in the document, each under a marker line."));
    else if (documentText)
        setAside_->setText(
            tr("The text you do not keep is saved in “%1” as a version (Version History): "
               "“%2” if you keep yours, “%3” if you take the one on disk.")
                .arg(described.title, setAsideVersionLabel(true, at_),
                     setAsideVersionLabel(false, at_)));
    else
        setAside_->setText(tr("The value you do not keep stays in the backup taken before the "
                              "merge."));
}

// Each answer carries the path and the full conflict instead of a row number, so it can be matched
// against a list whose entries have moved or changed.
ExternalChangesDialog::Answers ExternalChangesDialog::answers() const
{
    Answers answers;
    for (const ConflictRow& row : rows_)
        answers.push_back({entries_[row.entry].path, row.description, choiceOf(row)});
    return answers;
}

void ExternalChangesDialog::giveAnswers(const Answers& earlier)
{
    // An answer is used at most once and a row is answered at most once, so two conflicts alike in
    // one file take two answers in order.
    std::vector<bool> used(earlier.size(), false);
    std::vector<bool> answered(rows_.size(), false);
    const auto give = [&](std::size_t row, std::size_t k) {
        used[k] = true;
        answered[row] = true;
        const int index = earlier[k].choice == ConflictChoice::Theirs ? keepTheirs
                          : earlier[k].choice == ConflictChoice::Both  ? keepBoth
                                                                       : keepMine;
        // A row that no longer offers both keeps its current choice, yet the answer still counts
        // as used and will not go to another row.
        if (index < rows_[row].choice->count())
            rows_[row].choice->setCurrentIndex(index);
    };
    // The conflicts shown as they were first; then those that changed since, by their place:
    // the same field of the same file, in the same order.
    for (const bool samePlaceOnly : {false, true}) {
        // All rows get the exact comparison before any is matched by place. Say A was answered on
        // disk and B mine, both in the same field, and the rows are now B and a new C. B finds its
        // own answer, mine, and C then takes the one left from A. Matching by place at once would
        // have given A's answer to B.
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            if (answered[row])
                continue;
            const ks::app::MergeConflict& shown = rows_[row].description;
            for (std::size_t k = 0; k < earlier.size(); ++k) {
                const ks::app::MergeConflict& before = earlier[k].conflict;
                const bool matches =
                    samePlaceOnly ? before.kind == shown.kind && before.field == shown.field
                                        && before.fieldLabel == shown.fieldLabel
                                  : before == shown;
                if (used[k] || earlier[k].path != entries_[rows_[row].entry].path || !matches)
                    continue;
                give(row, k);
                break;
            }
        }
    }
}

namespace {

// One conflicting file as the answers settle it: its text (nothing when the file goes), the
// versions added to it, and whether it drops a value of either side that only a backup keeps.
struct SettledFile
{
    std::optional<QString> text;
    std::vector<ExternalChangesDialog::KeptVersion> versions;
    // A document body saved as a version does not set these flags, since the file itself still
    // holds it.
    bool dropsMine = false;
    bool dropsOnDisk = false;
};

// Nothing when a conflict of the file was not answered. Each answer settles one conflict: two
// alike in one file take two answers; those this file takes are marked in `used`.
std::optional<SettledFile> settleFile(const ks::app::ReconcileEntry& entry,
                                      const ExternalChangesDialog::Answers& answers,
                                      std::vector<bool>& used, const QDateTime& at)
{
    // Marks are made on a copy and handed back once every conflict has its answer, so a file that
    // fails halfway uses up none of them.
    std::vector<bool> taken = used;
    const std::vector<ks::app::MergeConflict> conflicts = conflictsShown(entry);
    std::vector<ConflictChoice> choices;
    bool bodyOfMineDropped = false;
    bool bodyOnDiskDropped = false;
    SettledFile settled;
    const bool document = isDocumentFile(entry);
    for (const ks::app::MergeConflict& conflict : conflicts) {
        std::optional<ConflictChoice> answered;
        // The search ends at the first unused answer that equals the conflict exactly. The looser
        // match by place belongs to giveAnswers, where the writer still sees the result before
        // applying it.
        for (std::size_t k = 0; k < answers.size() && !answered; ++k) {
            if (taken[k] || answers[k].path != entry.path || answers[k].conflict != conflict)
                continue;
            taken[k] = true;
            answered = answers[k].choice;
        }
        if (!answered)
            return std::nullopt;
        ConflictChoice choice = *answered;
        // An answer of both for a conflict that cannot hold both falls back on mine, and the
        // disk's value then counts as dropped below.
        if (choice == ConflictChoice::Both && !conflict.canKeepBoth)
            choice = ConflictChoice::Mine;
        choices.push_back(choice);
        if (choice == ConflictChoice::Both)
            continue;
        // Nothing is dropped from a side that deleted the file.
        const bool mineGoes = choice == ConflictChoice::Theirs && !entry.localText.isEmpty();
        const bool theirsGo = choice == ConflictChoice::Mine && !entry.remoteText.isEmpty();
        // A document's body has its own pair of flags because its fate is known only after the
        // file is resolved: a version if the file stays, a loss if it goes. Other fields count as
        // dropped right away.
        const bool body = document && conflict.field == u"body"_s;
        (body ? bodyOfMineDropped : settled.dropsMine) |= mineGoes;
        (body ? bodyOnDiskDropped : settled.dropsOnDisk) |= theirsGo;
    }
    used = std::move(taken);
    // The choices are in the order of conflictsShown, one for each conflict; that order is what
    // ties a choice to its conflict.
    settled.text = ks::app::resolveConflicts(entry, choices);
    if (settled.text) {
        // The title is read after resolving, so a version is listed under the title the file ends
        // up with. Text that is no object gives an empty title.
        const QString title =
            jsonObject(*settled.text).value_or(QJsonObject()).value(u"title"_s).toString();
        // With two body conflicts answered differently, both branches run and the file gains two
        // versions, the disk's first. Each holds the whole body of its side, not just the disputed
        // passage.
        if (bodyOnDiskDropped) {
            const QString label = setAsideVersionLabel(true, at);
            settled.text = withVersion(*settled.text, label, bodyOf(entry.remoteText), at);
            settled.versions.push_back({title, label});
        }
        if (bodyOfMineDropped) {
            const QString label = setAsideVersionLabel(false, at);
            settled.text = withVersion(*settled.text, label, bodyOf(entry.localText), at);
            settled.versions.push_back({title, label});
        }
    } else {
        // The document went with its file: the backups hold it.
        settled.dropsMine |= bodyOfMineDropped;
        settled.dropsOnDisk |= bodyOnDiskDropped;
    }
    return settled;
}

// A file whose conflicts changed after the writer answered them, settled as they answered the
// file they were shown: when this side of it is still as shown and the disk's text only moved
// on beside what the answers settled (an agent appending after the disputed paragraphs, or
// writing elsewhere in the file), the file as the answers settled it is merged with what
// changed on disk since. Nothing when that overlaps what the answers settled.
std::optional<SettledFile> settleContinued(const ks::app::ReconcileEntry& entry,
                                           const ExternalChangesDialog::Answers& answers,
                                           const QDateTime& at,
                                           const std::vector<ks::app::ReconcileEntry>& shown)
{
    const auto was = std::ranges::find_if(shown, [&entry](const ks::app::ReconcileEntry& each) {
        return each.path == entry.path && ks::app::isReconcileConflict(each);
    });
    // The answers can carry over only if the local and base texts are the ones the writer saw. A
    // file missing on disk, then or now, leaves no text to merge from.
    if (was == shown.end() || was->localText != entry.localText
        || was->baseText != entry.baseText || was->remoteText.isEmpty()
        || entry.remoteText.isEmpty())
        return std::nullopt;
    // A fresh set of marks, because the answers are matched here against the file as shown; the
    // marks kept by resolve are not touched.
    std::vector<bool> used(answers.size(), false);
    std::optional<SettledFile> settled = settleFile(*was, answers, used, at);
    // A file that the answers would delete has no text to carry the newer changes, so it is left
    // unsettled.
    if (!settled || !settled->text)
        return std::nullopt;
    // The disk text as shown is the common ancestor, with the settled text on one side and the
    // disk text of now on the other. If the writer kept their own second paragraph and a fifth was
    // since appended on disk, the result has both. Versions added while settling are part of the
    // settled text and go through the merge with it.
    const ks::app::FileMerge merged =
        ks::app::mergeFileTexts(entry.path, was->remoteText, *settled->text, entry.remoteText);
    // An overlap or a merged text that is not valid for its path leaves the file unsettled, which
    // makes resolve return nothing.
    if (!merged.conflicts.empty() || !ks::app::mergedTextIsValid(entry.path, merged.text))
        return std::nullopt;
    settled->text = merged.text;
    return settled;
}

} // namespace

std::optional<ExternalChangesDialog::Resolution>
ExternalChangesDialog::resolve(const std::vector<ks::app::ReconcileEntry>& entries,
                               const Answers& answers, const QDateTime& at,
                               const std::vector<ks::app::ReconcileEntry>& shown)
{
    Resolution resolution;
    // Starts from the writes of the reconcile itself; the loop then adds the conflicting files,
    // replacing any text already listed for the same path.
    resolution.writes = ks::app::reconcileChangeSet(entries).writes;
    std::vector<bool> used(answers.size(), false);
    for (const ks::app::ReconcileEntry& entry : entries) {
        if (!ks::app::isReconcileConflict(entry))
            continue;
        // Exact answers are tried first. The fallback compares with the entries shown earlier and
        // gives nothing when the path is not a conflict among them.
        std::optional<SettledFile> settled = settleFile(entry, answers, used, at);
        if (!settled)
            settled = settleContinued(entry, answers, at, shown);
        // One unsettled file discards the whole result, so the caller never receives a partial set
        // of writes.
        if (!settled)
            return std::nullopt;
        // No text means the answers chose the side that deleted the file.
        if (settled->text)
            resolution.writes.insert(entry.path, *settled->text);
        else
            resolution.deletions.append(entry.path);
        resolution.versions.insert(resolution.versions.end(), settled->versions.begin(),
                                   settled->versions.end());
        // The flags add up over the files: one dropped value in one file is enough to set them.
        resolution.dropsMine |= settled->dropsMine;
        resolution.dropsOnDisk |= settled->dropsOnDisk;
    }
    return resolution;
}

// Each getter below runs the whole resolution again from the boxes as they stand, so a changed
// choice shows in the next call. The time fixed at construction keeps labels and version times the
// same between calls.
ExternalChangesDialog::Resolution ExternalChangesDialog::settle() const
{
    // Every conflict shown has its row, so every one is answered.
    return resolve(entries_, answers(), at_).value_or(Resolution());
}

QMap<QString, QString> ExternalChangesDialog::filesToWrite() const
{
    return settle().writes;
}

QStringList ExternalChangesDialog::filesToDelete() const
{
    return settle().deletions;
}

std::vector<ExternalChangesDialog::KeptVersion> ExternalChangesDialog::keptVersions() const
{
    return settle().versions;
}

// True also when a document's body goes with its deleted file, as there is then no file to hold a
// version.
bool ExternalChangesDialog::dropsOtherValuesOfMine() const
{
    return settle().dropsMine;
}

bool ExternalChangesDialog::dropsOtherValuesOnDisk() const
{
    return settle().dropsOnDisk;
}

} // namespace ks::desktop
