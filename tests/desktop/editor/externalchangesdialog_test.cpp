/*
 * Checks the dialog that lets a writer settle differences between their own text and the files on
 * disk. The tests build reconcile entries, hand them to the dialog, set the choice boxes and read
 * back which files would be written or deleted and which versions are kept. Entries with real
 * conflicts get them from app::mergeFileTexts, so the rows follow from an actual three-way merge.
 * Answers can also be taken out of one dialog and applied later to a newer reconcile through the
 * static resolve(), or given to a new dialog if that fails.
 */
#include "desktop/editor/externalchangesdialog.h"

#include "app/storage/objectmerge.h"
#include "support/qtprinters.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace ks::test {
namespace {

using namespace Qt::StringLiterals;

// Makes an entry without a base or a conflict list, so a conflict is settled for the file as a
// whole. A merged entry resolves to both texts joined, which is easy to recognise in the result;
// the other states resolve to the local text.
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
    // One line of each kind, plus the unknown kind 7, which must add nothing to the output. The
    // empty line gets a non-breaking space, because an empty div would collapse to no height. The
    // two leading characters keep the text aligned across kinds, and pre-wrap keeps those blanks
    // visible.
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
    // In a delete conflict the empty text marks the side that deleted the file: the writer for
    // b.json, the disk for c.json.
    const std::vector<app::ReconcileEntry> entries{
        entry("objects/a.json", app::ReconcileStatus::Conflict, "mine\n", "theirs\n"),
        entry("objects/b.json", app::ReconcileStatus::DeleteConflict, "", "changed\n"),
        entry("objects/c.json", app::ReconcileStatus::DeleteConflict, "edited\n", ""),
        entry("assets/d.txt", app::ReconcileStatus::Merged, "old\n", "new\n"),
    };
    desktop::ExternalChangesDialog dialog(entries);
    // The merged file needs no decision, so four entries make three rows.
    EXPECT_EQ(dialog.conflictTable()->rowCount(), 3);
    // The line break means a second summary line, for the merged file that comes along without a
    // question.
    EXPECT_TRUE(dialog.summaryLabel()->text().contains(QLatin1Char('\n')));
    // Rows follow the order of the entries. In a box, index 0 is the writer's side and index 1 the
    // one on disk, and a side that deleted the file says so.
    EXPECT_EQ(dialog.choiceBox(1)->itemText(0), QStringLiteral("Mine (deleted)"));
    EXPECT_EQ(dialog.choiceBox(2)->itemText(1), QStringLiteral("On disk (deleted)"));
    // The diff of a conflict is there from the start, without a row being selected.
    EXPECT_TRUE(dialog.diffPane()->toPlainText().contains(QStringLiteral("mine")));

    // With no choice made the writer's side counts, and for b.json that side is the deletion. The
    // merged file is written with its resolved text whatever is chosen.
    EXPECT_EQ(dialog.filesToDelete(), QStringList{"objects/b.json"});
    auto writes = dialog.filesToWrite();
    EXPECT_EQ(writes.value("objects/a.json"), QStringLiteral("mine\n"));
    EXPECT_EQ(writes.value("objects/c.json"), QStringLiteral("edited\n"));
    EXPECT_EQ(writes.value("assets/d.txt"), QStringLiteral("old\nnew\n"));

    dialog.choiceBox(0)->setCurrentIndex(1);
    // Turns the delete conflicts round: b.json is written again from disk, while c.json leaves the
    // writes and goes to the deletions. A path must not stay in both lists.
    dialog.takeAllOnDisk();
    EXPECT_EQ(dialog.filesToDelete(), QStringList{"objects/c.json"});
    writes = dialog.filesToWrite();
    EXPECT_EQ(writes.value("objects/a.json"), QStringLiteral("theirs\n"));
    EXPECT_EQ(writes.value("objects/b.json"), QStringLiteral("changed\n"));
    EXPECT_FALSE(writes.contains("objects/c.json"));
    // The bulk choice has to override earlier ones, those made by hand as well as those made by
    // the other bulk choice.
    dialog.keepAllMine();
    EXPECT_EQ(dialog.filesToWrite().value("objects/a.json"), QStringLiteral("mine\n"));
}

TEST(ExternalChangesDialog, NothingToResolve)
{
    // Without entries the dialog must still be usable: no rows, a summary of one line, no diff and
    // nothing to write.
    desktop::ExternalChangesDialog dialog({});
    EXPECT_EQ(dialog.conflictTable()->rowCount(), 0);
    EXPECT_FALSE(dialog.summaryLabel()->text().contains(QLatin1Char('\n')));
    EXPECT_TRUE(dialog.diffPane()->toPlainText().isEmpty());
    EXPECT_TRUE(dialog.filesToWrite().isEmpty());
}

// Builds a chapter as it is stored. The id and title are fixed, so files made here differ in body
// and status alone, and a merge of them can conflict in no other field. Blank lines separate the
// paragraphs of the body.
QString chapterFile(const QString& body, const QString& status)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"id", "7c2b1e80-0000-4000-8000-000000000001"},
                                  {"type", "document"},
                                  {"kind", "prose"},
                                  {"title", "Chapter One"},
                                  {"body", body},
                                  {"status", status}})
            .toJson(QJsonDocument::Indented));
}

// One paragraph of the body and the status changed on both sides: each conflict is named in
// the writer's words, and the side of the body not kept becomes a version of the chapter,
// labelled by where it came from; a short value not kept is left to the backups.
TEST(ExternalChangesDialog, TheTextNotKeptBecomesAVersionOfTheDocument)
{
    const QString path = u"objects/7c2b1e80-0000-4000-8000-000000000001.json"_s;
    // Both sides change the second paragraph and the status, each in its own way, while the first
    // and third paragraphs stay equal. That yields two conflicts, the body in row 0 and the status
    // in row 1.
    const QString base = chapterFile(u"One.\n\nTwo.\n\nThree."_s, u"Draft"_s);
    const QString mine = chapterFile(u"One.\n\nTwo, mine.\n\nThree."_s, u"Revised"_s);
    const QString theirs = chapterFile(u"One.\n\nTwo, theirs.\n\nThree."_s, u"Final"_s);
    // The conflicts are computed from the same texts that the entry carries, so the dialog's rows
    // and the merged file agree.
    app::ReconcileEntry conflict(path, app::ReconcileStatus::Conflict, mine, {}, mine, theirs,
                                 base, app::mergeFileTexts(path, base, mine, theirs).conflicts);
    // A fixed time, because it becomes part of the version labels compared below.
    const QDateTime at(QDate(2026, 12, 15), QTime(14, 2));

    struct Case
    {
        const char* name;
        int body;   // combo index: 0 mine, 1 on disk, 2 both
        int status; // 0 mine, 1 on disk
        QString bodyHas;
        QString versionLabel; // empty: no version
        QString versionHas;
        // These follow the status row alone, as the side of the body not kept survives as a
        // version. Status 0 loses "Final" from disk; status 1 loses the writer's "Revised".
        bool dropsMine;
        bool dropsTheirs;
    };
    // Keeping mine makes a version of the disk's body, and keeping theirs makes one of the
    // writer's. Keeping both loses no paragraph, so there is no version, although choosing the
    // disk's status still drops the writer's.
    const std::vector<Case> cases{
        {"mine", 0, 0, u"Two, mine."_s, u"Before merge — on disk, 2026-12-15 14:02"_s,
         u"Two, theirs."_s, false, true},
        {"theirs", 1, 1, u"Two, theirs."_s,
         u"Before merge — your unsaved text, 2026-12-15 14:02"_s, u"Two, mine."_s, true, false},
        {"both", 2, 1, u"Two, mine."_s, {}, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop::ExternalChangesDialog dialog({conflict}, nullptr, at);
        ASSERT_EQ(dialog.conflictTable()->rowCount(), 2);
        EXPECT_EQ(dialog.conflictTable()->item(0, 1)->text(), u"Chapter One — body"_s);
        EXPECT_EQ(dialog.conflictTable()->item(1, 1)->text(), u"Chapter One — status"_s);
        // Selecting the body row fills the diff with the words of both sides; the JSON around them
        // must not show.
        dialog.conflictTable()->selectRow(0);
        const QString shown = dialog.diffPane()->toPlainText();
        EXPECT_TRUE(shown.contains(u"Two, mine."_s)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(u"Two, theirs."_s)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(u"\"body\""_s)) << "JSON shown: " << shown.toStdString();

        dialog.choiceBox(0)->setCurrentIndex(c.body);
        dialog.choiceBox(1)->setCurrentIndex(c.status);
        // The result is parsed, so the checks do not depend on how the JSON is laid out.
        const QJsonObject written =
            QJsonDocument::fromJson(dialog.filesToWrite().value(path).toUtf8()).object();
        EXPECT_TRUE(written.value("body").toString().contains(c.bodyHas));
        const QJsonArray versions = written.value("versions").toArray();
        if (c.versionLabel.isEmpty()) {
            EXPECT_TRUE(versions.isEmpty());
            EXPECT_TRUE(dialog.keptVersions().empty());
            // The case's own text covered the writer's paragraph; with both kept, the one from
            // disk must stand in the body too.
            EXPECT_TRUE(written.value("body").toString().contains(u"Two, theirs."_s));
        } else {
            ASSERT_EQ(versions.size(), 1);
            EXPECT_EQ(versions[0].toObject().value("label").toString(), c.versionLabel);
            EXPECT_TRUE(versions[0].toObject().value("body").toString().contains(c.versionHas));
            // The caller is told of the same version that was written into the file, along with
            // the title of its chapter.
            ASSERT_EQ(dialog.keptVersions().size(), 1u);
            EXPECT_EQ(dialog.keptVersions()[0].title, u"Chapter One"_s);
            EXPECT_EQ(dialog.keptVersions()[0].label, c.versionLabel);
        }
        EXPECT_EQ(dialog.dropsOtherValuesOfMine(), c.dropsMine);
        EXPECT_EQ(dialog.dropsOtherValuesOnDisk(), c.dropsTheirs);
        EXPECT_TRUE(dialog.filesToDelete().isEmpty());
    }
}

// Beside the conflict, the summary names what else comes from disk without a question; the
// writer's own changes written with it (the words of the day in project.json) are not said to
// come from anywhere.
TEST(ExternalChangesDialog, TheSummaryNamesWhatElseComesFromDisk)
{
    const QString chapter = u"objects/7c2b1e80-0000-4000-8000-000000000001.json"_s;
    // The status is the same on all sides, so the body is the single conflict and its question
    // makes the first summary line.
    const QString base = chapterFile(u"One.\n\nTwo."_s, u"Draft"_s);
    const QString mine = chapterFile(u"One.\n\nTwo, mine."_s, u"Draft"_s);
    const QString theirs = chapterFile(u"One.\n\nTwo, theirs."_s, u"Draft"_s);
    const app::ReconcileEntry conflict(chapter, app::ReconcileStatus::Conflict, mine, {}, mine,
                                       theirs, base,
                                       app::mergeFileTexts(chapter, base, mine, theirs).conflicts);
    // The key differs by type: documents carry a title, while entities and categories carry a
    // name.
    const auto object = [](const QString& type, const QString& key, const QString& title) {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{"type", type}, {key, title}}).toJson());
    };
    const auto changed = [](const QString& path, app::ReconcileStatus status,
                            const QString& text) {
        return app::ReconcileEntry(path, status, text);
    };
    using Status = app::ReconcileStatus;
    // Used as project.json in two states: changed locally it must stay unmentioned, and merged it
    // counts as coming from disk too.
    const QString wordsLogged = u"{\"writingLog\": {\"2026-12-15\": 212}}"_s;

    struct Case
    {
        const char* name;
        std::vector<app::ReconcileEntry> others;
        QStringList named;   // in the summary's second line, in order
        bool secondLine;
    };
    std::vector<app::ReconcileEntry> many;
    QStringList manyNamed;
    // Seven changed files exceed what the summary lists by name: five are named and the other 7 -
    // 5 = 2 are counted.
    for (int i = 1; i <= 7; ++i) {
        const QString title = u"Scene %1"_s.arg(i);
        many.push_back(changed(u"objects/s%1.json"_s.arg(i), Status::RemoteChanged,
                               object(u"document"_s, u"title"_s, title)));
        if (i <= 5)
            manyNamed << u"Document “%1”"_s.arg(title);
    }
    manyNamed << u"and 2 more"_s;
    // Local changes and local additions give no second line; remote changes, remote additions and
    // merges do. Objects are named by their kind and title, and a file that holds no object is
    // named by its path.
    const std::vector<Case> cases{
        {"only the writer's own changes beside the chapter",
         {changed(u"project.json"_s, Status::LocalChanged, wordsLogged),
          changed(u"objects/new.json"_s, Status::AddedLocally,
                  object(u"document"_s, u"title"_s, u"Fresh"_s))},
         {},
         false},
        {"another document, an entity and the settings changed on disk",
         {changed(u"objects/b.json"_s, Status::RemoteChanged,
                  object(u"document"_s, u"title"_s, u"Chapter Two"_s)),
          changed(u"objects/c.json"_s, Status::AddedRemotely,
                  object(u"entity"_s, u"name"_s, u"Mara"_s)),
          changed(u"project.json"_s, Status::Merged, wordsLogged)},
         {u"Document “Chapter Two”"_s, u"Codex entry “Mara”"_s, u"the project settings"_s},
         true},
        {"a category and a file that is no object",
         {changed(u"taxonomy/places.json"_s, Status::RemoteChanged,
                  object(u"category"_s, u"name"_s, u"Places"_s)),
          changed(u"assets/notes.txt"_s, Status::RemoteChanged, u"plain"_s)},
         {u"Codex category “Places”"_s, u"assets/notes.txt"_s},
         true},
        {"many changes: five named, the rest counted", many, manyNamed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The conflict goes into each case, so the first line is there throughout and only the
        // second one varies.
        std::vector<app::ReconcileEntry> entries{conflict};
        entries.insert(entries.end(), c.others.begin(), c.others.end());
        desktop::ExternalChangesDialog dialog(entries);
        const QStringList lines = dialog.summaryLabel()->text().split(u'\n');
        // Must stop the test on failure, because lines[1] is read below.
        ASSERT_EQ(lines.size(), c.secondLine ? 2 : 1)
            << dialog.summaryLabel()->text().toStdString();
        if (!c.secondLine)
            continue;
        // Searching on from the previous hit checks the order as well. A name that is missing or
        // stands too early gives -1, which is less than "from" and fails; the maximum then keeps
        // "from" valid for the next name.
        qsizetype from = 0;
        for (const QString& name : c.named) {
            const qsizetype at = lines[1].indexOf(name, from);
            EXPECT_GE(at, from) << name.toStdString() << " in " << lines[1].toStdString();
            from = std::max(from, at);
        }
    }
}

// The writer answered the review; before the answers are applied, the other side writes again.
// Where it only went on beside what the answers settled (appended after the paragraphs shown,
// or changed another paragraph), the answers settle the new reconcile too: the file as the
// writer settled it, with what the other side added since. Where it changed what the answers
// settled, or the writer's side is no longer what they answered for, nothing is settled: the
// writer is asked again, the earlier answer chosen for the same place.
TEST(ExternalChangesDialog, AnswersSettleWhatTheOtherSideOnlyWroteOnBeside)
{
    const QString path = u"objects/7c2b1e80-0000-4000-8000-000000000001.json"_s;
    // Both sides append after "Two.", the writer one paragraph and the disk two, so the same place
    // at the end of the body is contested.
    const QString base = chapterFile(u"One.\n\nTwo."_s, u"Draft"_s);
    const QString mine = chapterFile(u"One.\n\nTwo.\n\nMine here."_s, u"Draft"_s);
    const QString theirs = chapterFile(u"One.\n\nTwo.\n\nAgent 1.\n\nAgent 2."_s, u"Draft"_s);
    // Keeps the base fixed and computes the conflicts anew from the two sides given, as a later
    // reconcile of the same file would.
    const auto conflict = [&](const QString& local, const QString& remote) {
        return app::ReconcileEntry(path, app::ReconcileStatus::Conflict, local, {}, local, remote,
                                   base, app::mergeFileTexts(path, base, local, remote).conflicts);
    };
    // The state the writer saw and answered; the cases below vary what is found afterwards.
    const app::ReconcileEntry shown = conflict(mine, theirs);
    const QDateTime at(QDate(2026, 12, 15), QTime(14, 2));
    using app::ConflictChoice;

    struct Case
    {
        const char* name;
        // The two sides at the time the answers are applied, as opposed to those the dialog
        // showed.
        QString mineNow;
        QString theirsNow;
        ConflictChoice choice;
        bool settled;
        QStringList bodyHas;
        QStringList bodyLacks;
    };
    // Adds a paragraph after the ones shown and leaves those as they were.
    const QString beside =
        chapterFile(u"One.\n\nTwo.\n\nAgent 1.\n\nAgent 2.\n\nAgent 3."_s, u"Draft"_s);
    // Changes a paragraph that the writer was shown, so it touches the very text the answer was
    // about.
    const QString inside =
        chapterFile(u"One.\n\nTwo.\n\nAgent 1.\n\nAgent 2, rewritten."_s, u"Draft"_s);
    // Changes the first paragraph, which lies outside the contested place.
    const QString elsewhere =
        chapterFile(u"One, revised.\n\nTwo.\n\nAgent 1.\n\nAgent 2."_s, u"Draft"_s);
    // The writer's own text has moved on, so the answer no longer speaks for it.
    const QString mineOn = chapterFile(u"One.\n\nTwo.\n\nMine here, and on."_s, u"Draft"_s);
    // The rewritten "Agent 2" shows the line drawn. With "mine" the answer would discard words the
    // writer never saw, so it is not settled. With "theirs" or "both" the new words are kept in
    // the body, and the answer still holds.
    const std::vector<Case> cases{
        {"appended beside, mine kept", mine, beside, ConflictChoice::Mine, true,
         {u"Mine here."_s, u"Agent 3."_s}, {u"Agent 1."_s}},
        {"appended beside, theirs kept", mine, beside, ConflictChoice::Theirs, true,
         {u"Agent 1."_s, u"Agent 3."_s}, {u"Mine here."_s}},
        {"appended beside, both kept", mine, beside, ConflictChoice::Both, true,
         {u"Mine here."_s, u"Agent 1."_s, u"Agent 2."_s, u"Agent 3."_s}, {}},
        {"rewrote what mine replaced", mine, inside, ConflictChoice::Mine, false, {}, {}},
        {"rewrote what theirs kept", mine, inside, ConflictChoice::Theirs, true,
         {u"Agent 2, rewritten."_s}, {u"Mine here."_s}},
        {"rewrote what both kept", mine, inside, ConflictChoice::Both, true,
         {u"Mine here."_s, u"Agent 2, rewritten."_s}, {}},
        {"elsewhere, mine kept", mine, elsewhere, ConflictChoice::Mine, true,
         {u"One, revised."_s, u"Mine here."_s}, {u"Agent 1."_s}},
        {"the writer's side changed too", mineOn, beside, ConflictChoice::Both, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop::ExternalChangesDialog dialog({shown}, nullptr, at);
        ASSERT_EQ(dialog.conflictTable()->rowCount(), 1);
        // The enum's values have to match the order in the choice box; the same cast is used below
        // to check the repeated question.
        dialog.choiceBox(0)->setCurrentIndex(int(c.choice));
        // The answers are taken out as a value, because resolve() is static and works without the
        // dialog.
        const desktop::ExternalChangesDialog::Answers answers = dialog.answers();
        const app::ReconcileEntry now = conflict(c.mineNow, c.theirsNow);

        // Without what the answers were given for, only the conflicts shown are settled.
        EXPECT_EQ(desktop::ExternalChangesDialog::resolve({now}, answers, at).has_value(),
                  now.conflicts == shown.conflicts);
        // Passing the entry that was shown lets resolve() tell what the other side added since
        // from what the writer decided on.
        const auto resolution = desktop::ExternalChangesDialog::resolve({now}, answers, at, {shown});
        ASSERT_EQ(resolution.has_value(), c.settled);
        if (!resolution) {
            // Asked again with the answer given.
            desktop::ExternalChangesDialog again({now}, nullptr, at);
            // The new dialog holds the newer texts; the old answer preselects its row by place, so
            // the writer can confirm or change it.
            again.giveAnswers(answers);
            ASSERT_EQ(again.conflictTable()->rowCount(), 1);
            EXPECT_EQ(again.choiceBox(0)->currentIndex(), int(c.choice));
            // Nothing was settled, so there is no written file to look into.
            continue;
        }
        const QJsonObject written =
            QJsonDocument::fromJson(resolution->writes.value(path).toUtf8()).object();
        const QString body = written.value("body").toString();
        // The words expected cover both the answer and the later addition: with "mine" kept, the
        // body has "Mine here." and "Agent 3." but not "Agent 1.".
        for (const QString& words : c.bodyHas)
            EXPECT_TRUE(body.contains(words)) << words.toStdString() << " in " << body.toStdString();
        for (const QString& words : c.bodyLacks)
            EXPECT_FALSE(body.contains(words))
                << words.toStdString() << " in " << body.toStdString();
        // The side not kept is a version, as when nothing came after the answers.
        const QJsonArray versions = written.value("versions").toArray();
        // Keeping both leaves nothing out, so there is no version; either other choice sets one
        // side aside. The resolution must report as many versions as the file contains.
        EXPECT_EQ(versions.size(), c.choice == ConflictChoice::Both ? 0 : 1);
        EXPECT_EQ(resolution->versions.size(), std::size_t(versions.size()));
        // With the writer's side kept, the version has to hold the paragraphs from disk that the
        // answer removed from the body.
        if (c.choice == ConflictChoice::Mine && !versions.isEmpty()) {
            EXPECT_TRUE(versions[0].toObject().value("body").toString().contains(u"Agent 1."_s));
        }
    }
}

} // namespace
} // namespace ks::test
