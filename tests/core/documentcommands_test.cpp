/*
 * Checks that undoable edits to a document change what they should and put it back exactly. One
 * table builds a command per field on a freshly filled document, another moves documents inside a
 * small binder addressed by names. Both hand the command, and a function that renders the current
 * state as text, to expectApplyRevertApply and compare the texts from before and after. That
 * helper leaves the command applied, which the later checks on new values depend on. Documents and
 * projects are declared before the commands that point at them, so they outlive them.
 */
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/undostack.h"

#include "commandroundtrip.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// Every field of a document as one readable text, so a round trip compares them all.
std::string describe(const Document& d)
{
    // An unset scene instant prints as a word, so clearing the date differs from setting it to 0.
    // A field missing here could fail to be restored without a test noticing.
    QStringList parts{
        QString::number(static_cast<int>(d.kind())), d.title(), d.body(), d.synopsis(),
        d.status(), d.pointOfView(), QString::number(d.tensionLevel()),
        d.sceneInstant() ? QString::number(*d.sceneInstant()) : QStringLiteral("undated"),
        QString::number(d.wordCountTarget()), d.parentId().toString(),
        QString::number(d.sortIndex()), d.revisionBaseline(), d.activeVariant()};
    for (const ContentId& id : d.sourceIds())
        parts << QStringLiteral("source ") + id.toString();
    for (const QString& id : d.plotThreadIds())
        parts << QStringLiteral("thread ") + id;
    // Milliseconds are written because a plain ISO date would drop them. Passing three strings in
    // one arg call fills the places in a single pass, so a "%2" inside a version's label is not
    // taken for a place.
    for (const DocumentVersion& v : d.versions())
        parts << QStringLiteral("version %1/%2/%3")
                     .arg(v.label, v.text, v.createdAt.toString(Qt::ISODateWithMs));
    for (const DocumentVariant& v : d.variants())
        parts << QStringLiteral("variant %1/%2").arg(v.name, v.text);
    for (const Footnote& f : d.footnotes())
        parts << QStringLiteral("note %1/%2/%3").arg(f.id, f.text).arg(f.endnote);
    return parts.join(QLatin1Char('|')).toStdString();
}

// The caller owns the result. Its fields hold recognisable old values, so an undo that falls back
// to a default instead of the stored value shows up in describe. Parent and sort index stay as
// constructed.
std::unique_ptr<Document> filledDocument()
{
    auto d = std::make_unique<Document>(numberedId(1), DocumentKind::Prose,
                                        QStringLiteral("Old title"));
    d->setBody(QStringLiteral("<p>old body</p>"));
    d->setSynopsis(QStringLiteral("old synopsis"));
    d->setStatus(QStringLiteral("draft"));
    d->setPointOfView(QStringLiteral("Ann"));
    d->setTensionLevel(4);
    d->setSceneInstant(1440);
    d->setWordCountTarget(1500);
    d->setSourceIds({numberedId(7)});
    d->setPlotThreadIds({QStringLiteral("t1")});
    d->setRevisionBaseline(QStringLiteral("old baseline"));
    d->setVersions({{QStringLiteral("v1"), QStringLiteral("first"),
                     QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7, 123), Qt::UTC)}});
    // Only the inactive variant is listed: the text of the active one, "light", is the body
    // itself.
    d->setVariants({{QStringLiteral("dark"), QStringLiteral("dark text")}});
    d->setActiveVariant(QStringLiteral("light"));
    d->setFootnotes({{QStringLiteral("fn1"), QStringLiteral("note"), false}});
    return d;
}

TEST(DocumentCommandsTest, EveryFieldCommandRoundTripsAndCarriesItsLabel)
{
    struct Case
    {
        const char* label;
        std::function<std::unique_ptr<Command>(Document*)> make;
        std::function<void(const Document&)> check;
    };
    const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const std::vector<Case> cases = {
        {"Rename document",
         [](Document* d) {
             return std::make_unique<SetDocumentTitleCommand>(d, QStringLiteral("New"));
         },
         [](const Document& d) { EXPECT_EQ(d.title(), QStringLiteral("New")); }},
        {"Edit point of view",
         [](Document* d) {
             return std::make_unique<SetDocumentPointOfViewCommand>(d, QStringLiteral("Bo"));
         },
         [](const Document& d) { EXPECT_EQ(d.pointOfView(), QStringLiteral("Bo")); }},
        {"Set scene date",
         [](Document* d) {
             return std::make_unique<SetDocumentSceneInstantCommand>(d, std::nullopt);
         },
         [](const Document& d) { EXPECT_FALSE(d.sceneInstant().has_value()); }},
        {"Edit status",
         [](Document* d) {
             return std::make_unique<SetDocumentStatusCommand>(d, QStringLiteral("final"));
         },
         [](const Document& d) { EXPECT_EQ(d.status(), QStringLiteral("final")); }},
        {"Edit synopsis",
         [](Document* d) {
             return std::make_unique<SetDocumentSynopsisCommand>(d, QString());
         },
         [](const Document& d) { EXPECT_TRUE(d.synopsis().isEmpty()); }},
        {"Set word-count target",
         [](Document* d) { return std::make_unique<SetDocumentTargetCommand>(d, 0); },
         [](const Document& d) { EXPECT_EQ(d.wordCountTarget(), 0); }},
        {"Edit tension",
         [](Document* d) { return std::make_unique<SetDocumentTensionLevelCommand>(d, 12); },
         [](const Document& d) { EXPECT_EQ(d.tensionLevel(), 10); }},
        {"Edit footnotes",
         [](Document* d) {
             auto notes = d->footnotes();
             notes.push_back({QStringLiteral("fn2"), QStringLiteral("end"), true});
             return std::make_unique<SetDocumentFootnotesCommand>(d, std::move(notes));
         },
         [](const Document& d) {
             // A failed ASSERT returns from this lambda only: it keeps the next line from reading
             // past a shorter list, and the remaining cases still run.
             ASSERT_EQ(d.footnotes().size(), 2u);
             EXPECT_TRUE(d.footnotes()[1].endnote);
         }},
        {"Edit document body",
         [](Document* d) {
             return std::make_unique<SetDocumentBodyCommand>(d, QStringLiteral("<p>new</p>"));
         },
         [](const Document& d) { EXPECT_EQ(d.body(), QStringLiteral("<p>new</p>")); }},
        {"Change document kind",
         [](Document* d) {
             return std::make_unique<SetDocumentKindCommand>(d, DocumentKind::Screenplay);
         },
         [](const Document& d) { EXPECT_EQ(d.kind(), DocumentKind::Screenplay); }},
        {"Mark screenplay revision",
         [](Document* d) {
             return std::make_unique<SetDocumentRevisionBaselineCommand>(d, d->body());
         },
         [](const Document& d) { EXPECT_EQ(d.revisionBaseline(), d.body()); }},
        {"Cite source",
         [](Document* d) {
             // With 8 ahead of 7, a command that sorted the ids or appended to the old list {7}
             // would fail the check.
             return std::make_unique<SetDocumentSourcesCommand>(
                 d, std::vector<ContentId>{numberedId(8), numberedId(7)});
         },
         [](const Document& d) {
             EXPECT_EQ(d.sourceIds(), (std::vector<ContentId>{numberedId(8), numberedId(7)}));
         }},
        {"Tag scene plot threads",
         [](Document* d) {
             return std::make_unique<SetDocumentPlotThreadsCommand>(d, std::vector<QString>{});
         },
         [](const Document& d) { EXPECT_TRUE(d.plotThreadIds().empty()); }},
        {"Edit version history",
         [&](Document* d) {
             auto versions = d->versions();
             versions.push_back({QStringLiteral("v2"), d->body(), when});
             return std::make_unique<SetDocumentVersionsCommand>(d, std::move(versions));
         },
         [&](const Document& d) {
             ASSERT_EQ(d.versions().size(), 2u);
             EXPECT_EQ(d.versions()[1].createdAt, when);
         }},
        {"Edit document variants",
         [](Document* d) {
             // Switch from "light" to "dark": the outgoing text is stored, the body swapped.
             return std::make_unique<SetDocumentVariantsCommand>(
                 d,
                 std::vector<DocumentVariant>{
                     {QStringLiteral("dark"), QStringLiteral("dark text")},
                     {QStringLiteral("light"), d->body()}},
                 QStringLiteral("dark"), QStringLiteral("dark text"));
         },
         [](const Document& d) {
             EXPECT_EQ(d.activeVariant(), QStringLiteral("dark"));
             EXPECT_EQ(d.body(), QStringLiteral("dark text"));
             ASSERT_EQ(d.variants().size(), 2u);
             EXPECT_EQ(d.variants()[1].text, QStringLiteral("<p>old body</p>"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Commands stay applied at the end of a case, so each case needs its own document.
        auto document = filledDocument();
        auto command = c.make(document.get());
        EXPECT_EQ(command->description(), QString::fromUtf8(c.label));
        const auto [before, after] =
            expectApplyRevertApply(*command, [&] { return describe(*document); });
        // A command that does nothing would also survive the round trip, so the two texts have to
        // differ.
        EXPECT_NE(before, after);
        c.check(*document);
    }
}

TEST(DocumentCommandsTest, UnchangedValueStillMakesAnUndoStep)
{
    auto document = filledDocument();
    UndoStack stack;
    // The new title equals the old one, yet the push must count as a step and mark the stack
    // modified.
    stack.push(std::make_unique<SetDocumentTitleCommand>(document.get(), document->title()));
    EXPECT_EQ(stack.count(), 1);
    EXPECT_TRUE(stack.isModified());
    EXPECT_EQ(stack.undoText(), QStringLiteral("Rename document"));

    // Pushing also applies the command. 12 is capped to 10, and undo has to return to the 4 set by
    // filledDocument.
    stack.push(std::make_unique<SetDocumentTensionLevelCommand>(document.get(), 12));
    EXPECT_EQ(document->tensionLevel(), 10);
    stack.undo();
    EXPECT_EQ(document->tensionLevel(), 4);
}

// A small binder described by name: each node names its parent ("" for the top level).
struct Node
{
    // Both the title and the key to the id, so names must be unique within a binder: a repeated
    // name would overwrite the first id, and both documents would be built with the second.
    QString name;
    QString parent;
    int sortIndex;
};

class Binder
{
public:
    explicit Binder(const std::vector<Node>& nodes)
    {
        // Ids are given out for the whole list before a document is built, so a node can name a
        // parent that comes later, as when X is under Y and Y under X. In a single pass, X would
        // keep an id that Y then doesn't get.
        int number = 1;
        for (const Node& node : nodes)
            ids_[node.name] = numberedId(number++);
        for (const Node& node : nodes) {
            auto d = std::make_unique<Document>(ids_[node.name], DocumentKind::Prose, node.name);
            // An empty parent becomes the null id, meaning top level. Parents are set directly and
            // not by a move, so a loop can be built for the refusal test.
            d->setParentId(node.parent.isEmpty() ? ContentId() : idOf(node.parent));
            d->setSortIndex(node.sortIndex);
            project.addObject(std::move(d));
        }
    }

    // Names no document of the binder resolve to fresh ids that nothing uses.
    ContentId idOf(const QString& name)
    {
        if (name.isEmpty())
            return {};
        // The size is read before the insert: with three names known, the first unknown one gets
        // numberedId(1003). The entry stays in the map, so asking again returns the same id,
        // though no document has it.
        auto [it, inserted] = ids_.try_emplace(name, numberedId(1000 + int(ids_.size())));
        return it->second;
    }

    // "name<parent#index" for every document, in name order.
    std::vector<std::string> positions() const
    {
        std::vector<std::string> result;
        // The map orders its keys by character code, capitals first: "A", "B", "a1". The expected
        // lists have to follow this order.
        for (const auto& [name, id] : ids_) {
            const auto* d = project.findAs<Document>(id);
            if (!d)
                continue;
            result.push_back(QStringLiteral("%1<%2#%3")
                                 .arg(name, nameOf(d->parentId()))
                                 .arg(d->sortIndex())
                                 .toStdString());
        }
        return result;
    }

    Project project;

private:
    // Searches the names in reverse. A parent that is set but not in the binder gives "?", which
    // keeps it apart from the top level's empty text.
    QString nameOf(const ContentId& id) const
    {
        for (const auto& [name, known] : ids_)
            if (known == id)
                return name;
        return id.isNull() ? QString() : QStringLiteral("?");
    }

    std::map<QString, ContentId> ids_;
};

TEST(MoveDocumentCommandTest, MovesRenumbersAndRestores)
{
    struct Case
    {
        const char* name;
        std::vector<Node> nodes;
        QString moved;
        QString newParent;
        // Position among the new siblings, counted after the document has left its old place.
        // Values out of range land at the nearest end.
        int index;
        std::vector<std::string> after; // empty: the move is refused
    };
    // The children of A start at 4, so a list renumbered from 0 can be told from one left alone.
    const std::vector<Node> twoParents = {
        {QStringLiteral("A"), {}, 0},          {QStringLiteral("B"), {}, 1},
        {QStringLiteral("a1"), QStringLiteral("A"), 4},
        {QStringLiteral("a2"), QStringLiteral("A"), 5},
        {QStringLiteral("a3"), QStringLiteral("A"), 6},
        {QStringLiteral("b1"), QStringLiteral("B"), 0},
        {QStringLiteral("b2"), QStringLiteral("B"), 1},
    };
    const std::vector<Node> chapter = {
        {QStringLiteral("Ch"), {}, 0},
        {QStringLiteral("S1"), QStringLiteral("Ch"), 0},
        {QStringLiteral("S2"), QStringLiteral("S1"), 0},
    };
    // Only the sibling lists a move touches are renumbered. Taking b2 to the top level at -1 gives
    // b2 0, A 1 and B 2, while a1 to a3 keep 4 to 6. Moving a1 to 1 within A first leaves a2 and
    // a3, then inserts between them: a2 0, a1 1, a3 2. In the last case the way up from X leads to
    // Y and back to X without reaching the top, so the walk needs a stop of its own.
    const std::vector<Case> cases = {
        {"third of three to the front of the same parent, uneven indexes",
         twoParents, QStringLiteral("a3"), QStringLiteral("A"), 0,
         {"A<#0", "B<#1", "a1<A#1", "a2<A#2", "a3<A#0", "b1<B#0", "b2<B#1"}},
        {"to another parent past the end appends and renumbers the old parent",
         twoParents, QStringLiteral("a1"), QStringLiteral("B"), 99,
         {"A<#0", "B<#1", "a1<B#2", "a2<A#0", "a3<A#1", "b1<B#0", "b2<B#1"}},
        {"to the top level at -1 goes first",
         twoParents, QStringLiteral("b2"), QString(), -1,
         {"A<#1", "B<#2", "a1<A#4", "a2<A#5", "a3<A#6", "b1<B#0", "b2<#0"}},
        {"within the parent to the middle",
         twoParents, QStringLiteral("a1"), QStringLiteral("A"), 1,
         {"A<#0", "B<#1", "a1<A#1", "a2<A#0", "a3<A#2", "b1<B#0", "b2<B#1"}},
        {"under one of its own descendants is refused",
         chapter, QStringLiteral("Ch"), QStringLiteral("S2"), 0, {}},
        {"under itself is refused", chapter, QStringLiteral("S1"), QStringLiteral("S1"), 0, {}},
        {"under a missing parent is refused",
         chapter, QStringLiteral("S2"), QStringLiteral("missing"), 0, {}},
        {"an unknown document is refused", chapter, QStringLiteral("missing"), QString(), 0, {}},
        {"a parent chain that loops is refused and the walk ends",
         {{QStringLiteral("D"), {}, 0},
          {QStringLiteral("X"), QStringLiteral("Y"), 0},
          {QStringLiteral("Y"), QStringLiteral("X"), 0}},
         QStringLiteral("D"), QStringLiteral("X"), 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Binder binder(c.nodes);
        MoveDocumentCommand move(&binder.project, binder.idOf(c.moved),
                                 binder.idOf(c.newParent), c.index);
        EXPECT_EQ(move.description(), QStringLiteral("Move document"));
        const auto [before, after] =
            expectApplyRevertApply(move, [&] { return binder.positions(); });
        // A refused move still goes through apply and revert, but the positions must not change.
        EXPECT_EQ(after, c.after.empty() ? before : c.after);
    }
}

TEST(MoveDocumentCommandTest, UnderAnEntityIsRefused)
{
    // Index 3 makes an accepted move visible: it would read "D<?#0" instead of "D<#3".
    Binder binder({{QStringLiteral("D"), {}, 3}});
    const ContentId entityId = numberedId(500);
    // Unlike a missing parent, this id does resolve in the project, but to an object that isn't a
    // document.
    binder.project.addObject(std::make_unique<Entity>(entityId, ContentId(), QStringLiteral("E")));
    MoveDocumentCommand move(&binder.project, binder.idOf(QStringLiteral("D")), entityId, 0);
    const auto [before, after] =
        expectApplyRevertApply(move, [&] { return binder.positions(); });
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace ks::core
