/*
 * Checks a canvas of cards and the connections between them, first by direct calls and then
 * through undoable commands. Each test builds a fresh board() and compares the card and connection
 * lists, order included. Most commands must restore the exact earlier state when reverted;
 * disconnecting is the exception and has a test of its own.
 */
#include "core/canvas.h"

#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// a, b and c have cards on the board; d has none and serves as the object without a card.
const ContentId a = numberedId(1);
const ContentId b = numberedId(2);
const ContentId c = numberedId(3);
const ContentId d = numberedId(4);

using Connections = std::vector<CanvasConnection>;

// Cards a, b, c at (0, 0), (10, 0), (20, 0), in that order, without connections.
std::unique_ptr<Canvas> board()
{
    auto canvas = std::make_unique<Canvas>(numberedId(100), QStringLiteral("Board"));
    canvas->setCardPosition(a, 0, 0);
    canvas->setCardPosition(b, 10, 0);
    canvas->setCardPosition(c, 20, 0);
    return canvas;
}

// The pair holds both lists by value, so a snapshot taken earlier does not change when the canvas
// does.
auto stateOf(const Canvas& canvas)
{
    return std::pair(canvas.cards(), canvas.connections());
}

TEST(CanvasTest, CardsAreUniquePerObjectAndKeepTheirPlace)
{
    auto canvas = board();
    canvas->setCardPosition(a, 5, 6);
    // Index 0 puts the new card d in front. The next call also names index 0, but b already has a
    // card, so it takes the new coordinates and stays behind a.
    canvas->insertCard(0, d, 1, 1);
    canvas->insertCard(0, b, 7, 7); // existing: moves, keeps its place
    EXPECT_EQ(canvas->cards(), (std::vector<CanvasCard>{{d, 1, 1}, {a, 5, 6}, {b, 7, 7},
                                                        {c, 20, 0}}));
    EXPECT_TRUE(canvas->removeCard(d));
    // The return value tells whether there was a card to remove.
    EXPECT_FALSE(canvas->removeCard(d));
}

TEST(CanvasTest, ConnectionRules)
{
    struct Case
    {
        const char* name;
        ContentId from;
        ContentId to;
        bool added;
    };
    const std::vector<Case> cases = {
        {"two cards", a, c, true},
        {"to itself", a, a, false},
        {"null end", a, ContentId(), false},
        {"object without a card", a, d, false},
        {"already joined the same way", a, b, false},
        {"already joined the other way", b, a, false},
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(x.name);
        auto canvas = board();
        // Every case starts with a joined to b, which is what the two "already joined" cases run
        // into. A connection has a direction but counts as the same pair both ways.
        ASSERT_TRUE(canvas->addConnection(a, b));
        EXPECT_EQ(canvas->addConnection(x.from, x.to), x.added);
        EXPECT_EQ(canvas->connections().size(), x.added ? 2u : 1u);
    }
}

TEST(CanvasTest, RemovingACardDirectlyLeavesItsConnections)
{
    auto canvas = board();
    canvas->addConnection(a, b);
    // Removing a card this way touches the card list alone. Dropping its connections is the work
    // of RemoveCanvasCardCommand, so code that calls this directly is left with connections to an
    // object without a card.
    canvas->removeCard(a);
    EXPECT_EQ(canvas->connections(), (Connections{{a, b}}));
}

TEST(CanvasTest, Commands)
{
    struct Case
    {
        const char* name;
        // Brings the board into the state the command is to meet.
        std::function<void(Canvas&)> prepare;
        // Builds the command late, because it needs a pointer to the canvas of its own case.
        std::function<std::unique_ptr<Command>(Canvas*)> make;
        std::vector<CanvasCard> cardsAfter;
        Connections connectionsAfter;
        const char* label;
    };
    const std::vector<CanvasCard> threeCards{{a, 0, 0}, {b, 10, 0}, {c, 20, 0}};
    // Commands that have nothing to do still carry their label and must apply and revert without
    // changing the board. A new card goes to the end of the list, while a moved one keeps its
    // position there.
    const std::vector<Case> cases = {
        {"move an existing card keeps its place", [](Canvas&) {},
         [](Canvas* x) { return std::make_unique<SetCanvasCardCommand>(x, b, 50, 60); },
         {{a, 0, 0}, {b, 50, 60}, {c, 20, 0}}, {}, "Move card"},
        {"move a new card places it at the end", [](Canvas&) {},
         [](Canvas* x) { return std::make_unique<SetCanvasCardCommand>(x, d, 5, 5); },
         {{a, 0, 0}, {b, 10, 0}, {c, 20, 0}, {d, 5, 5}}, {}, "Move card"},
        {"connect two cards", [](Canvas&) {},
         [](Canvas* x) { return std::make_unique<AddCanvasConnectionCommand>(x, c, a); },
         threeCards, {{c, a}}, "Connect cards"},
        {"connect a card to itself adds nothing", [](Canvas&) {},
         [](Canvas* x) { return std::make_unique<AddCanvasConnectionCommand>(x, a, a); },
         threeCards, {}, "Connect cards"},
        {"connect to an object without a card adds nothing", [](Canvas&) {},
         [](Canvas* x) { return std::make_unique<AddCanvasConnectionCommand>(x, a, d); },
         threeCards, {}, "Connect cards"},
        {"connect a pair joined the other way adds nothing",
         [](Canvas& x) { x.addConnection(a, b); },
         [](Canvas* x) { return std::make_unique<AddCanvasConnectionCommand>(x, b, a); },
         threeCards, {{a, b}}, "Connect cards"},
        {"remove a card with its connections",
         [](Canvas& x) { x.addConnection(a, b); x.addConnection(b, c); x.addConnection(c, a); },
         [](Canvas* x) { return std::make_unique<RemoveCanvasCardCommand>(x, a); },
         {{b, 10, 0}, {c, 20, 0}}, {{b, c}}, "Remove card"},
        {"remove a card the canvas lacks changes nothing",
         [](Canvas& x) { x.addConnection(a, b); },
         [](Canvas* x) { return std::make_unique<RemoveCanvasCardCommand>(x, d); },
         threeCards, {{a, b}}, "Remove card"},
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(x.name);
        auto canvas = board();
        // Must run before the command is made, so that the command sees the prepared board whether
        // it reads it on construction or on apply.
        x.prepare(*canvas);
        auto command = x.make(canvas.get());
        EXPECT_EQ(command->description(), x.label);
        // The helper reads the board through the lambda and hands back the states before and
        // after. The table then checks that the command did the right thing and not merely
        // something reversible.
        const auto [before, after] =
            expectApplyRevertApply(*command, [&] { return stateOf(*canvas); });
        EXPECT_EQ(after.first, x.cardsAfter);
        EXPECT_EQ(after.second, x.connectionsAfter);
    }
}

// Not an exact round trip: the connection comes back at the end, in the command's direction.
TEST(CanvasTest, DisconnectInTheOtherDirectionAndUndo)
{
    auto canvas = board();
    canvas->addConnection(a, b);
    canvas->addConnection(b, c);
    // Names the pair as b, a although it is stored as a, b; the removal has to match either
    // direction.
    RemoveCanvasConnectionCommand command(canvas.get(), b, a);
    EXPECT_EQ(command.description(), "Disconnect cards");
    command.apply();
    EXPECT_EQ(canvas->connections(), (Connections{{b, c}}));
    command.revert();
    EXPECT_EQ(canvas->connections(), (Connections{{b, c}, {b, a}}));

    // a and c both have cards, so a connection between them would be accepted. The revert has to
    // know that the apply removed nothing, or it would add one that was never there.
    RemoveCanvasConnectionCommand missing(canvas.get(), a, c);
    missing.apply();
    missing.revert();
    EXPECT_EQ(canvas->connections(), (Connections{{b, c}, {b, a}}));
}

TEST(CanvasTest, UndoingRemoveCardRestoresConnectionOrder)
{
    auto canvas = board();
    canvas->addConnection(a, b);
    canvas->addConnection(b, c);
    canvas->addConnection(c, a);
    // The connections of a stand first and last, with b to c between them. Undo has to put each
    // back at its old index: appending them would give b-c, a-b, c-a.
    RemoveCanvasCardCommand command(canvas.get(), a);
    command.apply();
    command.revert();
    // The card too returns to its old place at the front, not to the end.
    EXPECT_EQ(canvas->cards().front(), (CanvasCard{a, 0, 0}));
    EXPECT_EQ(canvas->connections(), (Connections{{a, b}, {b, c}, {c, a}}));
}

TEST(CanvasTest, TitleCommand)
{
    Canvas canvas(numberedId(1), QStringLiteral("Old"));
    SetCanvasTitleCommand command(&canvas, QStringLiteral("New"));
    EXPECT_EQ(command.description(), "Rename canvas");
    // The lambda returns a copy of the title, so the earlier value outlives the rename.
    const auto [before, after] = expectApplyRevertApply(command, [&] { return canvas.title(); });
    EXPECT_EQ(before, "Old");
    EXPECT_EQ(after, "New");
}

} // namespace
} // namespace ks::core
