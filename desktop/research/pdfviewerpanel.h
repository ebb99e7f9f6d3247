#pragma once
// Shows one PDF file at a time for research: page navigation, zoom, and capturing a quote
// from the current page. It only reads files; the project is never changed here.

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPdfDocument;
class QPdfView;

namespace ks::desktop {

// The capture dialog, replaceable by a test: given the page text and the 1-based page
// number, returns the quote the user chose (selection or whole edited text), or nothing when
// cancelled.
using PdfQuotePrompt =
    std::function<std::optional<QString>(QWidget* parent, const QString& pageText, int page)>;

class PdfViewerPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PdfViewerPanel(QWidget* parent = nullptr);

    // Loads the file and shows the title, or the path when the title is empty. A file that
    // cannot be loaded leaves the view empty and says so in the title.
    void openPdf(const QString& path, const QString& title);

    void previousPage();
    void nextPage();
    void zoomIn();
    void zoomOut();
    void fitWidth();
    // Asks for a quote from the current page; only with a loaded document.
    void captureFromCurrentPage();

    void setQuotePrompt(PdfQuotePrompt prompt);

    QPdfDocument* document() const { return document_; }
    QPdfView* view() const { return view_; }

Q_SIGNALS:
    // A captured quote and the 0-based index of the page it came from.
    void captureQuote(const QString& text, int page);

private:
    int currentPage() const;
    void goToPage(int page);
    void updatePageLabel();

    QPdfDocument* document_;
    QPdfView* view_;
    QLabel* titleLabel_;
    QLabel* pageLabel_;
    PdfQuotePrompt prompt_;
};

} // namespace ks::desktop
