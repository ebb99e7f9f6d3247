/*
 * Shows the properties of one document in a form and turns the user's changes into commands on the
 * workspace's undo stack. showCurrent() copies the document into the widgets with their signals
 * blocked, while the commit methods go the other way and push only a value that differs from the
 * document's. The document is looked up from currentId_ whenever it is needed, so no pointer to it
 * is kept between calls. The offered points of view come from a running tally: noteEdits() gathers
 * changes, and the next refresh() works them in.
 */
#include "desktop/editor/documentinspector.h"

#include "app/storage/workspace.h"
#include "app/text/bodywords.h"
#include "core/calendar.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "desktop/frame/calendardatefields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>

#include <algorithm>
#include <memory>

namespace ks::desktop {

DocumentInspector::DocumentInspector(QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    // A field wider than the dock leaves room beside it goes under its label instead of
    // running past the dock's right edge.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    kind_ = new QLabel(this);
    status_ = new QComboBox(this);
    status_->setEditable(true);
    status_->addItems({QString(), tr("To Do"), tr("Draft"), tr("Revised"), tr("Final")});
    pointOfView_ = new QComboBox(this);
    pointOfView_->setEditable(true);
    // Typed names are not added to the list by the box itself; the list is rebuilt from the tally.
    pointOfView_->setInsertPolicy(QComboBox::NoInsert);
    tension_ = new QSpinBox(this);
    tension_->setRange(0, 10);
    // Shown in place of the minimum, so a level of 0 reads as unrated. The target box below treats
    // 0 the same way.
    tension_->setSpecialValueText(tr("Unrated"));

    dateRow_ = new QWidget(this);
    dateRow_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* dateLayout = new QHBoxLayout(dateRow_);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dated_ = new QCheckBox(dateRow_);
    year_ = new QSpinBox(dateRow_);
    year_->setRange(-1000000, 1000000);
    year_->setValue(1);
    month_ = new QComboBox(dateRow_);
    day_ = new QSpinBox(dateRow_);
    day_->setRange(1, 31);
    dateLayout->addWidget(dated_);
    dateLayout->addWidget(year_);
    dateLayout->addWidget(month_);
    dateLayout->addWidget(day_);
    year_->setEnabled(false);
    month_->setEnabled(false);
    day_->setEnabled(false);

    words_ = new QLabel(this);
    target_ = new QSpinBox(this);
    target_->setRange(0, 100000000);
    target_->setSingleStep(100);
    target_->setSuffix(tr(" words"));
    target_->setSpecialValueText(tr("No target"));
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(true);
    progress_->hide();
    synopsis_ = new QPlainTextEdit(this);
    synopsis_->setPlaceholderText(tr("A short synopsis of this document…"));
    // QPlainTextEdit has no editingFinished signal, so eventFilter() watches for the loss of focus
    // instead.
    synopsis_->installEventFilter(this);

    form->addRow(tr("Title"), title_);
    form->addRow(tr("Kind"), kind_);
    form->addRow(tr("Status"), status_);
    form->addRow(tr("Point of view"), pointOfView_);
    form->addRow(tr("Tension"), tension_);
    form->addRow(tr("Scene date"), dateRow_);
    form->addRow(tr("Words"), words_);
    form->addRow(tr("Target"), target_);
    form->addRow(progress_);
    form->addRow(tr("Synopsis"), synopsis_);

    // Picking an entry and finishing typed text arrive as separate signals and may both fire for
    // one edit. The comparison in commitStatus() keeps a value the document already has from being
    // pushed.
    connect(status_, &QComboBox::activated, this, [this] { commitStatus(); });
    connect(status_->lineEdit(), &QLineEdit::editingFinished, this, [this] { commitStatus(); });
    connect(pointOfView_, &QComboBox::activated, this, [this] { commitPointOfView(); });
    connect(pointOfView_->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { commitPointOfView(); });
    connect(tension_, &QSpinBox::editingFinished, this, [this] { commitTension(); });
    // toggled also fires when code changes the box, so showCurrent() blocks it and sets the
    // enabled state of the three fields itself.
    connect(dated_, &QCheckBox::toggled, this, [this](bool on) {
        year_->setEnabled(on);
        month_->setEnabled(on);
        day_->setEnabled(on);
        commitSceneDate();
    });
    connect(year_, &QSpinBox::editingFinished, this, [this] { commitSceneDate(); });
    connect(day_, &QSpinBox::editingFinished, this, [this] { commitSceneDate(); });
    // The day box follows the month's length, which the calendar may make longer than 31.
    connect(month_, &QComboBox::currentIndexChanged, this, [this] { fitDays(); });
    // The index change comes before activated, so the day has been fitted to the new month by the
    // time the date is committed.
    connect(month_, &QComboBox::activated, this, [this] { commitSceneDate(); });
    connect(target_, &QSpinBox::editingFinished, this, [this] { commitTarget(); });
    // The progress follows the number while it is being changed; the document gets it only when
    // editing is finished.
    connect(target_, &QSpinBox::valueChanged, this, [this] { updateWordProgress(); });

    refresh();
}

DocumentInspector::~DocumentInspector() = default;

// Counts from scratch, because edits still waiting in unfollowed_ and the old tally belong to the
// previous session. The tally must come before refresh(), which fills the choices from it.
void DocumentInspector::setSession(ks::app::Workspace* workspace)
{
    workspace_ = workspace;
    tallyPointsOfView();
    refresh();
}

// Only collects the edits. The tally is behind until reloadPointOfViewChoices() next runs.
void DocumentInspector::noteEdits(const ks::core::ChangeSet& edits)
{
    if (workspace_ != nullptr)
        unfollowed_.merge(edits);
}

void DocumentInspector::setCurrentDocument(const ks::core::ContentId& id)
{
    // Must run before currentId_ changes: the box still holds the old document's synopsis, which
    // would otherwise be compared with the new document and pushed to it.
    commitSynopsis();
    currentId_ = id;
    // The points of view offered are those of the whole manuscript, whichever document is
    // shown, and refresh() reads them again after every edit: not walked again here.
    showCurrent(false);
}

// The count is remembered even when it is for another document, so that showCurrent() can use it
// if that document is selected later.
void DocumentInspector::setWordCount(int words, const ks::core::ContentId& document)
{
    editorWords_ = words;
    editorDocument_ = document;
    if (document != currentId_)
        return;
    wordCount_ = words;
    updateWordProgress();
}

// A result other than null also proves that workspace_ and its project exist. The commit methods
// rely on this and use both without checking again.
ks::core::Document* DocumentInspector::currentDocument() const
{
    if (workspace_ == nullptr || workspace_->project() == nullptr || currentId_.isNull())
        return nullptr;
    return workspace_->project()->findAs<ks::core::Document>(currentId_);
}

// Rebuilds both maps: the point of view of each document that has one, and the number of documents
// sharing each. Clearing first leaves them empty when there is no project.
void DocumentInspector::tallyPointsOfView()
{
    unfollowed_.clear();
    pointOfViewOf_.clear();
    pointOfViewCounts_.clear();
    if (workspace_ == nullptr || workspace_->project() == nullptr)
        return;
    for (const ks::core::Document* document :
         ks::core::objectsOf<ks::core::Document>(*workspace_->project())) {
        if (!document->pointOfView().isEmpty()) {
            pointOfViewOf_.emplace(document->id(), document->pointOfView());
            ++pointOfViewCounts_[document->pointOfView()];
        }
    }
}

// Brings the tally up to date by visiting only the changed objects. If a document moves from A,
// used once, to B, used twice, A drops to 0 and leaves the choices while B rises to 3. A removed
// document is not found and counts as having no point of view, so its old entry goes; a new one
// has no old entry and is only added.
void DocumentInspector::followPointsOfView()
{
    // The changes cannot be followed one by one here. tallyPointsOfView() also empties
    // unfollowed_.
    if (unfollowed_.everything()) {
        tallyPointsOfView();
        return;
    }
    if (workspace_ == nullptr || workspace_->project() == nullptr) {
        unfollowed_.clear();
        return;
    }
    const ks::core::Project& project = *workspace_->project();
    for (const ks::core::ContentId& id : unfollowed_.objects()) {
        const auto* document = project.findAs<ks::core::Document>(id);
        const QString now = document != nullptr ? document->pointOfView() : QString();
        const auto known = pointOfViewOf_.find(id);
        const QString before = known != pointOfViewOf_.end() ? known->second : QString();
        if (now == before)
            continue;
        // Empty names are never stored, so a name here means that known points at a real entry.
        // Only the other map is touched before it is erased.
        if (!before.isEmpty()) {
            const auto count = pointOfViewCounts_.find(before);
            if (count != pointOfViewCounts_.end() && --count->second <= 0)
                pointOfViewCounts_.erase(count);
            pointOfViewOf_.erase(known);
        }
        if (!now.isEmpty()) {
            pointOfViewOf_.emplace(id, now);
            ++pointOfViewCounts_[now];
        }
    }
    unfollowed_.clear();
}

void DocumentInspector::reloadPointOfViewChoices()
{
    // Clearing and refilling the box changes its index and text, which must not look like a choice
    // by the user. The text is lost as well, so showCurrent() sets it again afterwards.
    const QSignalBlocker blocker(pointOfView_);
    followPointsOfView();
    pointOfView_->clear();
    // The empty first entry lets the user take the point of view away again.
    pointOfView_->addItem(QString());
    for (const auto& [choice, count] : pointOfViewCounts_)
        pointOfView_->addItem(choice);
}

void DocumentInspector::refresh()
{
    showCurrent(true);
}

// Fills the whole form, or blanks and disables it when there is no document. Pass false to skip
// rebuilding the points of view, which costs a pass over the pending edits and a refill of the
// box.
void DocumentInspector::showCurrent(bool reloadChoices)
{
    const ks::core::Document* document = currentDocument();
    const bool enabled = document != nullptr;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             title_, kind_, status_, pointOfView_, tension_, dated_, words_, target_, synopsis_})
        widget->setEnabled(enabled);

    // Without these, setting a widget would run the handlers connected in the constructor while
    // the form is half filled, and could push commands nobody asked for.
    const QSignalBlocker blockStatus(status_);
    const QSignalBlocker blockPointOfView(pointOfView_);
    const QSignalBlocker blockTension(tension_);
    const QSignalBlocker blockDated(dated_);
    const QSignalBlocker blockYear(year_);
    const QSignalBlocker blockMonth(month_);
    const QSignalBlocker blockDay(day_);
    const QSignalBlocker blockTarget(target_);
    const QSignalBlocker blockSynopsis(synopsis_);
    // Blocking a combo box does not block its line edit, which sends editingFinished on its own.
    const QSignalBlocker blockStatusEdit(status_->lineEdit());
    const QSignalBlocker blockPointOfViewEdit(pointOfView_->lineEdit());

    if (reloadChoices)
        reloadPointOfViewChoices();
    // Month names belong to the project's calendar, so they are read again each time.
    month_->clear();
    if (workspace_ != nullptr && workspace_->project() != nullptr) {
        for (const auto& month : workspace_->project()->calendar().months())
            month_->addItem(month.name);
    }

    const std::optional<std::int64_t> instant =
        document != nullptr ? document->sceneInstant() : std::nullopt;
    dated_->setChecked(instant.has_value());
    year_->setEnabled(instant.has_value());
    month_->setEnabled(instant.has_value());
    day_->setEnabled(instant.has_value());
    if (instant && workspace_ != nullptr) {
        const ks::core::CalendarDate date = workspace_->project()->calendar().toDate(*instant);
        // The calendar's year has 64 bits; it is brought into the box's range before being
        // narrowed to int.
        year_->setValue(int(std::clamp<std::int64_t>(date.year, year_->minimum(),
                                                     year_->maximum())));
        // Calendar months count from 1 and the box from 0, so month 3 is entry 2.
        // commitSceneDate() adds the 1 back.
        month_->setCurrentIndex(date.month - 1);
        // The month's own signal is blocked, so the range is fitted by hand, and before the day is
        // set: with a range left at 28, day 31 would be shown as 28.
        fitDays();
        day_->setValue(date.day);
    } else {
        // With no date to show, the year box keeps its last number, disabled.
        fitDays();
    }

    if (document != nullptr) {
        title_->setText(document->title());
        kind_->setText(ks::core::documentKindToString(document->kind()));
        status_->setEditText(document->status());
        pointOfView_->setEditText(document->pointOfView());
        tension_->setValue(document->tensionLevel());
        target_->setValue(document->wordCountTarget());
        synopsis_->setPlainText(document->synopsis());
        // Counted as the editor counts the text it shows, markup and markers aside.
        wordCount_ = document->id() == editorDocument_
                         ? editorWords_
                         : ks::app::countBodyWords(document->body(), document->kind());
    } else {
        title_->clear();
        kind_->clear();
        status_->setEditText(QString());
        pointOfView_->setEditText(QString());
        tension_->setValue(0);
        target_->setValue(0);
        synopsis_->clear();
        wordCount_ = 0;
    }
    updateWordProgress();
}

// Reads the target from the box rather than the document, so a number not yet committed already
// shows.
void DocumentInspector::updateWordProgress()
{
    const int target = target_->value();
    if (target < 1) {
        words_->setText(tr("%1 words").arg(wordCount_));
        progress_->hide();
        return;
    }
    words_->setText(tr("%1 / %2 words").arg(wordCount_).arg(target));
    progress_->setRange(0, target);
    // QProgressBar ignores a value above its maximum. With 1200 words and a target of 1000, the
    // label shows 1200 / 1000 and the bar stands full at 1000.
    progress_->setValue(std::min(wordCount_, target));
    progress_->show();
}

void DocumentInspector::commitStatus()
{
    ks::core::Document* document = currentDocument();
    if (document == nullptr || status_->currentText() == document->status())
        return;
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentStatusCommand>(document, status_->currentText()));
}

void DocumentInspector::commitPointOfView()
{
    ks::core::Document* document = currentDocument();
    if (document == nullptr || pointOfView_->currentText() == document->pointOfView())
        return;
    workspace_->undoStack().push(std::make_unique<ks::core::SetDocumentPointOfViewCommand>(
        document, pointOfView_->currentText()));
    // Reached only after a push; an unchanged value returns earlier without the signal.
    Q_EMIT documentChanged();
}

void DocumentInspector::commitTension()
{
    ks::core::Document* document = currentDocument();
    if (document == nullptr || tension_->value() == document->tensionLevel())
        return;
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentTensionLevelCommand>(document, tension_->value()));
    Q_EMIT documentChanged();
}

// Without a project there is no calendar to ask, and the day box keeps the range it has, 1 to 31
// from the constructor.
void DocumentInspector::fitDays()
{
    if (workspace_ != nullptr && workspace_->project() != nullptr)
        fitDayRange(day_, workspace_->project()->calendar(), month_->currentIndex());
}

void DocumentInspector::commitSceneDate()
{
    ks::core::Document* document = currentDocument();
    if (document == nullptr)
        return;
    // Stays empty when the box is unticked, and pushing that takes the date off the document.
    std::optional<std::int64_t> instant;
    if (dated_->isChecked()) {
        ks::core::CalendarDate date;
        date.year = year_->value();
        date.month = month_->currentIndex() + 1;
        date.day = day_->value();
        instant = workspace_->project()->calendar().toMinute(date);
    }
    // Two empty values compare equal, so an undated document left undated pushes nothing.
    if (instant == document->sceneInstant())
        return;
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentSceneInstantCommand>(document, instant));
    Q_EMIT documentChanged();
}

void DocumentInspector::commitTarget()
{
    ks::core::Document* document = currentDocument();
    if (document == nullptr || target_->value() == document->wordCountTarget())
        return;
    workspace_->undoStack().push(
        std::make_unique<ks::core::SetDocumentTargetCommand>(document, target_->value()));
}

// Called on loss of focus and before another document is shown, since selecting one need not move
// the focus out of the box.
void DocumentInspector::commitSynopsis()
{
    ks::core::Document* document = currentDocument();
    if (document == nullptr || synopsis_->toPlainText() == document->synopsis())
        return;
    workspace_->undoStack().push(std::make_unique<ks::core::SetDocumentSynopsisCommand>(
        document, synopsis_->toPlainText()));
}

bool DocumentInspector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == synopsis_ && event->type() == QEvent::FocusOut)
        commitSynopsis();
    // The event is passed on, so the text box still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

} // namespace ks::desktop
