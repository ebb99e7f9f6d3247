#pragma once
// The tension level (1 to 10) of every rated scene in reading order, as a filled curve with
// dots. Painted by hand; the main window refreshes it.

#include "app/text/manuscriptanalysis.h"
#include "core/id.h"
#include "desktop/analysis/savewidgetimage.h"

#include <QPointF>
#include <QWidget>

#include <utility>
#include <vector>

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class TensionCurvePanel : public QWidget
{
    Q_OBJECT

public:
    explicit TensionCurvePanel(QWidget* parent = nullptr);

    void setSession(app::Workspace* workspace);
    // How "Save as Image…" asks for its file and reports a failure.
    void setSaveImagePrompts(SaveImagePrompts prompts) { saveImagePrompts_ = std::move(prompts); }
    void refresh();
    QSize sizeHint() const override;

    const std::vector<app::SceneMetric>& rows() const { return rows_; }
    QPointF pointOf(int row) const;
    // The point nearest to x when it lies less than 12 pixels away; -1 for none.
    int rowAt(int x) const;
    QString hoverText(int row) const;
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

    app::Workspace* workspace_ = nullptr;
    SaveImagePrompts saveImagePrompts_ = SaveImagePrompts::interactive();
    std::vector<app::SceneMetric> rows_;
};

} // namespace ks::desktop
