/*
 * Runs a PDF viewer panel on small generated documents and checks page limits, zoom limits and
 * quote capture. Page and title state is read from the panel's labels and zoom from its view,
 * while captured quotes are caught with a signal spy. The quote prompt is replaced by a lambda
 * that notes what it was shown and returns a preset answer.
 */
#include "desktop/research/pdfviewerpanel.h"

#include "support/tempproject.h"

#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

QString writePdf(const test::TempDir& dir, int pages)
{
    const QString path = dir.filePath("paper.pdf");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A6));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer starts on its first page, so a new one is begun only between pages; otherwise
        // the document would open with a blank page.
        if (page > 0)
            writer.newPage();
        painter.drawText(100, 200, QStringLiteral("Page text %1").arg(page + 1));
    }
    // Ending the painter completes the PDF before the path is handed to a panel.
    painter.end();
    return path;
}

QString labelText(const PdfViewerPanel& panel, int index)
{
    // Relies on the order in which the panel creates its labels: 0 holds the title, path or error,
    // and 1 the page position.
    return panel.findChildren<QLabel*>().at(index)->text();
}

TEST(PdfViewerPanel, OpensAndNavigatesWithinThePages)
{
    test::TempDir dir;
    PdfViewerPanel panel;
    EXPECT_EQ(labelText(panel, 0), "No PDF open");
    EXPECT_EQ(labelText(panel, 1), "");

    const QString path = writePdf(dir, 3);
    panel.openPdf(path, QString());
    // With an empty title the path is shown instead.
    EXPECT_EQ(labelText(panel, 0), path);
    EXPECT_EQ(labelText(panel, 1), "Page 1 of 3");
    panel.previousPage();
    EXPECT_EQ(labelText(panel, 1), "Page 1 of 3");
    panel.nextPage();
    panel.nextPage();
    EXPECT_EQ(labelText(panel, 1), "Page 3 of 3");
    panel.nextPage();
    EXPECT_EQ(labelText(panel, 1), "Page 3 of 3");

    panel.openPdf(dir.filePath("missing.pdf"), "Field notes");
    EXPECT_EQ(labelText(panel, 0), "Could not open PDF: Field notes");
    // A failed open also clears the page position, so "Page 3 of 3" does not linger from the
    // previous document.
    EXPECT_EQ(labelText(panel, 1), "");
    panel.openPdf(QString(), "ignored");
    // An empty path is ignored entirely: even the earlier error text stays.
    EXPECT_EQ(labelText(panel, 0), "Could not open PDF: Field notes");
}

TEST(PdfViewerPanel, ZoomStaysBetweenItsLimits)
{
    PdfViewerPanel panel;
    panel.zoomIn();
    EXPECT_DOUBLE_EQ(panel.view()->zoomFactor(), 1.25);
    panel.zoomIn();
    // Each step multiplies by 1.25, so two steps from 1.0 give 1.5625.
    EXPECT_DOUBLE_EQ(panel.view()->zoomFactor(), 1.5625);
    for (int i = 0; i < 20; ++i)
        panel.zoomIn();
    // Twenty-two steps would reach about 135, so the factor is held at 8.
    EXPECT_DOUBLE_EQ(panel.view()->zoomFactor(), 8.0);
    panel.fitWidth();
    EXPECT_EQ(panel.view()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    panel.zoomOut();
    // Fitting to width leaves the stored factor at 8, so zooming out continues from there: 8 /
    // 1.25 = 6.4.
    EXPECT_DOUBLE_EQ(panel.view()->zoomFactor(), 6.4);
    for (int i = 0; i < 30; ++i)
        panel.zoomOut();
    EXPECT_DOUBLE_EQ(panel.view()->zoomFactor(), 0.2);
}

TEST(PdfViewerPanel, CapturedQuotesAreCleanedAndCarryTheirPage)
{
    test::TempDir dir;
    PdfViewerPanel panel;
    std::optional<QString> answer;
    QString shownText;
    int shownPage = -1;
    panel.setQuotePrompt([&](QWidget*, const QString& text, int page) {
        shownText = text;
        shownPage = page;
        return answer;
    });
    QSignalSpy spy(&panel, &PdfViewerPanel::captureQuote);

    answer = QStringLiteral("no document");
    panel.captureFromCurrentPage();
    // Still the initial value, so without a document the prompt was not even shown.
    EXPECT_EQ(shownPage, -1);

    panel.openPdf(writePdf(dir, 2), "Paper");
    answer = QStringLiteral("  first line") + QChar(QChar::ParagraphSeparator) + "second  ";
    panel.captureFromCurrentPage();
    // The prompt gets the page counted from 1, while the signal checked below carries the same
    // page counted from 0.
    EXPECT_EQ(shownPage, 1);
    EXPECT_TRUE(shownText.contains("Page text 1"));
    ASSERT_EQ(spy.count(), 1);
    // The ends are trimmed and the paragraph separator, which Qt uses inside selected text, has
    // become a newline.
    EXPECT_EQ(spy.at(0).at(0).toString(), "first line\nsecond");
    EXPECT_EQ(spy.at(0).at(1).toInt(), 0);

    answer = QStringLiteral("   ");
    panel.captureFromCurrentPage();
    // An empty optional means the prompt was cancelled. Like the blank answer before it, it emits
    // no signal, so the count stays at 1.
    answer.reset();
    panel.captureFromCurrentPage();
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
} // namespace ks::desktop
