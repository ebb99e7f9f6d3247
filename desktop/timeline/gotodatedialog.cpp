/*
 * Turns typed text into an instant of the given calendar, checking it on every edit. Each change
 * of the field runs updatePreview, which parses the text, shows the outcome below it and switches
 * OK on or off. A successful parse is the one place that writes instant_, so the value and the OK
 * state have to be changed together.
 */
#include "desktop/timeline/gotodatedialog.h"

#include "app/world/worlddate.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/timeline/calendartext.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

// An example in the calendar's own terms. Built from fixed texts: the month and era words are
// the calendar's, so there is nothing to translate.
QString placeholderFor(const core::Calendar& calendar)
{
    const QString month = calendar.months().empty() ? QStringLiteral("Month")
                                                    : calendar.months().front().name;
    // With era "AE" and first month "Frost" this gives "1250 AE, or 25 Frost 1250". The
    // two-argument arg fills both places in one pass, so a percent sign in the era name is not
    // taken for a place marker.
    if (!calendar.eraName().isEmpty())
        return QStringLiteral("1250 %1, or 25 %2 1250").arg(calendar.eraName(), month);
    return QStringLiteral("1250, or 25 %1 1250").arg(month);
}

} // namespace

GoToDateDialog::GoToDateDialog(core::Calendar calendar, QWidget* parent)
    : QDialog(parent), calendar_(std::move(calendar))
{
    setWindowTitle(tr("Go to Date"));

    dateEdit_ = new QLineEdit(this);
    // Reads the member because the parameter was moved from in the initialiser list.
    dateEdit_->setPlaceholderText(placeholderFor(calendar_));
    auto* form = new QFormLayout;
    form->addRow(tr("Date:"), dateEdit_);
    ui::polishFormLayout(form);

    preview_ = new QLabel(this);
    // Keeps Qt from guessing rich text if a calendar's names contain markup characters.
    preview_->setTextFormat(Qt::PlainText);
    preview_->setWordWrap(true);
    QFont font = preview_->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    preview_->setFont(font);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(preview_);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);

    connect(dateEdit_, &QLineEdit::textChanged, this, &GoToDateDialog::updatePreview);
    // The empty field has sent no textChanged yet, so this call sets the starting state with OK
    // disabled.
    updatePreview();
    dateEdit_->setFocus(Qt::OtherFocusReason);
}

GoToDateDialog::~GoToDateDialog() = default;

void GoToDateDialog::updatePreview()
{
    const QString text = dateEdit_->text();
    // Blank text counts as not yet answered: no message, but no acceptance either.
    if (text.trimmed().isEmpty()) {
        preview_->clear();
        okButton_->setEnabled(false);
        return;
    }
    if (const auto date = app::parseWorldDate(calendar_, text)) {
        instant_ = calendar_.toMinute(*date);
        // Written from the stored minute, not from the typed text, so the user sees the date as it
        // was understood.
        preview_->setText(tr("Go to %1").arg(calendarDateText(calendar_, instant_)));
        okButton_->setEnabled(true);
        return;
    }
    // instant_ still holds the last date that parsed; the disabled OK button keeps it from being
    // accepted for this text.
    preview_->setText(tr("Not a date this calendar can read."));
    okButton_->setEnabled(false);
}

} // namespace ks::desktop
