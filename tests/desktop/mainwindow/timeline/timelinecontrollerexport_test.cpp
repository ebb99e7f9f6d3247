// The timeline export: the span asked for (preset from the view, swapped when reversed,
// refused when empty), the picture's size at the chosen detail, PDF or image by the file's
// ending, and a failed write that leaves the earlier file alone.

#include "timelinecontrollerfixture.h"

#include "support/tempproject.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace {

using ks::core::CalendarDate;
using ks::core::ContentId;

class TimelineExportTest : public ks::test::TimelineControllerFixture
{
protected:
    void SetUp() override
    {
        TimelineControllerFixture::SetUp();
        const ContentId line = addTimeline(u"Main"_s);
        addEvent(line, u"Founding"_s, minuteOfYear(3));
        addEvent(line, u"Fall"_s, minuteOfYear(9));
        timeline_->refresh();
        timeline_->fitToView(minuteOfYear(2), minuteOfYear(10));
        prompts_.saveFile = [this](const QString&, const QString&, const QString&) {
            ++filesAsked_;
            return path_;
        };
    }

    qint64 minuteOfYear(int year) const
    {
        return workspace_.project()->calendar().toMinute(CalendarDate{year, 1, 1, 0, 0});
    }

    // Answers the export dialog with the years and the detail entry, or cancels it.
    void exportWith(int from, int to, int detail, bool accept = true)
    {
        onDialog_ = [=, this](QDialog& dialog) {
            auto* fromBox = dialog.findChild<QSpinBox*>(u"fromYear"_s);
            auto* toBox = dialog.findChild<QSpinBox*>(u"toYear"_s);
            auto* detailBox = dialog.findChild<QComboBox*>(u"detail"_s);
            if (!fromBox || !toBox || !detailBox) {
                ADD_FAILURE() << "the export dialog lacks its fields";
                return int(QDialog::Rejected);
            }
            presetYears_ = {fromBox->value(), toBox->value()};
            details_.clear();
            for (int i = 0; i < detailBox->count(); ++i)
                details_ << detailBox->itemText(i);
            fromBox->setValue(from);
            toBox->setValue(to);
            detailBox->setCurrentIndex(detail);
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        };
        actions_->exportTimeline();
    }

    ks::test::TempDir dir_;
    QString path_;
    int filesAsked_ = 0;
    std::pair<int, int> presetYears_;
    QStringList details_;
};

TEST_F(TimelineExportTest, ImageOfTheSpanAtTheChosenDetail)
{
    path_ = dir_.filePath(u"wall.png"_s);
    exportWith(8, 4, 2); // reversed: years 4 to 8, "Wall (4x)"
    // The dialog starts at the years the timeline shows.
    const ks::core::Calendar& calendar = workspace_.project()->calendar();
    EXPECT_EQ(presetYears_,
              std::make_pair(int(calendar.toDate(timeline_->visibleStartInstant()).year),
                             int(calendar.toDate(timeline_->visibleEndInstant()).year)));
    EXPECT_NE(presetYears_.first, presetYears_.second);
    EXPECT_EQ(details_, QStringList({u"Screen (1x)"_s, u"Large (2x)"_s, u"Wall (4x)"_s,
                                     u"Poster (8x)"_s}));
    const QImage image(path_);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), timeline_->exportImageSize(minuteOfYear(4), minuteOfYear(8),
                                                       4 * timeline_->pixelsPerDay()));
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(stack().count(), 0);

    path_ = dir_.filePath(u"print.PDF"_s);
    exportWith(4, 8, 0);
    QFile pdf(path_);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(TimelineExportTest, RefusalsAndFailuresLeaveFilesAlone)
{
    // The same year twice is no span; nothing is asked further.
    exportWith(5, 5, 0);
    EXPECT_EQ(messages_, QStringList(u"Export Timeline: Choose a span of at least one year."_s));
    EXPECT_EQ(filesAsked_, 0);

    // A cancelled dialog asks nothing either.
    exportWith(4, 8, 0, false);
    EXPECT_EQ(filesAsked_, 0);

    // A format nobody can write fails, and the file already there stays as it was.
    ASSERT_TRUE(dir_.write(u"timeline.nosuchformat"_s, "earlier"));
    path_ = dir_.filePath(u"timeline.nosuchformat"_s);
    exportWith(4, 8, 0);
    EXPECT_EQ(messages_.last(),
              u"Export Timeline: Could not write the timeline export to %1."_s.arg(path_));
    EXPECT_EQ(dir_.read(u"timeline.nosuchformat"_s), "earlier");

    // A PDF that cannot be written says so too.
    path_ = dir_.filePath(u"missing/folder/timeline.pdf"_s);
    exportWith(4, 8, 0);
    EXPECT_EQ(messages_.last(),
              u"Export Timeline: Could not write the timeline export to %1."_s.arg(path_));
}

} // namespace
