/*
 * Checks the dialog that accompanies a folder conversion, both its progress display and the
 * questions it asks along the way. askQuestion() blocks in an event loop of its own and returns
 * the index of the chosen option, so a test has to schedule the click or key press before it calls
 * it. Cancelling sets a flag for the conversion to read and answers an open question with the
 * recommended index, but leaves the dialog open.
 */
#include "desktop/assistant/conversionprogressdialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

// The recommended value is an index into the options. It marks the default button and is also the
// answer when the user cancels.
app::ConversionQuestion question(const QString& title, QStringList options, int recommended)
{
    app::ConversionQuestion q;
    q.title = title;
    q.text = QStringLiteral("What is this file?");
    q.options = std::move(options);
    q.recommended = recommended;
    return q;
}

QStringList optionTexts(const ConversionProgressDialog& dialog)
{
    QStringList texts;
    for (const QPushButton* button : dialog.questionArea()->findChildren<QPushButton*>())
        texts.append(button->text());
    return texts;
}

// Finds an option button by its exact text, and gives null when the current question has no such
// option.
QPushButton* option(const ConversionProgressDialog& dialog, const QString& text)
{
    for (QPushButton* button : dialog.questionArea()->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Runs the action once the question's event loop is serving events.
void whileAsking(std::function<void()> action)
{
    // A zero timer fires once an event loop runs, so this must be called before askQuestion().
    // Called after it, the action would come too late and the question would wait without an
    // answer.
    QTimer::singleShot(0, std::move(action));
}

TEST(ConversionProgressDialog, StartsBusy)
{
    ConversionProgressDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Convert a Folder with AI"));
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("Scanning the folder…"));
    // A maximum of 0 makes a QProgressBar show a busy indicator, as there is no total yet.
    EXPECT_EQ(dialog.progressBar()->maximum(), 0);
    // The dialog has not been shown, so isVisible() would be false in any case. isHidden() tells
    // whether the area itself is hidden.
    EXPECT_TRUE(dialog.questionArea()->isHidden());
    EXPECT_FALSE(dialog.cancelRequested());
}

TEST(ConversionProgressDialog, ProgressShowsATruncatedPercentage)
{
    struct Case
    {
        int done;
        int total;
        QString status;
        int maximum;
        int value;
    };
    // Without a total there is no percentage and the bar stays busy. 5 of 12 is 41.67% and is cut
    // to 41, and 2000000000 * 100 does not fit into 32 bits, so the last case needs wider
    // arithmetic.
    const Case cases[] = {
        {0, 0, QStringLiteral("Listing"), 0, -1},
        {0, 12, QStringLiteral("0% — Reading"), 12, 0},
        {5, 12, QStringLiteral("41% — Reading"), 12, 5},
        {2000000000, 2000000000, QStringLiteral("100% — Reading"), 2000000000, 2000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        ConversionProgressDialog dialog;
        const QString message = c.total < 1 ? QStringLiteral("Listing") : QStringLiteral("Reading");
        dialog.setProgress(c.done, c.total, message);
        EXPECT_EQ(dialog.statusLabel()->text(), c.status);
        EXPECT_EQ(dialog.progressBar()->maximum(), c.maximum);
        EXPECT_EQ(dialog.progressBar()->value(), c.value);
    }
}

TEST(ConversionProgressDialog, AnOptionButtonAnswersTheQuestion)
{
    ConversionProgressDialog dialog;
    whileAsking([&] {
        EXPECT_FALSE(dialog.questionArea()->isHidden());
        // Option 0 is recommended and therefore the default button. The other one is clicked, so
        // the answer 1 cannot be the recommendation.
        EXPECT_TRUE(option(dialog, QStringLiteral("Map"))->isDefault());
        option(dialog, QStringLiteral("Art"))->click();
    });
    const int answer = dialog.askQuestion(
        question(QStringLiteral("maps/coast.png"),
                 {QStringLiteral("Map"), QStringLiteral("Art")}, 0));
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(dialog.questionArea()->isHidden());
    EXPECT_FALSE(dialog.cancelRequested());
}

TEST(ConversionProgressDialog, ReturnPicksTheRecommendedOption)
{
    ConversionProgressDialog dialog;
    // The key goes to the dialog, which passes Return to its default button, here the third
    // option.
    whileAsking([&] { QTest::keyClick(&dialog, Qt::Key_Return); });
    EXPECT_EQ(dialog.askQuestion(question(QStringLiteral("a.png"),
                                          {QStringLiteral("A"), QStringLiteral("B"),
                                           QStringLiteral("C")},
                                          2)),
              2);
}

TEST(ConversionProgressDialog, EveryWayOfCancellingAnswersTheRecommendationAndStaysOpen)
{
    const std::pair<const char*, std::function<void(ConversionProgressDialog&)>> ways[] = {
        {"Cancel button",
         [](ConversionProgressDialog& d) {
             // The button is found by part of its text, which still matches if the label carries a
             // shortcut mark or more words.
             for (QPushButton* b : d.findChildren<QPushButton*>())
                 if (b->text().contains(QStringLiteral("Cancel")))
                     b->click();
         }},
        {"Escape", [](ConversionProgressDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close button", [](ConversionProgressDialog& d) { d.close(); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        ConversionProgressDialog dialog;
        // The init-capture copies the function into the lambda, because a structured binding
        // cannot be captured directly before C++20.
        whileAsking([&, cancel = cancel] { cancel(dialog); });
        // A question with no options can only be left by cancelling.
        EXPECT_EQ(dialog.askQuestion(question(QStringLiteral("x"), {}, 4)), 4);
        EXPECT_TRUE(dialog.cancelRequested());
        EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("Cancelling…"));
        // The test does not show the dialog itself, so askQuestion() has done so, and cancelling
        // has not closed it. The conversion may still have work to report.
        EXPECT_TRUE(dialog.isVisible());
        // Later progress replaces the "Cancelling…" text, but the request to cancel must survive
        // it.
        dialog.setProgress(1, 2, QStringLiteral("Next"));
        EXPECT_EQ(dialog.statusLabel()->text(), QStringLiteral("50% — Next"));
        EXPECT_TRUE(dialog.cancelRequested());
    }
}

TEST(ConversionProgressDialog, ASecondQuestionReplacesTheFirstOnesButtons)
{
    ConversionProgressDialog dialog;
    // Answers the first question, so that its two buttons exist before the second one is asked.
    whileAsking([&] { option(dialog, QStringLiteral("Keep"))->click(); });
    dialog.askQuestion(
        question(QStringLiteral("one"), {QStringLiteral("Keep"), QStringLiteral("Drop")}, 0));
    whileAsking([&] {
        // The whole list is compared, so a button left over from the first question would fail the
        // test.
        EXPECT_EQ(optionTexts(dialog), (QStringList{QStringLiteral("Map"), QStringLiteral("Art"),
                                                    QStringLiteral("Skip")}));
        option(dialog, QStringLiteral("Skip"))->click();
    });
    EXPECT_EQ(dialog.askQuestion(question(QStringLiteral("two"),
                                          {QStringLiteral("Map"), QStringLiteral("Art"),
                                           QStringLiteral("Skip")},
                                          0)),
              2);
}

} // namespace
} // namespace ks::desktop
