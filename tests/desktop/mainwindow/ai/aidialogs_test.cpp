/*
 * Checks the AI dialogs and the client setup snippet without a user at the screen. The list
 * dialogs are built on the stack, their rows are ticked, moved or activated through the widgets
 * they expose, and the choice is read back through their accessors; none of them is run modally.
 * The setup snippet is checked both as text, for its escaping and key order, and as parsed JSON,
 * for its values.
 */
#include "desktop/mainwindow/ai/aidialogs.h"
#include "desktop/mainwindow/commandchain.h"
#include "desktop/mainwindow/mcpclientsetupdialog.h"

#include "app/storage/workspace.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::app::PromptCommand;

// The order matters to the callers: row 2 is "Formal" in both the chain and the batch test.
std::vector<PromptCommand> threeCommands()
{
    return {{u"Tighten"_s, u"Cut"_s}, {u"Warm"_s, u"Soften"_s}, {u"Formal"_s, u"Formalise"_s}};
}

QStringList names(const std::vector<PromptCommand>& commands)
{
    QStringList list;
    for (const auto& command : commands)
        list.append(command.name);
    return list;
}

TEST(CommandChainDialog, MovesKeepTheTickedOrderAndStopAtTheEnds)
{
    ks::desktop::CommandChainDialog dialog(threeCommands());
    QListWidget* list = dialog.list();
    EXPECT_TRUE(dialog.chosenCommands().empty()) << "nothing is ticked at first";
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(Qt::Checked);

    // Moving row 0 up and row 2 down must both do nothing, so the order is still the one the
    // dialog was given.
    list->setCurrentRow(0);
    dialog.moveCurrentUp();
    list->setCurrentRow(2);
    dialog.moveCurrentDown();
    EXPECT_EQ(names(dialog.chosenCommands()), (QStringList{u"Tighten"_s, u"Warm"_s, u"Formal"_s}));

    // The third to the top runs first.
    dialog.moveCurrentUp();
    // The current row follows the moved command, so no row is selected again between the calls:
    // Tighten, Warm, Formal becomes Tighten, Formal, Warm and then Formal, Tighten, Warm.
    dialog.moveCurrentUp();
    EXPECT_EQ(list->currentRow(), 0);
    const auto chosen = dialog.chosenCommands();
    EXPECT_EQ(names(chosen), (QStringList{u"Formal"_s, u"Tighten"_s, u"Warm"_s}));
    // The instruction has to move along with the name, not stay behind at its old row.
    EXPECT_EQ(chosen[0].instruction, u"Formalise"_s);

    // Row 1 now holds "Tighten", which is dropped while the other two keep their order.
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(names(dialog.chosenCommands()), (QStringList{u"Formal"_s, u"Warm"_s}));
}

TEST(BatchCommandDialog, ListsEveryCandidateCheckedWithUntitledOnes)
{
    // The second document has no title, so its row needs a placeholder text.
    const std::vector<ks::app::BatchDocument> documents{
        {u"1"_s, u"Chapter"_s, u"a"_s}, {u"2"_s, QString(), u"b"_s}};
    ks::desktop::BatchCommandDialog dialog(threeCommands(), documents);
    EXPECT_EQ(dialog.commandBox()->count(), 3);
    ASSERT_EQ(dialog.documentList()->count(), 2);
    EXPECT_EQ(dialog.documentList()->item(1)->text(), u"(untitled)"_s);
    EXPECT_EQ(dialog.checkedDocuments(), (std::vector<int>{0, 1}));

    dialog.commandBox()->setCurrentIndex(2);
    dialog.documentList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(dialog.commandIndex(), 2);
    // The numbers are positions in the vector passed to the dialog, not document ids: with row 0
    // unticked, 1 is left.
    EXPECT_EQ(dialog.checkedDocuments(), std::vector<int>{1});
}

TEST(AiChecklistDialog, StartsAllTickedWithTheGivenOkText)
{
    // The second item contains a line break but must still count as one row, as the row numbers 0
    // and 1 show below.
    ks::desktop::AiChecklistDialog dialog(u"Review"_s, u"Pick:"_s, {u"a"_s, u"b\nsummary"_s},
                                          u"Apply Selected"_s);
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), u"Apply Selected"_s);
    EXPECT_EQ(dialog.checkedRows(), (std::vector<int>{0, 1}));
    dialog.list()->item(0)->setCheckState(Qt::Unchecked);
    dialog.list()->item(1)->setCheckState(Qt::Unchecked);
    // Nothing ticked gives an empty vector, which callers have to be ready for.
    EXPECT_TRUE(dialog.checkedRows().empty());
}

TEST(EntityMatchesDialog, ActivatingALineReportsItsEntityAndCloses)
{
    const auto id = ks::core::ContentId::generate();
    ks::desktop::EntityMatchesDialog dialog(u"Semantic Search"_s, u"Entities:"_s,
                                            {{id, u"Mara  (50% match)"_s}});
    std::vector<ks::core::ContentId> activated;
    QObject::connect(&dialog, &ks::desktop::EntityMatchesDialog::entityActivated, &dialog,
                     [&](ks::core::ContentId entity) { activated.push_back(entity); });
    // The dialog must be visible first; otherwise the isVisible() check at the end would pass
    // without any closing.
    dialog.show();
    ASSERT_EQ(dialog.list()->count(), 1);
    // The row carries the entity's id as a string, and the signal has to turn it back into the
    // same ContentId.
    EXPECT_EQ(dialog.list()->item(0)->data(Qt::UserRole).toString(), id.toString());
    // Emitting the list's own signal stands in for a double click or Enter on the row.
    Q_EMIT dialog.list()->itemActivated(dialog.list()->item(0));
    EXPECT_EQ(activated, std::vector<ks::core::ContentId>{id});
    EXPECT_FALSE(dialog.isVisible());
}

// Invalid JSON or a missing key yields an empty object at that step instead of a crash, so a
// broken snippet shows up as a failed comparison in the caller.
QJsonObject serverEntry(const QString& snippet)
{
    return QJsonDocument::fromJson(snippet.toUtf8())
        .object()
        .value(u"mcpServers"_s)
        .toObject()
        .value(u"kestrine"_s)
        .toObject();
}

TEST(McpClientSetupDialog, SnippetNamesTheServerAndTheProject)
{
    const QString snippet =
        ks::desktop::McpClientSetupDialog::snippet(u"C:\\Apps\\kestrine-mcp.exe"_s,
                                                   u"C:\\Stories\\Saga"_s);
    // JSON doubles each backslash and the C++ literal doubles it again, so four in this line stand
    // for one in the path.
    EXPECT_TRUE(snippet.contains(u"\"C:\\\\Stories\\\\Saga\""_s)) << snippet.toStdString();
    // Key order can be checked only in the text, because a parsed QJsonObject sorts its keys.
    EXPECT_LT(snippet.indexOf(u"\"args\""_s), snippet.indexOf(u"\"command\""_s));
    const QJsonObject entry = serverEntry(snippet);
    EXPECT_EQ(entry.value(u"command"_s).toString(), u"C:\\Apps\\kestrine-mcp.exe"_s);
    EXPECT_EQ(entry.value(u"args"_s).toArray(), QJsonArray{u"C:\\Stories\\Saga"_s});
}

TEST(McpClientSetupDialog, UntitledProjectGetsThePlaceholderAndCopyingRepeats)
{
    // This workspace was never saved, so there is no project path to put into the snippet.
    ks::app::Workspace untitled(nullptr);
    ks::desktop::McpClientSetupDialog dialog(&untitled);
    const QJsonObject entry = serverEntry(dialog.snippetText());
    EXPECT_EQ(entry.value(u"args"_s).toArray(),
              QJsonArray{u"<path to your project (.kestrine file or folder)>"_s});
    // The server program beside this one, named as the platform names programs.
#ifdef Q_OS_WIN
    const QString server = u"kestrine-mcp.exe"_s;
#else
    const QString server = u"kestrine-mcp"_s;
#endif
    EXPECT_EQ(QFileInfo(entry.value(u"command"_s).toString()).fileName(), server);
    // The expected folder is the one of the running test program, so the path is worked out at run
    // time and not fixed.
    EXPECT_EQ(QFileInfo(entry.value(u"command"_s).toString()).absolutePath(),
              QCoreApplication::applicationDirPath());

    // The second click comes while the button already reads "Copied!", and it must copy again and
    // keep that text.
    for (int click = 0; click < 2; ++click) {
        dialog.copyButton()->click();
        EXPECT_EQ(dialog.copyButton()->text(), u"Copied!"_s);
        EXPECT_EQ(QApplication::clipboard()->text(), dialog.snippetText());
    }
}

} // namespace
