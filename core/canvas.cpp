/*
 * Keeps the cards and connections of a board and provides the commands that change them with undo.
 * The insert methods of Canvas guard its rules, one card per object and one connection per pair,
 * and the append forms go through them. Each card or connection command records in apply what it
 * found or whether it changed anything, and revert relies on that record, so apply must run first.
 * The commands hold a plain pointer to the canvas, which has to outlive them.
 */
#include "core/canvas.h"

#include <algorithm>

namespace ks::core {

namespace {

template <typename T>
auto positionAt(std::vector<T>& list, std::size_t index)
{
    // Clamped before the cast, so an index past the end gives end() and the insertion becomes an
    // append.
    return list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size()));
}

} // namespace

bool Canvas::hasCard(const ContentId& objectId) const
{
    return std::ranges::any_of(cards_,
                               [&](const CanvasCard& card) { return card.objectId == objectId; });
}

void Canvas::setCardPosition(const ContentId& objectId, double x, double y)
{
    // The size as index makes a new card go to the end; it has no effect on a card already there.
    insertCard(cards_.size(), objectId, x, y);
}

void Canvas::insertCard(std::size_t index, const ContentId& objectId, double x, double y)
{
    for (auto& card : cards_) {
        // An existing card is moved and the index ignored, which keeps the board at one card per
        // object.
        if (card.objectId == objectId) {
            card.x = x;
            card.y = y;
            return;
        }
    }
    cards_.insert(positionAt(cards_, index), CanvasCard{objectId, x, y});
}

bool Canvas::removeCard(const ContentId& objectId)
{
    return std::erase_if(cards_, [&](const CanvasCard& card) { return card.objectId == objectId; })
           > 0;
}

bool Canvas::addConnection(const ContentId& from, const ContentId& to)
{
    return insertConnection(connections_.size(), from, to);
}

bool Canvas::isConnected(const ContentId& a, const ContentId& b) const
{
    // A connection from a to b also counts as one from b to a, so the reverse of an existing pair
    // is refused on insertion.
    return std::ranges::any_of(connections_, [&](const CanvasConnection& c) {
        return (c.from == a && c.to == b) || (c.from == b && c.to == a);
    });
}

bool Canvas::insertConnection(std::size_t index, const ContentId& from, const ContentId& to)
{
    if (from == to || from.isNull() || to.isNull())
        return false;
    // Both cards must be on the board first, so code that restores a card with its connections has
    // to insert the card before them.
    if (!hasCard(from) || !hasCard(to))
        return false;
    if (isConnected(from, to))
        return false;
    connections_.insert(positionAt(connections_, index), CanvasConnection{from, to});
    return true;
}

bool Canvas::removeConnection(const ContentId& from, const ContentId& to)
{
    const auto it = std::ranges::find_if(connections_, [&](const CanvasConnection& c) {
        return (c.from == from && c.to == to) || (c.from == to && c.to == from);
    });
    if (it == connections_.end())
        return false;
    connections_.erase(it);
    return true;
}

SetCanvasTitleCommand::SetCanvasTitleCommand(Canvas* canvas, QString title)
    : SetValueCommand(
          canvas, std::move(title), [](const Canvas& c) { return c.title(); },
          [](Canvas& c, QString v) { c.setTitle(std::move(v)); },
          QStringLiteral("Rename canvas"))
{
}

SetCanvasCardCommand::SetCanvasCardCommand(Canvas* canvas, ContentId objectId, double x,
                                           double y)
    : canvas_(canvas), objectId_(objectId), x_(x), y_(y)
{
}

void SetCanvasCardCommand::apply()
{
    // Reset on each run, since a redo calls apply again. The old position must be read before
    // setCardPosition overwrites it.
    existed_ = false;
    for (const auto& card : canvas_->cards()) {
        if (card.objectId == objectId_) {
            existed_ = true;
            oldX_ = card.x;
            oldY_ = card.y;
            break;
        }
    }
    canvas_->setCardPosition(objectId_, x_, y_);
}

void SetCanvasCardCommand::revert()
{
    // Connections to a card placed here can only come from later commands, which the undo
    // stack has reverted already.
    if (existed_)
        canvas_->setCardPosition(objectId_, oldX_, oldY_);
    else
        canvas_->removeCard(objectId_);
}

QString SetCanvasCardCommand::description() const
{
    return QStringLiteral("Move card");
}

RemoveCanvasCardCommand::RemoveCanvasCardCommand(Canvas* canvas, ContentId objectId)
    : canvas_(canvas), objectId_(objectId)
{
}

void RemoveCanvasCardCommand::apply()
{
    // Stays false when the object has no card, and revert then leaves the board alone.
    removed_ = false;
    const auto& cards = canvas_->cards();
    const auto card = std::ranges::find_if(
        cards, [&](const CanvasCard& c) { return c.objectId == objectId_; });
    if (card == cards.end())
        return;
    removed_ = true;
    // Index and position are taken now because removeCard invalidates the iterator.
    cardIndex_ = static_cast<std::size_t>(card - cards.begin());
    x_ = card->x;
    y_ = card->y;
    // Emptied so that a redo doesn't save the same connections twice.
    savedConnections_.clear();
    savedIndexes_.clear();
    const auto& connections = canvas_->connections();
    // The indexes are those in the full list, before any removal. If connections 1 and 3 of 0 to 3
    // touch the card, 1 and 3 are saved; on undo, inserting at 1 and then at 3 restores the old
    // order.
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (connections[i].from == objectId_ || connections[i].to == objectId_) {
            savedConnections_.push_back(connections[i]);
            savedIndexes_.push_back(i);
        }
    }
    // Walks the saved copies, since removing entries while walking the canvas's own list would
    // shift those still to come. removeCard alone would leave these connections without a card.
    for (const auto& connection : savedConnections_)
        canvas_->removeConnection(connection.from, connection.to);
    canvas_->removeCard(objectId_);
}

void RemoveCanvasCardCommand::revert()
{
    if (!removed_)
        return;
    // The card comes first: insertConnection refuses an end that has no card.
    canvas_->insertCard(cardIndex_, objectId_, x_, y_);
    // Ascending indexes: each connection goes back where it was once the earlier ones are in.
    for (std::size_t i = 0; i < savedConnections_.size(); ++i)
        canvas_->insertConnection(savedIndexes_[i], savedConnections_[i].from,
                                  savedConnections_[i].to);
}

QString RemoveCanvasCardCommand::description() const
{
    return QStringLiteral("Remove card");
}

AddCanvasConnectionCommand::AddCanvasConnectionCommand(Canvas* canvas, ContentId from,
                                                       ContentId to)
    : canvas_(canvas), from_(from), to_(to)
{
}

void AddCanvasConnectionCommand::apply()
{
    // False when the pair was already joined, so that undo doesn't remove a connection this
    // command did not make.
    added_ = canvas_->addConnection(from_, to_);
}

void AddCanvasConnectionCommand::revert()
{
    if (added_)
        canvas_->removeConnection(from_, to_);
}

QString AddCanvasConnectionCommand::description() const
{
    return QStringLiteral("Connect cards");
}

RemoveCanvasConnectionCommand::RemoveCanvasConnectionCommand(Canvas* canvas, ContentId from,
                                                             ContentId to)
    : canvas_(canvas), from_(from), to_(to)
{
}

void RemoveCanvasConnectionCommand::apply()
{
    // Remembered so that undoing a removal that found nothing can't add a connection that never
    // existed.
    removed_ = canvas_->removeConnection(from_, to_);
}

void RemoveCanvasConnectionCommand::revert()
{
    if (removed_)
        canvas_->addConnection(from_, to_);
}

QString RemoveCanvasConnectionCommand::description() const
{
    return QStringLiteral("Disconnect cards");
}

} // namespace ks::core

namespace ks::core {

// Reports the canvas, not the object shown on the card, as touched: a move changes the board and
// leaves that object as it is. The canvas is reported even if apply changed nothing, which also
// holds for the three commands below.
void SetCanvasCardCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(canvas_->id());
}

void RemoveCanvasCardCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(canvas_->id());
}

void AddCanvasConnectionCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(canvas_->id());
}

void RemoveCanvasConnectionCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(canvas_->id());
}

} // namespace ks::core
