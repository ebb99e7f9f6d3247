/*
 * Loads one PDF at a time into a document shared with a multi-page view, and wires a button row
 * for paging, zooming and quote capture. The view's page navigator holds the current page: the
 * buttons ask it to jump, and its change signal updates the label, so scrolling and buttons end in
 * the same place. Pages are 0-based in the code and in the emitted signal, and 1-based in the
 * label and the prompt. Capture hands the page text to a replaceable prompt, tidies the answer and
 * emits it.
 */
#include "desktop/research/pdfviewerpanel.h"

#include "desktop/frame/icons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPointF>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

// Each click multiplies or divides the factor. From 1.0, nine clicks in give about 7.45, and the
// tenth would give 9.31 but is cut to 8.0.
constexpr double zoomStep = 1.25;
constexpr double maximumZoom = 8.0;
constexpr double minimumZoom = 0.2;

std::optional<QString> askForQuote(QWidget* parent, const QString& pageText, int page)
{
    // The dialog lives on the stack and owns its child widgets, so the answer must be copied into
    // a string before returning.
    QDialog dialog(parent);
    dialog.setWindowTitle(QObject::tr("Capture Quote"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(
        QObject::tr("Select the quote from page %1 (or edit the text), then choose Capture.")
            .arg(page),
        &dialog));
    auto* editor = new QPlainTextEdit(&dialog);
    editor->setPlainText(pageText);
    layout->addWidget(editor, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QObject::tr("Capture"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(520, 420);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QTextCursor cursor = editor->textCursor();
    return cursor.hasSelection() ? cursor.selectedText() : editor->toPlainText();
}

} // namespace

PdfViewerPanel::PdfViewerPanel(QWidget* parent)
    : QWidget(parent), document_(new QPdfDocument(this)), view_(new QPdfView(this)),
      titleLabel_(new QLabel(tr("No PDF open"), this)), pageLabel_(new QLabel(this)),
      prompt_(askForQuote)
{
    // The title is the file's name, which is whatever its maker chose.
    titleLabel_->setTextFormat(Qt::PlainText);
    view_->setDocument(document_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    // The scale follows the panel's width until a zoom button switches the view to custom zoom.
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);

    using Action = void (PdfViewerPanel::*)();
    auto makeButton = [this](ui::Glyph glyph, const QString& tip, Action run) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIcon(ui::icon(glyph));
        button->setToolTip(tip);
        // The lambda drops the checked flag that clicked sends, because the actions take no
        // arguments.
        connect(button, &QToolButton::clicked, this, [this, run] { (this->*run)(); });
        return button;
    };
    auto* row = new QHBoxLayout;
    row->addWidget(titleLabel_);
    row->addStretch();
    row->addWidget(
        makeButton(ui::PreviousPage, tr("Previous page"), &PdfViewerPanel::previousPage));
    row->addWidget(pageLabel_);
    row->addWidget(makeButton(ui::NextPage, tr("Next page"), &PdfViewerPanel::nextPage));
    row->addSpacing(12);
    row->addWidget(makeButton(ui::ZoomOut, tr("Zoom out"), &PdfViewerPanel::zoomOut));
    row->addWidget(makeButton(ui::ZoomIn, tr("Zoom in"), &PdfViewerPanel::zoomIn));
    row->addWidget(makeButton(ui::FitWidth, tr("Fit width"), &PdfViewerPanel::fitWidth));
    row->addSpacing(12);
    // Glyph 10 is the note card.
    row->addWidget(makeButton(ui::Glyph(10), tr("Capture a quote from this page as a note"),
                              &PdfViewerPanel::captureFromCurrentPage));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(view_, 1);

    // This also fires when the user scrolls to another page, which no button handler would notice.
    connect(view_->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this,
            [this] { updatePageLabel(); });
    updatePageLabel();
}

void PdfViewerPanel::setQuotePrompt(PdfQuotePrompt prompt)
{
    // The prompt must hold a callable, since capture calls it without testing it.
    prompt_ = std::move(prompt);
}

int PdfViewerPanel::currentPage() const
{
    return view_->pageNavigator()->currentPage();
}

void PdfViewerPanel::goToPage(int page)
{
    QPdfPageNavigator* navigator = view_->pageNavigator();
    // Goes to the top of the page and keeps the present zoom. The range check is left to the
    // callers.
    navigator->jump(page, QPointF(0, 0), navigator->currentZoom());
}

void PdfViewerPanel::updatePageLabel()
{
    const int pages = document_->pageCount();
    // Index 2 in a ten-page file reads "Page 3 of 10"; with no pages the label is blank.
    pageLabel_->setText(pages > 0 ? tr("Page %1 of %2").arg(currentPage() + 1).arg(pages)
                                  : QString());
}

void PdfViewerPanel::openPdf(const QString& path, const QString& title)
{
    if (path.isEmpty())
        return;
    const QString shown = title.isEmpty() ? path : title;
    const QPdfDocument::Error error = document_->load(path);
    if (error != QPdfDocument::Error::None) {
        // With the document closed there are no pages, so the label goes blank and capture does
        // nothing.
        document_->close();
        titleLabel_->setText(tr("Could not open PDF: %1").arg(shown));
    } else {
        titleLabel_->setText(shown);
        // Drops a custom zoom left over from the file shown before.
        view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        view_->pageNavigator()->jump(0, QPointF(0, 0), 0);
    }
    // Needed even after the jump: going from page 0 of one file to page 0 of the next changes no
    // page number, yet the page count may differ.
    updatePageLabel();
}

void PdfViewerPanel::previousPage()
{
    if (currentPage() - 1 >= 0)
        goToPage(currentPage() - 1);
}

void PdfViewerPanel::nextPage()
{
    // On the last of ten pages this tests 9 + 1 < 10 and stays put. With no document the count is
    // 0, so nothing happens either.
    if (currentPage() + 1 < document_->pageCount())
        goToPage(currentPage() + 1);
}

void PdfViewerPanel::zoomIn()
{
    // The zoom factor takes effect only in custom mode, so the mode is switched first.
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    view_->setZoomFactor(std::min(view_->zoomFactor() * zoomStep, maximumZoom));
}

void PdfViewerPanel::zoomOut()
{
    view_->setZoomMode(QPdfView::ZoomMode::Custom);
    // A factor of 0.22 would drop to 0.176 and is held at 0.2.
    view_->setZoomFactor(std::max(view_->zoomFactor() / zoomStep, minimumZoom));
}

void PdfViewerPanel::fitWidth()
{
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

void PdfViewerPanel::captureFromCurrentPage()
{
    if (document_->status() != QPdfDocument::Status::Ready)
        return;
    // Read once before the prompt, so the text, the number shown and the signal agree: index 4 is
    // prompted as page 5 and emitted as 4.
    const int page = currentPage();
    const std::optional<QString> answer =
        prompt_(this, document_->getAllText(page).text(), page + 1);
    if (!answer)
        return;
    // A selection yields paragraph separators where the text had line breaks.
    QString quote = *answer;
    quote.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    quote = quote.trimmed();
    // An answer of nothing but white space counts as no quote.
    if (!quote.isEmpty())
        Q_EMIT captureQuote(quote, page);
}

} // namespace ks::desktop
