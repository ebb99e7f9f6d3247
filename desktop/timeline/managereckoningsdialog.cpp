/*
 * Edits a copy of the project's reckonings with one set of editors shared by all list rows.
 * loadEditors copies the selected reckoning into the editors and commitEditors writes them back,
 * on each edit, before a row change and on OK. current_ names the reckoning the editors show,
 * which during a row change is still the old one, and loading_ mutes the write-back while the
 * dialog fills its own widgets. Code that changes the vector has to keep current_ in step and then
 * call refresh.
 */
#include "desktop/timeline/managereckoningsdialog.h"

#include "desktop/frame/dialoglayout.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ks::desktop {

ManageReckoningsDialog::ManageReckoningsDialog(core::Calendar primary,
                                               std::vector<core::Reckoning> reckonings,
                                               QWidget* parent)
    : QDialog(parent), primary_(std::move(primary)), reckonings_(std::move(reckonings))
{
    setWindowTitle(tr("Manage Reckonings"));

    auto* intro = new QLabel(
        tr("A reckoning dates the same instants from a different epoch and era, so the "
           "timeline can show \"Year 12 of the Republic\" where the primary calendar shows "
           "\"1270\"."),
        this);
    intro->setWordWrap(true);
    list_ = new QListWidget(this);

    auto* add = new QPushButton(tr("Add"), this);
    auto* remove = new QPushButton(tr("Remove"), this);
    add->setAutoDefault(false);
    remove->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &ManageReckoningsDialog::addReckoning);
    connect(remove, &QPushButton::clicked, this, &ManageReckoningsDialog::removeReckoning);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(add);
    buttonRow->addWidget(remove);
    buttonRow->addStretch(1);

    nameEdit_ = new QLineEdit(this);
    eraEdit_ = new QLineEdit(this);
    epochYear_ = new QSpinBox(this);
    epochYear_->setRange(-1000000, 1000000);
    // For the example in the intro, an epoch of 1259 makes primary year 1270 this reckoning's year
    // 12: 1270 - 1259 + 1.
    epochYear_->setToolTip(
        tr("The year in the primary calendar at which this reckoning's own year 1 begins."));
    auto* form = new QFormLayout;
    form->addRow(tr("Name"), nameEdit_);
    form->addRow(tr("Era"), eraEdit_);
    form->addRow(tr("Epoch (primary year)"), epochYear_);
    ui::polishFormLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Writes the editors back once more before closing, so the copy the caller reads matches what
    // they show.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        commitEditors();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list_);
    layout->addLayout(buttonRow);
    layout->addLayout(form);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);

    // The order matters. current_ still names the row being left, so the commit goes there;
    // loadEditors then moves current_ to the new row. Reversed, the old row's last values would be
    // overwritten before they were saved.
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        commitEditors();
        loadEditors();
    });
    // textEdited fires for typing but not for setText, whereas the spin box's valueChanged also
    // fires for setValue. That last case is why loadEditors needs loading_.
    connect(nameEdit_, &QLineEdit::textEdited, this, &ManageReckoningsDialog::commitEditors);
    connect(eraEdit_, &QLineEdit::textEdited, this, &ManageReckoningsDialog::commitEditors);
    connect(epochYear_, &QSpinBox::valueChanged, this, &ManageReckoningsDialog::commitEditors);
    // Runs after the connections, because selecting a row fills the editors through
    // currentRowChanged.
    refresh(reckonings_.empty() ? -1 : 0);
}

ManageReckoningsDialog::~ManageReckoningsDialog() = default;

QString ManageReckoningsDialog::itemText(const core::Reckoning& reckoning) const
{
    return reckoning.name.isEmpty() ? tr("(unnamed reckoning)") : reckoning.name;
}

void ManageReckoningsDialog::commitEditors()
{
    // Does nothing while the dialog fills its widgets or when no reckoning is shown, so callers
    // need not check first.
    if (loading_ || current_ < 0 || current_ >= static_cast<int>(reckonings_.size()))
        return;
    core::Reckoning& reckoning = reckonings_[static_cast<std::size_t>(current_)];
    reckoning.name = nameEdit_->text();
    reckoning.calendar.setEraName(eraEdit_->text());
    // The epoch moves only when its year was changed: one stored within a year (by the
    // server, or in a file) keeps its minute through an edit of the name.
    if (epochYear_->value() != primary_.toDate(reckoning.epochOffsetMinutes).year) {
        // Only the year comes from the editor; the other parts of the date keep their defaults.
        core::CalendarDate epoch;
        epoch.year = epochYear_->value();
        reckoning.epochOffsetMinutes = primary_.toMinute(epoch);
    }
    // Keeps the list text in step while the name is typed, without a rebuild that would disturb
    // the selection.
    if (QListWidgetItem* item = list_->item(current_))
        item->setText(itemText(reckoning));
}

void ManageReckoningsDialog::loadEditors()
{
    // Also runs inside refresh, whose own loading state must survive it.
    const bool wasLoading = std::exchange(loading_, true);
    // From here on the editors belong to this row, even if it is -1.
    current_ = list_->currentRow();
    const bool valid = current_ >= 0 && current_ < static_cast<int>(reckonings_.size());
    for (QWidget* editor : {static_cast<QWidget*>(nameEdit_), static_cast<QWidget*>(eraEdit_),
                            static_cast<QWidget*>(epochYear_)})
        editor->setEnabled(valid);
    if (valid) {
        const core::Reckoning& reckoning = reckonings_[static_cast<std::size_t>(current_)];
        nameEdit_->setText(reckoning.name);
        eraEdit_->setText(reckoning.calendar.eraName());
        const std::int64_t year = primary_.toDate(reckoning.epochOffsetMinutes).year;
        // Clamped while still 64 bits wide, so the conversion to int can't wrap.
        epochYear_->setValue(static_cast<int>(std::clamp<std::int64_t>(
            year, epochYear_->minimum(), epochYear_->maximum())));
    } else {
        nameEdit_->clear();
        eraEdit_->clear();
        epochYear_->setValue(1);
    }
    loading_ = wasLoading;
}

void ManageReckoningsDialog::refresh(int row)
{
    // clear can emit currentRowChanged, whose handler would otherwise commit the editors into a
    // vector that has already changed.
    loading_ = true;
    list_->clear();
    for (const core::Reckoning& reckoning : reckonings_)
        list_->addItem(itemText(reckoning));
    loading_ = false;
    if (row >= 0 && row < list_->count()) {
        // clear left no current row, so this is a change and its signal loads the editors. The
        // other branch selects nothing and has to call loadEditors itself.
        list_->setCurrentRow(row);
    } else {
        current_ = -1;
        loadEditors();
    }
}

void ManageReckoningsDialog::addReckoning()
{
    // Saves the shown reckoning first, since the refresh below refills the editors.
    commitEditors();
    core::Reckoning reckoning;
    reckoning.name = tr("New reckoning");
    // Copies the whole primary calendar, era name included; the Era field then changes only this
    // copy.
    reckoning.calendar = primary_;
    reckoning.epochOffsetMinutes = 0;
    reckonings_.push_back(std::move(reckoning));
    refresh(static_cast<int>(reckonings_.size()) - 1);
    nameEdit_->setFocus(Qt::OtherFocusReason);
    // With the name selected, typing replaces "New reckoning" straight away.
    nameEdit_->selectAll();
}

void ManageReckoningsDialog::removeReckoning()
{
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(reckonings_.size()))
        return;
    // Detaches the editors before the erase, so their contents can't be written to the reckoning
    // that takes over this index.
    current_ = -1;
    reckonings_.erase(reckonings_.begin() + row);
    // Removing the last of three selects min(2, 1) = 1; removing the only one gives -1, which
    // empties and disables the editors.
    refresh(std::min(row, static_cast<int>(reckonings_.size()) - 1));
}

} // namespace ks::desktop
