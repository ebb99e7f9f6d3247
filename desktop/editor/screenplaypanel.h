#pragma once
// The "Screenplay" dock: the screenplay open in the editor as a formatted preview with its
// title page, statistics, speaking characters, stripboard and paginated script.
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace ks::desktop {

// Parsing, pagination and page rendering are the screenplay services'; the panel only puts
// their output together into one HTML page.
class ScreenplayPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenplayPanel(QWidget* parent = nullptr);
    ~ScreenplayPanel() override;

    // The placeholder shown while the current document is no screenplay.
    void showMessage();
    // Renders the Fountain text, marking what changed against the baseline (none when the
    // baseline is empty).
    void refresh(const QString& text, const QString& revisionBaseline);

    // The page that refresh shows for this text and baseline.
    static QString previewHtml(const QString& text, const QString& revisionBaseline);
    QTextBrowser* preview() const { return preview_; }

private:
    QTextBrowser* preview_ = nullptr;
    bool showingMessage_ = false;
};

} // namespace ks::desktop
