#pragma once
// The scenes of the part of the manuscript the writer is in, as index cards: one card per
// child document of the board document, flowing left to right. The panel changes nothing;
// clicks and context-menu requests go to the main window through signals.

#include "core/id.h"

#include <QHash>
#include <QPoint>
#include <QWidget>

class QObject;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class FlowLayout;

class CorkboardPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CorkboardPanel(QWidget* parent = nullptr);
    ~CorkboardPanel() override;

    // The workspace is not owned; null empties the board. The board document stays.
    void setSession(app::Workspace* workspace);
    // Shows the children of the document when it has any, else its siblings.
    void setDocument(core::ContentId documentId);
    void refresh();

Q_SIGNALS:
    // A card was clicked with the left button.
    void documentActivated(ks::core::ContentId documentId);
    // A context menu was requested on a card; the main window shows the document's menu.
    void contextMenuRequested(ks::core::ContentId documentId, QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildCards();
    QWidget* buildCard(core::ContentId documentId);

    app::Workspace* workspace_ = nullptr;
    core::ContentId boardDocument_;
    FlowLayout* flow_;
    QHash<QObject*, core::ContentId> cardIds_;
};

} // namespace ks::desktop
