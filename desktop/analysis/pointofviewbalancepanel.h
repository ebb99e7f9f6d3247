#pragma once
// One horizontal bar divided among the point-of-view characters by their words, with a
// legend below it. Painted by hand; the main window refreshes it.

#include "app/text/manuscriptanalysis.h"
#include "desktop/analysis/savewidgetimage.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace ks::app {
class ManuscriptFigures;
class Workspace;
}

namespace ks::desktop {

class PointOfViewBalancePanel : public QWidget
{
    Q_OBJECT

public:
    explicit PointOfViewBalancePanel(QWidget* parent = nullptr);

    void setSession(app::Workspace* workspace);
    // How "Save as Image…" asks for its file and reports a failure.
    void setSaveImagePrompts(SaveImagePrompts prompts) { saveImagePrompts_ = std::move(prompts); }
    // The manuscript figures, shared with the other analysis panels so that each text is
    // counted once; the panel keeps its own, bound with setSession, until given these, whose
    // owner binds them. Until they are counted the panel says so instead of drawing the bar.
    void shareFigures(std::shared_ptr<app::ManuscriptFigures> figures);
    bool isCounting() const { return counting_; }
    void refresh();
    QSize sizeHint() const override;

    const std::vector<app::PointOfViewShare>& rows() const { return rows_; }
    // The row's colour: grey for the documents without a point of view.
    QColor colorOf(int row) const;
    // The bar segment under the point; the legend is not a hit area. -1 for none.
    int rowAt(QPoint point) const;
    // "%1 — %2 words (%3%)".
    QString shareText(int row) const;
    QString allAsText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::vector<int> segmentEdges() const;
    QString characterOf(int row) const;
    long percentOf(int row) const;

    void useFigures(std::shared_ptr<app::ManuscriptFigures> figures);

    app::Workspace* workspace_ = nullptr;
    SaveImagePrompts saveImagePrompts_ = SaveImagePrompts::interactive();
    std::shared_ptr<app::ManuscriptFigures> figures_;
    bool ownsFigures_ = true;
    bool counting_ = false;
    std::vector<app::PointOfViewShare> rows_;
    int totalWords_ = 0;
};

} // namespace ks::desktop
