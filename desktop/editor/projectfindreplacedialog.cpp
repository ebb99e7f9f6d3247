/*
 * Shows the search form and the list of matches, and leaves the searching and replacing to whoever
 * listens to its signals. The find and replace signals carry no data: the receiver reads
 * `findOptions`, `replaceText` and `scope`, then hands back what it found through `setResults`.
 * Each match row holds its document's id and its number within that document, which come back in
 * `matchActivated` when the row is activated.
 */
#include "desktop/editor/projectfindreplacedialog.h"

#include "desktop/frame/dialoglayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

// Set on match rows only; a document's heading row has neither, which is how activation tells them
// apart.
constexpr int kDocumentRole = Qt::UserRole;
constexpr int kOccurrenceRole = Qt::UserRole + 1;

} // namespace

ProjectFindReplaceDialog::ProjectFindReplaceDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Find in Project"));
    // The writer can go on working in the other windows while the results stay open.
    setModal(false);
    setWindowFlag(Qt::Tool);

    find_ = new QLineEdit(this);
    find_->setPlaceholderText(tr("Find"));
    find_->setClearButtonEnabled(true);
    find_->setAccessibleName(tr("Find"));
    replace_ = new QLineEdit(this);
    replace_->setPlaceholderText(tr("Replace with"));
    replace_->setClearButtonEnabled(true);
    replace_->setAccessibleName(tr("Replace with"));
    scope_ = new QComboBox(this);
    // The order is part of the interface: `scope` returns the position in this list, 0 for the
    // whole project to 2 for the current document.
    scope_->addItems({tr("Whole project"), tr("Current section and below"),
                      tr("Current document")});
    scope_->setToolTip(tr("Which documents to search"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(tr("Find:"), this), 0, 0);
    grid->addWidget(find_, 0, 1);
    grid->addWidget(new QLabel(tr("Replace:"), this), 1, 0);
    grid->addWidget(replace_, 1, 1);
    grid->addWidget(new QLabel(tr("Scope:"), this), 2, 0);
    grid->addWidget(scope_, 2, 1);

    matchCase_ = new QCheckBox(tr("Match case"), this);
    matchCase_->setToolTip(tr("Match upper/lower case exactly"));
    wholeWord_ = new QCheckBox(tr("Whole word"), this);
    wholeWord_->setToolTip(tr("Match whole words only"));
    regex_ = new QCheckBox(tr("Regex"), this);
    regex_->setToolTip(tr("Interpret the search as a regular expression; the replacement may "
                          "use \\1, \\2, … backreferences"));
    auto* options = new QHBoxLayout;
    options->addWidget(matchCase_);
    options->addWidget(wholeWord_);
    options->addWidget(regex_);
    options->addStretch();

    findButton_ = new QPushButton(tr("Find"), this);
    findButton_->setDefault(true);
    replaceAll_ = new QPushButton(tr("Replace All"), this);
    status_ = new QLabel(this);
    // The status is shown as it is, so markup characters in it are not taken for formatting.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    auto* actions = new QHBoxLayout;
    actions->addWidget(findButton_);
    actions->addWidget(replaceAll_);
    actions->addWidget(status_, 1);

    results_ = new QTreeWidget(this);
    results_->setColumnCount(1);
    results_->setHeaderHidden(true);
    results_->setUniformRowHeights(true);
    results_->setAccessibleName(tr("Search results"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Closing only hides the dialog, so the fields and results are still there when it is shown
    // again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(options);
    layout->addLayout(actions);
    layout->addWidget(results_, 1);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);
    resize(640, 520);

    // Only the search text counts; the replacement may be empty.
    auto updateButtons = [this] {
        const bool any = !find_->text().isEmpty();
        findButton_->setEnabled(any);
        replaceAll_->setEnabled(any);
    };
    // Called once by hand, since `textChanged` comes only with a change and the field starts
    // empty.
    updateButtons();
    connect(find_, &QLineEdit::textChanged, this, updateButtons);
    // Whole word is greyed out while Regex is on but keeps its tick, which applies again once
    // Regex is off.
    connect(regex_, &QCheckBox::toggled, this, [this](bool on) { wholeWord_->setEnabled(!on); });
    connect(findButton_, &QPushButton::clicked, this, [this] { Q_EMIT findRequested(); });
    connect(find_, &QLineEdit::returnPressed, this, [this] { Q_EMIT findRequested(); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { Q_EMIT replaceAllRequested(); });
    connect(results_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QVariant id = item->data(0, kDocumentRole);
        // A heading row has no id, so activating it does nothing here.
        if (!id.isValid())
            return;
        Q_EMIT matchActivated(ks::core::ContentId::fromString(id.toString()),
                              item->data(0, kOccurrenceRole).toInt());
    });
}

ProjectFindReplaceDialog::~ProjectFindReplaceDialog() = default;

// An empty text leaves the previous search in place. Either way the field's text is selected, so
// typing replaces it.
void ProjectFindReplaceDialog::setFindText(const QString& text)
{
    if (!text.isEmpty())
        find_->setText(text);
    find_->setFocus(Qt::OtherFocusReason);
    find_->selectAll();
}

ks::app::FindOptions ProjectFindReplaceDialog::findOptions() const
{
    // The values go in by position: text, case, whole word, regex. A ticked Whole word counts only
    // while its box is enabled, so with Regex on it is reported as false.
    return {find_->text(), matchCase_->isChecked(),
            wholeWord_->isChecked() && wholeWord_->isEnabled(), regex_->isChecked()};
}

QString ProjectFindReplaceDialog::replaceText() const
{
    return replace_->text();
}

int ProjectFindReplaceDialog::scope() const
{
    return scope_->currentIndex();
}

// Replaces the whole list, one heading row for each document with its matches below, in the order
// given.
void ProjectFindReplaceDialog::setResults(const std::vector<DocumentResult>& results,
                                          const QString& status)
{
    results_->clear();
    for (const DocumentResult& result : results) {
        auto* document = new QTreeWidgetItem(results_);
        // `tr` fills in the count and picks the plural form first; the title goes in last, so a
        // `%` in it is not taken for a placeholder.
        document->setText(
            0, tr("%1  (%n match(es))", nullptr, int(result.matches.size())).arg(result.title));
        document->setFirstColumnSpanned(true);
        QFont bold = document->font(0);
        bold.setWeight(QFont::Bold);
        document->setFont(0, bold);
        for (int i = 0; i < int(result.matches.size()); ++i) {
            auto* match = new QTreeWidgetItem(document);
            // Runs of white space, line breaks included, become single spaces, so a match stays on
            // one row.
            match->setText(0, result.matches[std::size_t(i)].line.simplified());
            match->setData(0, kDocumentRole, result.documentId.toString());
            // The match's place in `result.matches`, counted from 0 for each document. It
            // identifies the match only as long as the document's matches are still those of this
            // search.
            match->setData(0, kOccurrenceRole, i);
        }
        document->setExpanded(true);
    }
    status_->setText(status);
}

// Changes the message alone; the results listed before stay.
void ProjectFindReplaceDialog::setStatus(const QString& status)
{
    status_->setText(status);
}

} // namespace ks::desktop
