#include "desktop/editor/externalchangesdialog.h"

#include "support/qtprinters.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace ks::test {
namespace {

app::ReconcileEntry entry(const QString& path, app::ReconcileStatus status, const QString& local,
                          const QString& remote)
{
    app::ReconcileEntry e;
    e.path = path;
    e.status = status;
    e.localText = local;
    e.remoteText = remote;
    e.resolvedText = status == app::ReconcileStatus::Merged ? local + remote : local;
    return e;
}

TEST(DiffToHtml, EscapesTextAndKeepsEmptyLinesTall)
{
    const std::vector<app::DiffLine> lines{{app::DiffLine::Unchanged, "a < b & c > \"d\""},
                                           {app::DiffLine::Added, ""},
                                           {app::DiffLine::Removed, "gone"},
                                           {7, "ignored"}};
    EXPECT_EQ(desktop::diffToHtml(lines),
              QStringLiteral(
                  "<div style=\"white-space:pre-wrap;color:#9aa0a6\">  a &lt; b &amp; c &gt; "
                  "&quot;d&quot;</div>"
                  "<div style=\"white-space:pre-wrap;background:#14432a;color:#7fe0a4\">+ "
                  "&nbsp;</div>"
                  "<div style=\"white-space:pre-wrap;background:#4a1f22;color:#f2a0a0\">- "
                  "gone</div>"));
}

TEST(ExternalChangesDialog, ChoicesDecideWhatIsWrittenAndDeleted)
{
    const std::vector<app::ReconcileEntry> entries{
        entry("objects/a.json", app::ReconcileStatus::Conflict, "mine\n", "theirs\n"),
        entry("objects/b.json", app::ReconcileStatus::DeleteConflict, "", "changed\n"),
        entry("objects/c.json", app::ReconcileStatus::DeleteConflict, "edited\n", ""),
        entry("assets/d.txt", app::ReconcileStatus::Merged, "old\n", "new\n"),
    };
    desktop::ExternalChangesDialog dialog(entries);
    EXPECT_EQ(dialog.fileTable()->rowCount(), 3);
    EXPECT_TRUE(dialog.summaryLabel()->text().contains(QLatin1Char('\n')));
    EXPECT_EQ(dialog.choiceBox(1)->itemText(0), QStringLiteral("Keep my version (delete the file)"));
    EXPECT_EQ(dialog.choiceBox(2)->itemText(1),
              QStringLiteral("Take on-disk version (delete the file)"));
    EXPECT_TRUE(dialog.diffPane()->toPlainText().contains(QStringLiteral("mine")));

    EXPECT_EQ(dialog.filesToDelete(), QStringList{"objects/b.json"});
    auto writes = dialog.filesToWrite();
    EXPECT_EQ(writes.value("objects/a.json"), QStringLiteral("mine\n"));
    EXPECT_EQ(writes.value("objects/c.json"), QStringLiteral("edited\n"));
    EXPECT_EQ(writes.value("assets/d.txt"), QStringLiteral("old\nnew\n"));

    dialog.choiceBox(0)->setCurrentIndex(1);
    dialog.takeAllOnDisk();
    EXPECT_EQ(dialog.filesToDelete(), QStringList{"objects/c.json"});
    writes = dialog.filesToWrite();
    EXPECT_EQ(writes.value("objects/a.json"), QStringLiteral("theirs\n"));
    EXPECT_EQ(writes.value("objects/b.json"), QStringLiteral("changed\n"));
    EXPECT_FALSE(writes.contains("objects/c.json"));
    dialog.keepAllMine();
    EXPECT_EQ(dialog.filesToWrite().value("objects/a.json"), QStringLiteral("mine\n"));
}

TEST(ExternalChangesDialog, NothingToResolve)
{
    desktop::ExternalChangesDialog dialog({});
    EXPECT_EQ(dialog.fileTable()->rowCount(), 0);
    EXPECT_FALSE(dialog.summaryLabel()->text().contains(QLatin1Char('\n')));
    EXPECT_TRUE(dialog.diffPane()->toPlainText().isEmpty());
    EXPECT_TRUE(dialog.filesToWrite().isEmpty());
}

} // namespace
} // namespace ks::test
