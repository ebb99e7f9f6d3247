#pragma once
// One bar per manuscript document in reading order, as tall as its word count, with the
// average as a dashed line. Painted by hand; the main window refreshes it.

#include "app/text/manuscriptanalysis.h"
#include "core/id.h"
#include "desktop/analysis/savewidgetimage.h"

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace ks::app {
class ManuscriptFigures;
class Workspace;
}

namespace ks::desktop {

class PacingPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PacingPanel(QWidget* parent = nullptr);

    void setSession(app::Workspace* workspace);
    // How "Save as Image…" asks for its file and reports a failure.
    void setSaveImagePrompts(SaveImagePrompts prompts) { saveImagePrompts_ = std::move(prompts); }
    // The manuscript figures, shared with the other analysis panels so that each text is
    // counted once; the panel keeps its own, bound with setSession, until given these, whose
    // owner binds them. Until they are counted the panel says so instead of drawing bars.
    void shareFigures(std::shared_ptr<app::ManuscriptFigures> figures);
    bool isCounting() const { return counting_; }
    void refresh();

    const std::vector<app::SceneMetric>& rows() const { return rows_; }
    // The row of the bar slot at x (the height does not matter); -1 for none.
    int rowAt(int x) const;
    // "%1 — %2 words" of the row.
    QString hoverText(int row) const;
    // One "title<TAB>words" line per row, each ending with a line feed.
    QString allAsText() const;

Q_SIGNALS:
    void sceneActivated(ks::core::ContentId id);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString titleOf(int row) const;
    double slotWidth() const;

    void useFigures(std::shared_ptr<app::ManuscriptFigures> figures);

    app::Workspace* workspace_ = nullptr;
    SaveImagePrompts saveImagePrompts_ = SaveImagePrompts::interactive();
    std::shared_ptr<app::ManuscriptFigures> figures_;
    bool ownsFigures_ = true;
    bool counting_ = false;
    std::vector<app::SceneMetric> rows_;
};

} // namespace ks::desktop
