#pragma once
// A research board: cards showing other objects of the project, placed freely and joined
// by connections. At most one card per object; a connection joins two different cards that
// are on the board, once, whatever its direction. A card whose object has been deleted
// stays on the board.

#include "core/command.h"
#include "core/contentobject.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace ks::core {

struct CanvasCard
{
    ContentId objectId;
    double x = 0.0; // left edge in the board's scene
    double y = 0.0; // top edge

    friend bool operator==(const CanvasCard&, const CanvasCard&) = default;
};

struct CanvasConnection
{
    ContentId from;
    ContentId to;

    friend bool operator==(const CanvasConnection&, const CanvasConnection&) = default;
};

class Canvas : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Canvas;

    Canvas(ContentId id, QString title) : ContentObject(id, staticKind), title_(std::move(title))
    {
    }

    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    const std::vector<CanvasCard>& cards() const { return cards_; }
    const std::vector<CanvasConnection>& connections() const { return connections_; }

    bool hasCard(const ContentId& objectId) const;
    // Moves the object's card, which keeps its place in the list, or appends a new one.
    void setCardPosition(const ContentId& objectId, double x, double y);
    // As setCardPosition, but a new card goes before the card at the index (at or past the
    // end: appended).
    void insertCard(std::size_t index, const ContentId& objectId, double x, double y);
    // Removes every card of the object; leaves the connections alone (the reader drops those
    // whose card is gone at the next load).
    bool removeCard(const ContentId& objectId);

    bool addConnection(const ContentId& from, const ContentId& to);
    // Refuses equal ends, a null end, an end without a card and a pair already joined in
    // either direction; otherwise inserts before the connection at the index.
    bool insertConnection(std::size_t index, const ContentId& from, const ContentId& to);
    // Removes the first connection joining the two, in either direction.
    bool removeConnection(const ContentId& from, const ContentId& to);

private:
    bool isConnected(const ContentId& a, const ContentId& b) const;

    QString title_;
    std::vector<CanvasCard> cards_;
    std::vector<CanvasConnection> connections_;
};

class SetCanvasTitleCommand : public SetValueCommand<Canvas, QString>
{
public:
    SetCanvasTitleCommand(Canvas* canvas, QString title);
};

// Moves the object's card, or places a new one at the end; undo moves it back or removes
// the new card.
class SetCanvasCardCommand : public Command
{
public:
    SetCanvasCardCommand(Canvas* canvas, ContentId objectId, double x, double y);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Canvas* canvas_;
    ContentId objectId_;
    double x_;
    double y_;
    bool existed_ = false;
    double oldX_ = 0.0;
    double oldY_ = 0.0;
};

// Removes the card with its connections; undo puts all of them back at their old places.
class RemoveCanvasCardCommand : public Command
{
public:
    RemoveCanvasCardCommand(Canvas* canvas, ContentId objectId);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Canvas* canvas_;
    ContentId objectId_;
    bool removed_ = false;
    std::size_t cardIndex_ = 0;
    double x_ = 0.0;
    double y_ = 0.0;
    std::vector<CanvasConnection> savedConnections_;
    std::vector<std::size_t> savedIndexes_;
};

// A refused connection makes a step whose undo does nothing.
class AddCanvasConnectionCommand : public Command
{
public:
    AddCanvasConnectionCommand(Canvas* canvas, ContentId from, ContentId to);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Canvas* canvas_;
    ContentId from_;
    ContentId to_;
    bool added_ = false;
};

// Undo appends the connection, in the command's direction, at the end of the list.
class RemoveCanvasConnectionCommand : public Command
{
public:
    RemoveCanvasConnectionCommand(Canvas* canvas, ContentId from, ContentId to);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Canvas* canvas_;
    ContentId from_;
    ContentId to_;
    bool removed_ = false;
};

} // namespace ks::core
