#pragma once
// The scenes of the part of the manuscript the writer is in, as index cards: one card per
// child document of the board document, flowing left to right. A board of ordinary size has
// a widget per card in a flow layout inside a scroll area; past the widget limit the cards
// are rows of a list model painted by a delegate, so a board of fifty thousand scenes costs
// only the cards in view. The panel changes nothing; clicks and context-menu requests go to
// the main window through signals.

#include "core/id.h"

#include <QHash>
#include <QPoint>
#include <QWidget>

class QListView;
class QObject;
class QScrollArea;
class QStackedWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class FlowLayout;
class SceneCardModel;

class CorkboardPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CorkboardPanel(QWidget* parent = nullptr);
    ~CorkboardPanel() override;

    // The workspace is not owned; null empties the board. The board is found again for the
    // document followed.
    void setSession(app::Workspace* workspace);
    // Shows the children of the document when it has any, else its siblings.
    void setDocument(core::ContentId documentId);
    // The document the writer is in, without a look at the project yet: its board is found
    // (a walk over every document of a large manuscript) at the next showBoardOfDocument or
    // refresh, which the window leaves until the board can be seen.
    void followDocument(core::ContentId documentId);
    // The board of the document followed; the cards are made again only when that is
    // another board than the one shown.
    void showBoardOfDocument();
    // The project changed: the cards are made again, on the board of the document followed.
    void refresh();

    // The painted list that shows a board of more cards than the widget limit; its model
    // holds the cards of every board, whichever way they are shown.
    QListView* view() const { return view_; }
    // The scroll area whose flow layout holds a widget per card for a board within the limit.
    QScrollArea* cardArea() const { return cardArea_; }
    // The most cards a board shows as widgets; a larger board is painted. Taking effect at
    // the next making of the cards.
    void setWidgetCardLimit(int cards) { widgetCardLimit_ = cards; }
    int widgetCardLimit() const { return widgetCardLimit_; }
    // Beyond this many cards, making a widget for each (with their layout) takes the window's
    // thread for longer than a click may (the corkboard bench measures it).
    static constexpr int defaultWidgetCardLimit = 1000;

Q_SIGNALS:
    // A card was clicked with the left button.
    void documentActivated(ks::core::ContentId documentId);
    // A context menu was requested on a card; the main window shows the document's menu.
    void contextMenuRequested(ks::core::ContentId documentId, QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Out of sight the cards are only noted as stale, and made once the board shows: on a
    // large manuscript each making reads every document.
    void rebuildCards();
    // The board document of the document followed, unless it is known already.
    void findBoard();
    // The document of the card under the point of the view's viewport; null when none.
    core::ContentId cardAt(const QPoint& position) const;
    // Shows the model's cards as widgets in the flow layout, or in the painted list when
    // there are more than the limit.
    void showCards();
    // Takes every card widget out of the flow layout; they go once control returns to the
    // event loop (one of them may be handling the click that led here).
    void clearCardWidgets();

    app::Workspace* workspace_ = nullptr;
    core::ContentId document_;
    core::ContentId boardDocument_;
    // Whether boardDocument_ is that of document_ in the workspace's project.
    bool boardFound_ = false;
    QStackedWidget* pages_;
    QScrollArea* cardArea_;
    FlowLayout* flow_;
    QListView* view_;
    SceneCardModel* cards_;
    // The document of each card widget, emptied at every making of the cards.
    QHash<const QObject*, core::ContentId> cardIds_;
    int widgetCardLimit_ = defaultWidgetCardLimit;
    bool cardsStale_ = false;
};

} // namespace ks::desktop
