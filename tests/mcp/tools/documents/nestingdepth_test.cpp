// The server makes no document deeper than the manuscript tree goes: a window could not show
// it, and a chain tens of thousands deep would once overflow the window's stack.

#include "core/documentoutline.h"
#include "core/treedepth.h"
#include "mcp/server/program.h"
#include "mcp/toolharness.h"
#include "support/deepchains.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

// The limit is probed from both sides: a document that ends up on level deepest is accepted, and
// one that would land on deepest + 1 is refused. The titles and expected texts are built from
// kDeepestTreeLevel, so the table follows the constant if it changes.
TEST(McpNestingDepth, DocumentsAreNeverNestedDeeperThanTheTreeGoes)
{
    const int deepest = core::kDeepestTreeLevel;
    auto project = std::make_unique<core::Project>();
    test::addDeepChain(*project, test::DeepChain::Documents, deepest);
    auto branch = std::make_unique<core::Document>(core::ContentId::generate(),
                                                   core::DocumentKind::Prose, QStringLiteral("Branch"));
    auto twig = std::make_unique<core::Document>(core::ContentId::generate(),
                                                 core::DocumentKind::Prose, QStringLiteral("Twig"));
    // Twig has to take Branch's id before the pointer is moved into the project, because branch is
    // null after that.
    twig->setParentId(branch->id());
    project->addObject(std::move(branch));
    project->addObject(std::move(twig));
    test::McpToolHarness harness;
    harness.open(std::move(project), registerMcpDocumentTools);
    const QString deepestTitle = QStringLiteral("Level %1").arg(deepest);
    // The rows share one project, so their order matters. Under Level deepest - 1, Branch would
    // land on the deepest level and Twig one below it, which is refused; Twig alone then fits.
    // With Twig moved first, Branch would have nothing below it and its refusal would no longer be
    // due.
    const struct
    {
        const char* name;
        const char* tool;
        QJsonObject arguments;
        bool ok;
        // Left empty for the accepted calls, whose wording is then not compared.
        QString text;
    } cases[] = {
        {"created below the deepest", "create_document",
         {{"title", "Too deep"}, {"parent", deepestTitle}}, false,
         QStringLiteral("Cannot create 'Too deep' under '%1': documents nest at most %2 levels "
                        "deep, and '%1' lies that deep already.")
             .arg(deepestTitle)
             .arg(deepest)},
        {"a document with one below it moved to the deepest level", "update_document",
         {{"title", "Branch"}, {"parent", QStringLiteral("Level %1").arg(deepest - 1)}}, false,
         QStringLiteral("'Branch' cannot be moved under 'Level %1': documents nest at most %2 "
                        "levels deep, and there 'Branch' (with the documents below it) would go "
                        "deeper.")
             .arg(deepest - 1)
             .arg(deepest)},
        {"a document alone moved to the deepest level", "update_document",
         {{"title", "Twig"}, {"parent", QStringLiteral("Level %1").arg(deepest - 1)}}, true,
         {}},
        {"created one above the deepest", "create_document",
         {{"title", "Just fits"}, {"parent", QStringLiteral("Level %1").arg(deepest - 1)}}, true,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::McpCallResult result = harness.call(QString::fromLatin1(c.tool), c.arguments);
        EXPECT_EQ(result.ok, c.ok) << result.text.toStdString();
        if (!c.text.isEmpty()) {
            EXPECT_EQ(result.text, c.text);
        }
    }
    // Looks at the tree itself after the calls, so a call that replied as expected but still left
    // a document too deep is caught.
    EXPECT_TRUE(core::documentsTooDeep(*harness.workspace->project()).isEmpty());
}

} // namespace
} // namespace ks::app
