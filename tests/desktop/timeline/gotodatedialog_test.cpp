/*
 * Checks that the go-to-date dialog reads typed text against a calendar as it changes. Readable
 * text enables OK, sets the instant and previews the date; other text disables OK and says so. The
 * calendar also supplies the words of the placeholder.
 */
#include "desktop/timeline/gotodatedialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace ks::desktop {
namespace {

TEST(GoToDateDialog, PreviewsReadableDatesAndRefusesTheRest)
{
    const core::Calendar calendar;
    struct Case
    {
        const char* text;
        std::optional<core::CalendarDate> date; // none: unreadable
    };
    // A missing month, day or time falls back to the first one, so "1250" means 1 January at
    // 00:00, but a year is required. The refused cases include a year written before the month,
    // "Ju", which begins both June and July, a day past February's 28, and times beyond 23:59.
    const Case cases[] = {
        {"1250", core::CalendarDate{1250, 1, 1, 0, 0}},
        {"25 January 1250 14:30", core::CalendarDate{1250, 1, 25, 14, 30}},
        {"March 1250", core::CalendarDate{1250, 3, 1, 0, 0}},
        {"25 January, Year 1250 CE", core::CalendarDate{1250, 1, 25, 0, 0}},
        {"25 January", std::nullopt},
        {"1250 March", std::nullopt},
        {"3 Ju 1250", std::nullopt},
        {"30 February 1250", std::nullopt},
        {"March April 1250", std::nullopt},
        {"1250 24:00", std::nullopt},
        {"1250 10:60", std::nullopt},
    };
    // One dialog serves all cases, so the button and preview must also recover from the text
    // before: "25 January" has to disable the OK that the case above it enabled.
    GoToDateDialog dialog(calendar);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Go to Date"));
    for (const Case& c : cases) {
        dialog.dateEdit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.date.has_value()) << c.text;
        if (c.date) {
            const std::int64_t minute = calendar.toMinute(*c.date);
            EXPECT_EQ(dialog.instant(), minute) << c.text;
            EXPECT_EQ(dialog.previewLabel()->text(),
                      QStringLiteral("Go to %1").arg(calendar.formatMinute(minute)))
                << c.text;
        } else {
            EXPECT_EQ(dialog.previewLabel()->text(),
                      QStringLiteral("Not a date this calendar can read."))
                << c.text;
        }
    }
    // Blank input is not reported as an error: OK is disabled, but the preview stays empty.
    dialog.dateEdit()->setText("   ");
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.previewLabel()->text().isEmpty());
}

TEST(GoToDateDialog, PreviewTextReadsBackToTheSameInstant)
{
    const core::Calendar calendar;
    // Uses a time other than midnight, so a formatter or reader that lost the hours or minutes
    // would fail here.
    const std::int64_t minute = calendar.toMinute({812, 7, 4, 9, 5});
    GoToDateDialog dialog(calendar);
    dialog.dateEdit()->setText(calendar.formatMinute(minute));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.instant(), minute);
}

TEST(GoToDateDialog, PlaceholderUsesTheCalendarsOwnWords)
{
    core::Calendar calendar;
    // Each check builds a new dialog, because the calendar is changed in between.
    EXPECT_EQ(GoToDateDialog(calendar).dateEdit()->placeholderText(),
              QStringLiteral("1250 CE, or 25 January 1250"));
    calendar.setEraName({});
    EXPECT_EQ(GoToDateDialog(calendar).dateEdit()->placeholderText(),
              QStringLiteral("1250, or 25 January 1250"));
    // Without months there is no name to borrow, so the plain word "Month" takes its place.
    calendar.setMonths({});
    EXPECT_EQ(GoToDateDialog(calendar).dateEdit()->placeholderText(),
              QStringLiteral("1250, or 25 Month 1250"));
}

} // namespace
} // namespace ks::desktop
