/*
 * Edits two optional instants, birth and death, as dates of a given calendar. Each has a
 * DateEditor: a "Known" box that enables a year, a month and a day field. setLifespan() turns
 * instants into field values through load(), and born() and died() turn them back through read().
 * Both directions use the dialog's own calendar_, so the months offered and the conversions agree.
 * A month change in either editor runs fitDays() to fit the day fields again.
 */
#include "desktop/timeline/entitylifespandialog.h"

#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/calendardatefields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

EntityLifespanDialog::EntityLifespanDialog(core::Calendar calendar, QWidget* parent)
    : QDialog(parent), calendar_(std::move(calendar))
{
    setWindowTitle(tr("Lifespan"));
    born_ = makeEditor(QStringLiteral("born"));
    died_ = makeEditor(QStringLiteral("died"));

    auto* form = new QFormLayout;
    for (auto [label, editor] : {std::pair{tr("Born"), &born_}, std::pair{tr("Died"), &died_}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(editor->known);
        row->addWidget(editor->year);
        row->addWidget(editor->month);
        row->addWidget(editor->day);
        row->addStretch(1);
        form->addRow(label, row);
    }
    ui::polishFormLayout(form);

    auto* buttons = ui::okCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);
}

EntityLifespanDialog::~EntityLifespanDialog() = default;

EntityLifespanDialog::DateEditor EntityLifespanDialog::makeEditor(const QString& name)
{
    DateEditor editor;
    editor.known = new QCheckBox(tr("Known"), this);
    // The name prefix tells the two editors' widgets apart, giving for example "bornYear" and
    // "diedYear".
    editor.known->setObjectName(name + QStringLiteral("Known"));
    editor.year = new QSpinBox(this);
    editor.year->setObjectName(name + QStringLiteral("Year"));
    editor.year->setRange(-1000000, 1000000);
    editor.year->setValue(1);
    editor.month = new QComboBox(this);
    editor.month->setObjectName(name + QStringLiteral("Month"));
    fillMonthCombo(editor.month, calendar_);
    editor.day = new QSpinBox(this);
    editor.day->setObjectName(name + QStringLiteral("Day"));
    editor.day->setRange(1, 31);
    for (QWidget* field : {static_cast<QWidget*>(editor.year),
                           static_cast<QWidget*>(editor.month),
                           static_cast<QWidget*>(editor.day)}) {
        // The box starts unticked and toggled fires only on a change, so the fields have to be
        // disabled by hand to match it.
        field->setEnabled(false);
        connect(editor.known, &QCheckBox::toggled, field, &QWidget::setEnabled);
    }
    // Connected after the combo box is filled, because fitDays() reads both editors, and while the
    // first is being built the members still hold null pointers.
    connect(editor.month, &QComboBox::currentIndexChanged, this, &EntityLifespanDialog::fitDays);
    fitDayRange(editor.day, calendar_, editor.month->currentIndex());
    return editor;
}

void EntityLifespanDialog::setLifespan(std::optional<std::int64_t> born,
                                       std::optional<std::int64_t> died)
{
    load(born_, born);
    load(died_, died);
    fitDays();
}

std::optional<std::int64_t> EntityLifespanDialog::born() const
{
    return read(born_);
}

std::optional<std::int64_t> EntityLifespanDialog::died() const
{
    return read(died_);
}

void EntityLifespanDialog::load(DateEditor& editor, std::optional<std::int64_t> minute)
{
    // Also overwritten when there is no value, so an instant from an earlier call cannot come back
    // through read().
    editor.loaded = minute;
    editor.known->setChecked(minute.has_value());
    for (QWidget* field : {static_cast<QWidget*>(editor.year),
                           static_cast<QWidget*>(editor.month),
                           static_cast<QWidget*>(editor.day)})
        field->setEnabled(minute.has_value());
    if (!minute)
        return;
    const core::CalendarDate date = calendar_.toDate(*minute);
    // The year is 64 bits wide; clamping it to the spin box's range first keeps the cast to int
    // from overflowing.
    editor.year->setValue(static_cast<int>(
        std::clamp<std::int64_t>(date.year, editor.year->minimum(), editor.year->maximum())));
    // Months count from 1 in a date and from 0 in the combo box, so month 3 is index 2; read()
    // adds the 1 back.
    editor.month->setCurrentIndex(date.month - 1);
    // The day range must be fitted before the day is set, since a spin box clamps to its range:
    // with 28 left over from another month, day 30 would turn into 28.
    fitDayRange(editor.day, calendar_, editor.month->currentIndex());
    editor.day->setValue(date.day);
}

std::optional<std::int64_t> EntityLifespanDialog::read(const DateEditor& editor) const
{
    if (!editor.known->isChecked())
        return std::nullopt;
    core::CalendarDate date;
    date.year = editor.year->value();
    date.month = editor.month->currentIndex() + 1;
    date.day = editor.day->value();
    // The fields hold no time of day. A birth loaded as day 5 at 14:30 comes back with its 14:30
    // while day 5 is chosen, even after a detour to day 6, because edits never touch loaded.
    if (editor.loaded) {
        const core::CalendarDate loaded = calendar_.toDate(*editor.loaded);
        if (loaded.year == date.year && loaded.month == date.month && loaded.day == date.day)
            return editor.loaded;
    }
    return calendar_.toMinute(date);
}

// Refits both editors because the slot is not told which month box changed.
void EntityLifespanDialog::fitDays()
{
    fitDayRange(born_.day, calendar_, born_.month->currentIndex());
    fitDayRange(died_.day, calendar_, died_.month->currentIndex());
}

} // namespace ks::desktop
