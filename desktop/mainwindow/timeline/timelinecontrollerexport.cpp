// The timeline as a picture of a chosen span of years: a PNG (or any image format the file's
// suffix names) or a one-page PDF, painted by the timeline panel at a multiple of the
// current zoom so that a wall print keeps its detail.

#include "desktop/mainwindow/timeline/timelinecontroller.h"

#include "app/storage/workspace.h"
#include "core/calendar.h"
#include "core/project.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/timeline/timelinepanel.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// Asks for two years and a detail, turns the years into minutes through the project's calendar and
// lets the timeline panel say how large a picture of that span is. The panel then paints itself
// onto a PDF page or into an image. Both ways report through one flag, and the target file is
// replaced only by the commit at the end.
constexpr int largestYear = 1000000;

// The clamp runs in 64 bits before the cast to int: a calendar year of 3000000 is shown as
// 1000000.
QSpinBox* yearBox(const QString& name, std::int64_t year)
{
    auto* box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(-largestYear, largestYear);
    box->setValue(int(std::clamp<std::int64_t>(year, -largestYear, largestYear)));
    return box;
}

} // namespace

void TimelineController::exportTimeline()
{
    const QString title = tr("Export Timeline");
    const core::Calendar calendar = project().calendar();
    qint64 start = timeline_->visibleStartInstant();
    qint64 end = timeline_->visibleEndInstant();
    // Without a visible span the extent of the data is suggested instead.
    if (end <= start) {
        start = timeline_->dataStartMinute();
        end = timeline_->dataEndMinute();
    }

    QDialog dialog(window_);
    dialog.setWindowTitle(title);
    auto* form = new QFormLayout;
    QSpinBox* fromYear = yearBox(u"fromYear"_s, calendar.toDate(start).year);
    QSpinBox* toYear = yearBox(u"toYear"_s, calendar.toDate(end).year);
    auto* detail = new QComboBox;
    detail->setObjectName(u"detail"_s);
    detail->addItem(tr("Screen (1x)"), 1);
    detail->addItem(tr("Large (2x)"), 2);
    detail->addItem(tr("Wall (4x)"), 4);
    detail->addItem(tr("Poster (8x)"), 8);
    form->addRow(tr("From year"), fromYear);
    form->addRow(tr("To year"), toYear);
    form->addRow(tr("Detail"), detail);
    ui::polishFormLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);
    if (runDialog(dialog) != QDialog::Accepted)
        return;

    // A year stands for its first minute, so the second year is the end and is not itself covered:
    // 1200 to 1203 gives three years, 1200 to 1200 gives an empty span.
    const auto yearStart = [&calendar](int year) {
        return calendar.toMinute(core::CalendarDate{year, 1, 1, 0, 0});
    };
    qint64 from = yearStart(fromYear->value());
    qint64 to = yearStart(toYear->value());
    // Years entered backwards, such as 1300 to 1200, are accepted.
    if (to < from)
        std::swap(from, to);
    if (from == to) {
        prompts().warning(title, tr("Choose a span of at least one year."));
        return;
    }
    // At 3 pixels a day, "Wall (4x)" gives 12. renderTo() gets no scale, so the detail reaches it
    // only through the size.
    const double scale = detail->currentData().toDouble() * timeline_->pixelsPerDay();
    const QSize size = timeline_->exportImageSize(from, to, scale);

    const QString path = prompts().saveFile(title, QString(),
                                            tr("PNG Image (*.png);;PDF Document (*.pdf)"));
    if (path.isEmpty())
        return;
    // Written beside and committed over the old file, so a failure leaves that file whole.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written && path.endsWith(u".pdf"_s, Qt::CaseInsensitive)) {
        // One page of exactly the picture's size: at 72 dots per inch a pixel is a point.
        QPdfWriter writer(&file);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, u"Timeline"_s,
                                     QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        // The painter is destroyed before the writer, and both before the commit, so the PDF is
        // complete when the file is put in place.
        QPainter painter(&writer);
        written = painter.isActive();
        timeline_->renderTo(&painter, size, from, to);
    } else if (written) {
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage has undefined pixels until it is filled.
        image.fill(window_->palette().color(QPalette::Base));
        {
            // The inner block ends the painting before the image is saved.
            QPainter painter(&image);
            timeline_->renderTo(&painter, size, from, to);
        }
        // The suffix picks the encoder; save() returns false for a format Qt cannot write.
        written = image.save(&file, QFileInfo(path).suffix().toLatin1().constData());
    }
    // After a failed write commit() is not reached, and QSaveFile discards its temporary file.
    if (!written || !file.commit())
        prompts().warning(title, tr("Could not write the timeline export to %1.").arg(path));
}

} // namespace ks::desktop
