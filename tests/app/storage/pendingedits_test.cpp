#include "app/storage/pendingedits.h"

#include "app/storage/singlefile.h"
#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "app/storage/zipreader.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "support/childprocess.h"
#include "support/ids.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace ks::app {
namespace {

using namespace Qt::StringLiterals;

QByteArray documentBytes(const QString& title, const QString& synopsis, const QString& body)
{
    return QJsonDocument(QJsonObject{{u"id"_s, u"00000000-0000-4000-8000-000000000001"_s},
                                     {u"type"_s, u"document"_s},
                                     {u"title"_s, title},
                                     {u"synopsis"_s, synopsis},
                                     {u"body"_s, body}})
        .toJson(QJsonDocument::Indented);
}

QJsonObject json(const std::optional<QByteArray>& bytes)
{
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString path = u"objects/00000000-0000-4000-8000-000000000001.json"_s;
const QByteArray base = documentBytes(u"One"_s, u"Base synopsis."_s, u"First line."_s);

struct SettleCase
{
    const char* name;
    std::optional<QByteArray> base;
    std::optional<QByteArray> mine;
    std::optional<QByteArray> now;
    // Expected fields of the result; absent: the file goes.
    std::optional<QJsonObject> expected;
    // Texts the body must hold, for merges that keep both sides.
    QStringList bodyHolds;
};

std::vector<SettleCase> settleCases()
{
    const QByteArray mineTitle = documentBytes(u"One, mine"_s, u"Base synopsis."_s, u"First line."_s);
    const QByteArray theirSynopsis = documentBytes(u"One"_s, u"Their synopsis."_s, u"First line."_s);
    const QByteArray mineBody = documentBytes(u"One"_s, u"Base synopsis."_s, u"Mine."_s);
    const QByteArray theirBody = documentBytes(u"One"_s, u"Base synopsis."_s, u"Theirs."_s);
    const auto withNotes = [](const QJsonArray& notes) {
        QJsonObject object = json(base);
        object.insert(u"footnotes"_s, notes);
        return QJsonDocument(object).toJson(QJsonDocument::Indented);
    };
    const auto note = [](const char* id, const char* text) {
        return QJsonObject{{u"id"_s, QString::fromUtf8(id)}, {u"text"_s, QString::fromUtf8(text)}};
    };
    return {
        {"nominal: nobody else changed the file", base, mineTitle, base, json(mineTitle), {}},
        {"nominal: already taken in", base, mineTitle, mineTitle, json(mineTitle), {}},
        {"nominal: added here", std::nullopt, mineTitle, std::nullopt, json(mineTitle), {}},
        {"nominal: deleted here", base, std::nullopt, base, std::nullopt, {}},
        {"merge: other fields changed there", base, mineTitle, theirSynopsis,
         QJsonObject{{u"title"_s, u"One, mine"_s}, {u"synopsis"_s, u"Their synopsis."_s}}, {}},
        {"merge: the same text changed on both sides keeps both", base, mineBody, theirBody,
         QJsonObject{{u"title"_s, u"One"_s}}, {u"Mine."_s, u"Theirs."_s}},
        {"robustness: deleted here, changed there keeps the change", base, std::nullopt,
         theirSynopsis, json(theirSynopsis), {}},
        {"robustness: changed here, deleted there stays deleted", base, mineTitle,
         std::nullopt, std::nullopt, {}},
        {"merge: notes added on both sides are all kept", withNotes({note("fn1", "Old.")}),
         withNotes({note("fn1", "Old."), note("fn2", "Mine.")}),
         withNotes({note("fn1", "Old."), note("fn3", "Theirs.")}),
         QJsonObject{{u"footnotes"_s, QJsonArray{note("fn1", "Old."), note("fn2", "Mine."),
                                                 note("fn3", "Theirs.")}}},
         {}},
        // Both sides numbered their new note alike, neither seeing the other's: the note
        // taken in gets the next free number.
        {"merge: notes given one id on both sides are both kept", base,
         withNotes({note("fn1", "Mine.")}), withNotes({note("fn1", "Theirs.")}),
         QJsonObject{{u"footnotes"_s, QJsonArray{note("fn2", "Mine."), note("fn1", "Theirs.")}}},
         {}},
        {"robustness: a file that is no JSON there keeps the edit", base, mineTitle,
         QByteArray("{ not json"), json(mineTitle), {}},
    };
}

class SettlePendingEditTest : public testing::TestWithParam<SettleCase>
{
};

TEST_P(SettlePendingEditTest, KeepsTheEditAndWhatChangedSince)
{
    const SettleCase& c = GetParam();
    const auto settled = settlePendingEdit({path, c.base, c.mine}, c.now);
    ASSERT_EQ(settled.has_value(), c.expected.has_value());
    if (!settled)
        return;
    const QJsonObject result = json(settled);
    ASSERT_FALSE(result.isEmpty()) << settled->toStdString();
    for (auto it = c.expected->begin(); it != c.expected->end(); ++it)
        EXPECT_EQ(result.value(it.key()), it.value()) << it.key().toStdString();
    for (const QString& text : c.bodyHolds)
        EXPECT_TRUE(result.value(u"body"_s).toString().contains(text)) << settled->toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, SettlePendingEditTest, testing::ValuesIn(settleCases()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(PendingEditsTest, WrittenAndReadBackAsTheyWere)
{
    test::TempDir dir;
    const QString folder = dir.filePath(u"copies/book-0123"_s);
    EXPECT_EQ(readPendingEdits(folder).value(), std::nullopt);
    const PendingEdits edits{u"abc"_s,
                             {{path, base, std::nullopt},
                              {u"project.json"_s, std::nullopt, QByteArray("{}\n")},
                              {u"taxonomy/x.json"_s, QByteArray(""), QByteArray("{\"a\":1}")}}};
    ASSERT_EQ(writePendingEdits(folder, edits), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(pendingEditsPath(folder)));
    const auto read = readPendingEdits(folder);
    ASSERT_TRUE(read.has_value() && read->has_value());
    EXPECT_EQ((*read)->baseSha256, u"abc"_s);
    ASSERT_EQ((*read)->edits.size(), edits.edits.size());
    for (std::size_t i = 0; i < edits.edits.size(); ++i) {
        EXPECT_EQ((*read)->edits[i].path, edits.edits[i].path);
        EXPECT_EQ((*read)->edits[i].base, edits.edits[i].base);
        EXPECT_EQ((*read)->edits[i].mine, edits.edits[i].mine);
    }
    EXPECT_TRUE(removePendingEdits(folder));
    EXPECT_FALSE(QFileInfo::exists(pendingEditsPath(folder)));

    // A file that is not what this program writes is refused, and left alone.
    ASSERT_TRUE(dir.write(u"copies/book-0123.pending"_s, "garbage"));
    EXPECT_FALSE(readPendingEdits(folder).has_value());
    EXPECT_TRUE(QFileInfo::exists(pendingEditsPath(folder)));
}

// Each call's edits are appended as one record. A program killed at any byte of an append
// leaves a torn last record: it is ignored (that call was never answered), every record
// before it is read as written, and the next append goes on after the last whole record.
TEST(PendingEditsTest, AppendedRecordsSurviveACutAtAnyByte)
{
    test::TempDir dir;
    const QString folder = dir.filePath(u"copies/book-0123"_s);
    const std::vector<PendingEdit> first{{path, base, QByteArray("first")}};
    const std::vector<PendingEdit> second{{path, QByteArray("first"), QByteArray("second")},
                                          {u"project.json"_s, std::nullopt, QByteArray("{}")}};
    const std::vector<PendingEdit> third{{path, QByteArray("second"), std::nullopt}};
    const auto one = appendPendingEdits(folder, 0, u"abc"_s, first);
    ASSERT_TRUE(one.has_value()) << one.error().toStdString();
    const auto two = appendPendingEdits(folder, *one, u"abc"_s, second);
    ASSERT_TRUE(two.has_value());
    // Appending costs the record, not the file: what was there stays byte for byte.
    const QByteArray afterOne = fileBytes(pendingEditsPath(folder)).left(*one);
    const auto three = appendPendingEdits(folder, *two, u"abc"_s, third);
    ASSERT_TRUE(three.has_value());
    const QByteArray whole = fileBytes(pendingEditsPath(folder));
    ASSERT_EQ(whole.size(), *three);
    EXPECT_TRUE(whole.startsWith(afterOne));

    const auto pathsOf = [](const PendingEdits& edits) {
        QStringList paths;
        for (const PendingEdit& edit : edits.edits)
            paths.append(edit.path + (edit.mine ? u"="_s + QString::fromUtf8(*edit.mine) : u"-"_s));
        return paths;
    };
    const auto read = readPendingEdits(folder);
    ASSERT_TRUE(read.has_value() && read->has_value());
    EXPECT_EQ((*read)->baseSha256, u"abc"_s);
    EXPECT_EQ((*read)->storedBytes, *three);
    EXPECT_EQ(pathsOf(**read),
              (QStringList{path + u"=first"_s, path + u"=second"_s, u"project.json={}"_s,
                           path + u"-"_s}));
    ASSERT_EQ((*read)->edits.size(), 4u);
    EXPECT_EQ((*read)->edits[1].base, QByteArray("first"));

    // Cut anywhere in the last record, or with a byte of it changed: the two before it.
    for (qint64 cut = *two; cut < *three; ++cut) {
        ASSERT_TRUE(dir.write(u"copies/book-0123.pending"_s, whole.left(cut)));
        const auto torn = readPendingEdits(folder);
        ASSERT_TRUE(torn.has_value() && torn->has_value()) << cut;
        EXPECT_EQ((*torn)->edits.size(), 3u) << cut;
        EXPECT_EQ((*torn)->storedBytes, *two) << cut;
    }
    QByteArray damaged = whole;
    damaged[*three - 6] = char(damaged[*three - 6] ^ 0x20);
    ASSERT_TRUE(dir.write(u"copies/book-0123.pending"_s, damaged));
    EXPECT_EQ(readPendingEdits(folder).value()->edits.size(), 3u);
    // Cut within the first record or the header: nothing was answered yet.
    for (const qint64 cut : {qint64(0), qint64(5), qint64(12), *one - 1}) {
        ASSERT_TRUE(dir.write(u"copies/book-0123.pending"_s, whole.left(cut)));
        const auto torn = readPendingEdits(folder);
        ASSERT_TRUE(torn.has_value() && torn->has_value()) << cut;
        EXPECT_TRUE((*torn)->edits.empty()) << cut;
    }

    // The next append goes after the last whole record, over what a cut-short one left.
    ASSERT_TRUE(dir.write(u"copies/book-0123.pending"_s, whole.left(*three - 3)));
    const auto again = appendPendingEdits(folder, *two, u"abc"_s,
                                          {{path, QByteArray("second"), QByteArray("fourth")}});
    ASSERT_TRUE(again.has_value());
    const auto afterTorn = readPendingEdits(folder);
    ASSERT_TRUE(afterTorn.has_value() && afterTorn->has_value());
    EXPECT_EQ(pathsOf(**afterTorn), (QStringList{path + u"=first"_s, path + u"=second"_s,
                                                 u"project.json={}"_s, path + u"=fourth"_s}));
}

using ks::test::idNumber;

// A workspace that saves through pending edits and ends without packing (as a program that
// is killed does) loses nothing: the next opening of its working folder takes the edits into
// the project file, beside what another program packed meanwhile.
TEST(PendingEditsTest, EditsLeftPendingReachTheFileAtTheNextOpening)
{
    test::TempDir dir;
    auto project = std::make_unique<core::Project>();
    for (int n : {1, 2})
        project->addObject(std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose,
                                                            u"Doc %1"_s.arg(n)));
    const QString file = dir.filePath(u"Book.kestrine"_s);
    const WorkingCopyLayout server{dir.filePath(u"server"_s), dir.filePath(u"sb"_s), u"s"_s};
    const WorkingCopyLayout other{dir.filePath(u"other"_s), dir.filePath(u"ob"_s), u"o"_s};
    {
        Workspace seed(std::move(project));
        ASSERT_EQ(seed.saveAsWithLayout(file, server), std::nullopt);
    }
    const QByteArray before = fileBytes(file);
    {
        auto opened = Workspace::openWithLayout(file, server);
        ASSERT_TRUE(opened.has_value());
        Workspace& agent = **opened;
        agent.setPackingDeferred(true);
        agent.undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
            agent.project()->findAs<core::Document>(idNumber(1)), u"Doc 1, the agent's"_s));
        ASSERT_EQ(agent.save(), std::nullopt);
        agent.undoStack().push(std::make_unique<core::AddObjectCommand>(
            agent.project(), std::make_unique<core::Document>(idNumber(3), core::DocumentKind::Prose,
                                                              u"Doc 3"_s)));
        ASSERT_EQ(agent.save(), std::nullopt);
        EXPECT_TRUE(agent.hasUnpackedEdits());
        // Answered, not packed: the file is as it was.
        EXPECT_EQ(fileBytes(file), before);

        // Meanwhile another program changes the other document and packs.
        auto another = Workspace::openWithLayout(file, other);
        ASSERT_TRUE(another.has_value());
        (*another)->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
            (*another)->project()->findAs<core::Document>(idNumber(2)), u"Doc 2, theirs"_s));
        ASSERT_EQ((*another)->save(), std::nullopt);
        // The agent ends here without packing.
    }
    auto reopened = Workspace::openWithLayout(file, server);
    ASSERT_TRUE(reopened.has_value()) << reopened.error().toStdString();
    EXPECT_FALSE((*reopened)->hasUnpackedEdits());
    const auto texts = bundleTextSnapshot(fileBytes(file));
    const auto titleIn = [&](int n) {
        return QJsonDocument::fromJson(
                   texts.value(u"objects/"_s + idNumber(n).toString() + u".json"_s).toUtf8())
            .object()
            .value(u"title"_s)
            .toString();
    };
    EXPECT_EQ(titleIn(1), u"Doc 1, the agent's"_s);
    EXPECT_EQ(titleIn(2), u"Doc 2, theirs"_s);
    EXPECT_EQ(titleIn(3), u"Doc 3"_s);
    EXPECT_EQ((*reopened)->project()->findAs<core::Document>(idNumber(3))->title(), u"Doc 3"_s);
    EXPECT_FALSE(QFileInfo::exists(pendingEditsPath((*reopened)->pendingEditsStem())));
}

// A pack on its own thread takes in what was saved before it started; an edit saved while it
// runs stays pending, is all the pending file holds once the pack is done, and goes into the
// file with the next pack, or at the next opening when the program ends first.
TEST(PendingEditsTest, APackOnItsOwnThreadLeavesLaterEditsPending)
{
    for (const bool packedAgain : {true, false}) {
        SCOPED_TRACE(packedAgain ? "packed again" : "ended before packing again");
        test::TempDir dir;
        auto project = std::make_unique<core::Project>();
        for (int n : {1, 2})
            project->addObject(std::make_unique<core::Document>(
                idNumber(n), core::DocumentKind::Prose, u"Doc %1"_s.arg(n)));
        const QString file = dir.filePath(u"Book.kestrine"_s);
        const WorkingCopyLayout layout{dir.filePath(u"copies"_s), dir.filePath(u"b"_s), u"s"_s};
        {
            Workspace seed(std::move(project));
            ASSERT_EQ(seed.saveAsWithLayout(file, layout), std::nullopt);
        }
        const QByteArray before = fileBytes(file);
        const auto titleIn = [&](int n) {
            return QJsonDocument::fromJson(bundleTextSnapshot(fileBytes(file))
                                               .value(u"objects/"_s + idNumber(n).toString()
                                                      + u".json"_s)
                                               .toUtf8())
                .object()
                .value(u"title"_s)
                .toString();
        };
        {
            auto opened = Workspace::openWithLayout(file, layout);
            ASSERT_TRUE(opened.has_value());
            Workspace& agent = **opened;
            agent.setPackingDeferred(true);
            const auto retitle = [&](int n, const QString& title) {
                agent.undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
                    agent.project()->findAs<core::Document>(idNumber(n)), title));
                return agent.save();
            };
            ASSERT_EQ(retitle(1, u"Doc 1, before the pack"_s), std::nullopt);
            std::promise<void> release;
            std::shared_future<void> released = release.get_future().share();
            ASSERT_TRUE(agent.startPack([released] { released.wait(); }));
            EXPECT_TRUE(agent.isPacking());
            // Saved beside the pack, which is still held: nothing waits for it.
            ASSERT_EQ(retitle(2, u"Doc 2, while packing"_s), std::nullopt);
            ASSERT_EQ(retitle(1, u"Doc 1, while packing"_s), std::nullopt);
            EXPECT_FALSE(agent.hasExternalChange());
            EXPECT_EQ(fileBytes(file), before);
            release.set_value();
            const Workspace::MergedSave finished = agent.finishPack();
            ASSERT_TRUE(finished.saved) << finished.error.toStdString();
            EXPECT_FALSE(agent.isPacking());
            EXPECT_EQ(titleIn(1), u"Doc 1, before the pack"_s);
            EXPECT_EQ(titleIn(2), u"Doc 2"_s);
            EXPECT_TRUE(agent.hasUnpackedEdits());
            EXPECT_FALSE(agent.hasExternalChange());
            const auto pending = readPendingEdits(agent.pendingEditsStem());
            ASSERT_TRUE(pending.has_value() && pending->has_value());
            QSet<QString> paths;
            for (const PendingEdit& edit : (*pending)->edits)
                paths.insert(edit.path);
            EXPECT_EQ(paths, (QSet<QString>{u"objects/"_s + idNumber(1).toString() + u".json"_s,
                                            u"objects/"_s + idNumber(2).toString() + u".json"_s}));
            if (packedAgain) {
                const Workspace::MergedSave packed = agent.packPendingEdits();
                ASSERT_TRUE(packed.saved) << packed.error.toStdString();
                EXPECT_FALSE(agent.hasUnpackedEdits());
                EXPECT_FALSE(QFileInfo::exists(pendingEditsPath(agent.pendingEditsStem())));
            }
        }
        if (!packedAgain) {
            ASSERT_TRUE(Workspace::openWithLayout(file, layout).has_value());
        }
        EXPECT_EQ(titleIn(1), u"Doc 1, while packing"_s);
        EXPECT_EQ(titleIn(2), u"Doc 2, while packing"_s);
    }
}

// Runs the edit and a save of the project file in a process of its own, and kills that
// process (SIGKILL) once the save has written the working folder and waits to pack the file:
// what a desktop program killed half-way through Ctrl+S leaves behind. The write lock of the
// file, held here meanwhile, is what keeps the save from packing.
void saveCutShort(const QString& file, const WorkingCopyLayout& layout,
                  const std::function<void(Workspace&)>& edit, const QString& written)
{
    const QString folder = workingFolderPath(layout.workingCopiesRoot, file);
    const QString object = QDir(folder).filePath(u"objects/"_s + idNumber(1).toString() + u".json"_s);
    const ProjectFileWriteLock writing(file);
    ASSERT_TRUE(writing.isLocked());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opened = Workspace::openWithLayout(file, layout);
        if (!opened)
            _exit(2);
        edit(**opened);
        (*opened)->save(); // waits for the lock held above
        _exit(3);
    }
    const bool reached =
        test::waitForChildStep([&] { return fileBytes(object).contains(written.toUtf8()); });
    const int status = test::killChild(child);
    ASSERT_TRUE(reached) << "the save never wrote the working folder";
    ASSERT_TRUE(WIFSIGNALED(status));
}

QString textOf(const QByteArray& projectFile, int n, const QString& field)
{
    const auto texts = bundleTextSnapshot(projectFile);
    return QJsonDocument::fromJson(
               texts.value(u"objects/"_s + idNumber(n).toString() + u".json"_s).toUtf8())
        .object()
        .value(field)
        .toString();
}

// A desktop program killed at any moment of a pack beside its window, from before the pack
// reads the working folder to after the file is in place: the project file is always the
// version before or the new one, whole, and the next opening holds the edit the save brought,
// from the file or from the record written before the pack began.
TEST(PendingEditsTest, APackBesideTheWindowKilledAtAnyMomentLosesNothing)
{
    test::TempDir dir;
    auto project = std::make_unique<core::Project>();
    // Enough text that the pack takes a while to be killed in.
    const QString body = QString(u"A line of the chapter that fills the pack. "_s).repeated(400);
    for (int n = 1; n <= 300; ++n) {
        auto document = std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose,
                                                         u"Doc %1"_s.arg(n));
        document->setBody(body);
        project->addObject(std::move(document));
    }
    const QString file = dir.filePath(u"Book.kestrine"_s);
    const WorkingCopyLayout desk{dir.filePath(u"desk"_s), dir.filePath(u"db"_s), u"d"_s};
    {
        Workspace seed(std::move(project));
        ASSERT_EQ(seed.saveAsWithLayout(file, desk), std::nullopt);
    }
    const QString started = dir.filePath(u"started"_s);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const QByteArray before = fileBytes(file);
        const QString title = u"Doc 1, round %1"_s.arg(round);
        QFile::remove(started);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto opened = Workspace::openWithLayout(file, desk);
            if (!opened)
                _exit(2);
            (*opened)->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
                (*opened)->project()->findAs<core::Document>(idNumber(1)), title));
            const bool packing = (*opened)->startPack([started] {
                QFile mark(started);
                mark.open(QIODevice::WriteOnly);
            });
            if (!packing)
                _exit(3);
            (*opened)->finishPackAlone();
            _exit(0);
        }
        const bool reached = test::waitForChildStep([&] { return QFileInfo::exists(started); });
        QThread::usleep(unsigned(round) * 8000);
        test::killChild(child);
        ASSERT_TRUE(reached) << "the pack never started";
        const QByteArray after = fileBytes(file);
        if (after != before) {
            // The new version, whole: the same members as before, the edit among them.
            const auto pathsIn = [](const QByteArray& bytes) {
                const ZipReader reader(bytes);
                const auto members = bundleMemberPaths(reader);
                QSet<QString> paths;
                for (const BundleMember& member : members.value_or(std::vector<BundleMember>()))
                    paths.insert(member.path);
                return members ? std::optional(paths) : std::nullopt;
            };
            const auto paths = pathsIn(after);
            ASSERT_TRUE(paths.has_value()) << "a torn project file";
            EXPECT_EQ(*paths, pathsIn(before).value_or(QSet<QString>()));
            EXPECT_EQ(textOf(after, 1, u"title"_s), title);
        }
        auto reopened = Workspace::openWithLayout(file, desk);
        ASSERT_TRUE(reopened.has_value()) << reopened.error().toStdString();
        EXPECT_EQ((*reopened)->project()->findAs<core::Document>(idNumber(1))->title(), title);
        EXPECT_EQ(textOf(fileBytes(file), 1, u"title"_s), title);
    }
}

// A project file with two documents, saved through the desk layout: what a desktop program
// and another one (its own layout) then both open.
struct SharedBook
{
    test::TempDir dir;
    QString file = dir.filePath(u"Book.kestrine"_s);
    WorkingCopyLayout desk{dir.filePath(u"desk"_s), dir.filePath(u"db"_s), u"d"_s};
    WorkingCopyLayout other{dir.filePath(u"other"_s), dir.filePath(u"ob"_s), u"o"_s};

    SharedBook()
    {
        auto project = std::make_unique<core::Project>();
        for (int n : {1, 2}) {
            auto document = std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose,
                                                             u"Doc %1"_s.arg(n));
            document->setSynopsis(u"Base synopsis."_s);
            project->addObject(std::move(document));
        }
        Workspace seed(std::move(project));
        EXPECT_EQ(seed.saveAsWithLayout(file, desk), std::nullopt);
    }

    // Another program retitles both documents and packs the file.
    bool retitleElsewhere() const
    {
        auto another = Workspace::openWithLayout(file, other);
        if (!another)
            return false;
        for (int n : {1, 2})
            (*another)->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
                (*another)->project()->findAs<core::Document>(idNumber(n)),
                u"Doc %1, theirs"_s.arg(n)));
        return !(*another)->save();
    }
};

// A desktop program killed half-way through a save of a project file, while another program
// packed the file meanwhile: the next opening merges the save into the file as it is by then.
// Where both changed the same part, the save is held apart for the writer, the file keeps the
// other program's text, and the writer's choice is merged in afterwards.
TEST(PendingEditsTest, ASaveCutShortIsMergedIntoTheFileAtTheNextOpening)
{
    struct Case
    {
        const char* name;
        QString theirSynopsis; // the other program's change to the synopsis the save changed
    };
    for (const Case& c : {Case{"apart", QString()}, Case{"overlapping", u"Their synopsis."_s}}) {
        SCOPED_TRACE(c.name);
        const SharedBook book;
        ASSERT_FALSE(HasFailure());
        const QString& file = book.file;
        const WorkingCopyLayout& desk = book.desk;
        const WorkingCopyLayout& other = book.other;
        saveCutShort(
            file, desk,
            [](Workspace& writer) {
                auto* document = writer.project()->findAs<core::Document>(idNumber(1));
                writer.undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
                    document, u"Doc 1, the writer's"_s));
                writer.undoStack().push(std::make_unique<core::SetDocumentSynopsisCommand>(
                    document, u"My synopsis."_s));
            },
            u"My synopsis."_s);
        if (HasFatalFailure())
            return;
        {
            // Meanwhile another program changes the other document, and perhaps the same
            // synopsis, and packs.
            auto another = Workspace::openWithLayout(file, other);
            ASSERT_TRUE(another.has_value());
            Workspace& theirs = **another;
            theirs.undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
                theirs.project()->findAs<core::Document>(idNumber(2)), u"Doc 2, theirs"_s));
            if (!c.theirSynopsis.isEmpty())
                theirs.undoStack().push(std::make_unique<core::SetDocumentSynopsisCommand>(
                    theirs.project()->findAs<core::Document>(idNumber(1)), c.theirSynopsis));
            ASSERT_EQ(theirs.save(), std::nullopt);
        }

        auto reopened = Workspace::openWithLayout(file, desk, true);
        ASSERT_TRUE(reopened.has_value()) << reopened.error().toStdString();
        Workspace& writer = **reopened;
        EXPECT_TRUE(writer.tookInCutShortSave());
        QByteArray bytes = fileBytes(file);
        EXPECT_EQ(textOf(bytes, 1, u"title"_s), u"Doc 1, the writer's"_s);
        EXPECT_EQ(textOf(bytes, 2, u"title"_s), u"Doc 2, theirs"_s);
        EXPECT_EQ(writer.project()->findAs<core::Document>(idNumber(1))->title(),
                  u"Doc 1, the writer's"_s);
        if (c.theirSynopsis.isEmpty()) {
            EXPECT_EQ(textOf(bytes, 1, u"synopsis"_s), u"My synopsis."_s);
            EXPECT_TRUE(writer.cutShortOverlaps().empty());
            continue;
        }
        // The overlap waits for the writer, with both texts; nothing of it is settled.
        EXPECT_EQ(textOf(bytes, 1, u"synopsis"_s), c.theirSynopsis);
        const std::vector<ReconcileEntry> overlaps = writer.cutShortOverlaps();
        ASSERT_EQ(overlaps.size(), 1u);
        EXPECT_EQ(overlaps[0].status, ReconcileStatus::Conflict);
        EXPECT_TRUE(overlaps[0].localText.contains(u"My synopsis."_s));
        EXPECT_TRUE(overlaps[0].remoteText.contains(c.theirSynopsis));
        // Put off: asked again at the next opening, and no other program takes it in.
        reopened->reset();
        {
            auto server = Workspace::openWithLayout(file, other);
            ASSERT_TRUE(server.has_value());
        }
        EXPECT_EQ(textOf(fileBytes(file), 1, u"synopsis"_s), c.theirSynopsis);
        reopened = Workspace::openWithLayout(file, desk, true);
        ASSERT_TRUE(reopened.has_value()) << reopened.error().toStdString();
        ASSERT_EQ((*reopened)->cutShortOverlaps(), overlaps);

        // The writer keeps their own synopsis; another program retitled the document meanwhile.
        {
            auto another = Workspace::openWithLayout(file, other);
            ASSERT_TRUE(another.has_value());
            (*another)->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
                (*another)->project()->findAs<core::Document>(idNumber(1)), u"Retitled"_s));
            ASSERT_EQ((*another)->save(), std::nullopt);
        }
        auto settling = Workspace::openWithLayout(file, desk);
        ASSERT_TRUE(settling.has_value());
        ASSERT_EQ((*settling)->settleCutShortOverlaps(
                      overlaps, {{overlaps[0].path, overlaps[0].localText}}, {}),
                  std::nullopt);
        (*reopened)->forgetCutShortOverlaps();
        EXPECT_TRUE((*reopened)->cutShortOverlaps().empty());
        bytes = fileBytes(file);
        EXPECT_EQ(textOf(bytes, 1, u"synopsis"_s), u"My synopsis."_s);
        EXPECT_EQ(textOf(bytes, 1, u"title"_s), u"Retitled"_s);
        settling->reset();
        reopened->reset();
        reopened = Workspace::openWithLayout(file, desk, true);
        ASSERT_TRUE(reopened.has_value());
        EXPECT_FALSE((*reopened)->tookInCutShortSave());
        EXPECT_TRUE((*reopened)->cutShortOverlaps().empty());
    }
}


void setSynopsisOf(Workspace& workspace, int n, const QString& synopsis)
{
    workspace.undoStack().push(std::make_unique<core::SetDocumentSynopsisCommand>(
        workspace.project()->findAs<core::Document>(idNumber(n)), synopsis));
}

// A desktop program killed while its Ctrl+S is still taking in what another program packed
// since the file was opened, before the save itself writes the working folder: the next
// opening merges the writer's edit into the file all the same, beside the other program's,
// whether the kill came before that change was taken in, after it, or once the save that
// follows had written the working folder and waited to pack.
TEST(PendingEditsTest, ASaveKilledWhileTakingInAnotherProgramsChangeIsMergedAtTheNextOpening)
{
    struct Case
    {
        const char* name;
        bool tookIn;
        bool savedAgain;
    };
    for (const Case& c : {Case{"before the take-in", false, false},
                          Case{"after the take-in", true, false},
                          Case{"saving again after the take-in", true, true}}) {
        SCOPED_TRACE(c.name);
        SharedBook book;
        const QString reached = book.dir.filePath(u"reached"_s);
        const QString go = book.dir.filePath(u"go"_s);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto opened = Workspace::openWithLayout(book.file, book.desk);
            if (!opened)
                _exit(2);
            Workspace& writer = **opened;
            setSynopsisOf(writer, 1, u"My synopsis."_s);
            if (!book.retitleElsewhere())
                _exit(4);
            // The save meets the other program's pack, as Ctrl+S does, and takes it in.
            if (!writer.save() || !writer.lastSaveMetOutsideChange())
                _exit(5);
            if (c.tookIn) {
                const Workspace::AdoptOutcome took = writer.adoptExternalChanges().outcome;
                if (took != Workspace::AdoptOutcome::Adopted
                    && !(took == Workspace::AdoptOutcome::NeedsReload
                         && writer.mergeWithDisk().merged))
                    _exit(6);
            }
            QFile(reached).open(QIODevice::WriteOnly);
            if (c.savedAgain) {
                while (!QFileInfo::exists(go))
                    QThread::msleep(5);
                writer.save(); // waits for the write lock the test holds by then
                _exit(8);
            }
            for (;;)
                pause();
        }
        bool arrived = false;
        // Two minutes at most: a loaded machine, or a sanitizer build, may take long to get
        // the child that far.
        for (int i = 0; i < 12000 && !arrived; ++i) {
            arrived = QFileInfo::exists(reached);
            if (!arrived) {
                int status = 0;
                if (waitpid(child, &status, WNOHANG) == child)
                    FAIL() << "the child stopped early: " << WEXITSTATUS(status);
                QThread::msleep(10);
            }
        }
        std::optional<ProjectFileWriteLock> writing;
        bool wrote = false;
        if (arrived && c.savedAgain) {
            writing.emplace(book.file);
            EXPECT_TRUE(writing->isLocked());
            QFile(go).open(QIODevice::WriteOnly);
            const QString object = QDir(workingFolderPath(book.desk.workingCopiesRoot, book.file))
                                       .filePath(u"objects/"_s + idNumber(1).toString()
                                                 + u".json"_s);
            wrote = test::waitForChildStep(
                [&] { return fileBytes(object).contains("My synopsis."); });
        }
        const int status = test::killChild(child);
        writing.reset();
        ASSERT_TRUE(arrived) << "the save never got to the other program's change";
        ASSERT_TRUE(WIFSIGNALED(status));
        if (c.savedAgain) {
            ASSERT_TRUE(wrote) << "the save never wrote the working folder";
        }

        auto reopened = Workspace::openWithLayout(book.file, book.desk, true);
        ASSERT_TRUE(reopened.has_value()) << reopened.error().toStdString();
        EXPECT_TRUE((*reopened)->tookInCutShortSave());
        EXPECT_TRUE((*reopened)->cutShortOverlaps().empty());
        const QByteArray bytes = fileBytes(book.file);
        EXPECT_EQ(textOf(bytes, 1, u"synopsis"_s), u"My synopsis."_s);
        EXPECT_EQ(textOf(bytes, 1, u"title"_s), u"Doc 1, theirs"_s);
        EXPECT_EQ(textOf(bytes, 2, u"title"_s), u"Doc 2, theirs"_s);
        EXPECT_EQ(textOf(bytes, 2, u"synopsis"_s), u"Base synopsis."_s);
        EXPECT_FALSE(QFileInfo::exists(pendingEditsPath((*reopened)->folderPath())));
    }
}

// While a save of the window's is under way (stopped at another program's change, to be
// saved again once that is taken in), a workspace of the same process opened on the same
// working folder, as a merge's worker is, does not take the save's record in as if the save
// had been cut short; the record goes once the save gets through, or once its edits are given
// up (the project closed unsaved, or read anew from disk).
TEST(PendingEditsTest, ASaveUnderWayKeepsItsRecordFromTheSameProcessUntilItEnds)
{
    struct Case
    {
        const char* name;
        std::function<void(std::unique_ptr<Workspace>&)> end;
        bool saved;
    };
    const std::vector<Case> cases{
        {"saved after taking the change in",
         [](std::unique_ptr<Workspace>& writer) {
             const Workspace::MergedSave saved = writer->saveMergingWithDisk();
             EXPECT_TRUE(saved.saved) << saved.error.toStdString();
         },
         true},
        {"closed unsaved", [](std::unique_ptr<Workspace>& writer) { writer.reset(); }, false},
        {"read anew",
         [](std::unique_ptr<Workspace>& writer) { EXPECT_EQ(writer->reload(), std::nullopt); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedBook book;
        auto opened = Workspace::openWithLayout(book.file, book.desk);
        ASSERT_TRUE(opened.has_value());
        std::unique_ptr<Workspace> writer = std::move(*opened);
        setSynopsisOf(*writer, 2, u"Mine, under way."_s);
        ASSERT_TRUE(book.retitleElsewhere());
        ASSERT_NE(writer->save(), std::nullopt);
        ASSERT_TRUE(writer->lastSaveMetOutsideChange());
        const QString record = pendingEditsPath(writer->folderPath());
        ASSERT_TRUE(QFileInfo::exists(record)) << "no record at the start of the save";
        {
            auto worker = Workspace::openWithLayout(book.file, book.desk);
            ASSERT_TRUE(worker.has_value()) << worker.error().toStdString();
            ASSERT_EQ((*worker)->folderPath(), writer->folderPath());
            EXPECT_FALSE((*worker)->tookInCutShortSave());
            EXPECT_EQ(textOf(fileBytes(book.file), 2, u"synopsis"_s), u"Base synopsis."_s);
        }
        EXPECT_TRUE(QFileInfo::exists(record)) << "the worker took the record away";
        c.end(writer);
        EXPECT_FALSE(QFileInfo::exists(record));
        writer.reset();
        auto reopened = Workspace::openWithLayout(book.file, book.desk, true);
        ASSERT_TRUE(reopened.has_value());
        EXPECT_FALSE((*reopened)->tookInCutShortSave());
        const QByteArray bytes = fileBytes(book.file);
        EXPECT_EQ(textOf(bytes, 2, u"synopsis"_s),
                  c.saved ? u"Mine, under way."_s : u"Base synopsis."_s);
        EXPECT_EQ(textOf(bytes, 2, u"title"_s), u"Doc 2, theirs"_s);
    }
}

// Packing the pending edits writes them into the file and lets the pending file go; a pack
// that meets overlapping changes keeps both texts rather than dropping the answered edit.
TEST(PendingEditsTest, PackingKeepsAnsweredEditsEvenWhereTheyOverlap)
{
    test::TempDir dir;
    auto project = std::make_unique<core::Project>();
    auto document =
        std::make_unique<core::Document>(idNumber(1), core::DocumentKind::Prose, u"Doc"_s);
    document->setSynopsis(u"Base."_s);
    project->addObject(std::move(document));
    const QString file = dir.filePath(u"Book.kestrine"_s);
    const WorkingCopyLayout layout{dir.filePath(u"copies"_s), dir.filePath(u"b"_s), u"s"_s};
    {
        Workspace seed(std::move(project));
        ASSERT_EQ(seed.saveAsWithLayout(file, layout), std::nullopt);
    }
    auto agent = std::move(*Workspace::openWithLayout(file, layout));
    // Another program, with working copies of its own.
    auto other = std::move(*Workspace::openWithLayout(
        file, {dir.filePath(u"other"_s), dir.filePath(u"ob"_s), u"o"_s}));
    agent->setPackingDeferred(true);
    agent->undoStack().push(std::make_unique<core::SetDocumentSynopsisCommand>(
        agent->project()->findAs<core::Document>(idNumber(1)), u"The agent's."_s));
    ASSERT_EQ(agent->save(), std::nullopt);
    other->undoStack().push(std::make_unique<core::SetDocumentSynopsisCommand>(
        other->project()->findAs<core::Document>(idNumber(1)), u"The writer's."_s));
    ASSERT_EQ(other->save(), std::nullopt);

    const Workspace::MergedSave packed = agent->packPendingEdits();
    ASSERT_TRUE(packed.saved) << packed.error.toStdString();
    EXPECT_FALSE(agent->hasUnpackedEdits());
    EXPECT_FALSE(QFileInfo::exists(pendingEditsPath(agent->pendingEditsStem())));
    const QString synopsis =
        agent->project()->findAs<core::Document>(idNumber(1))->synopsis();
    EXPECT_TRUE(synopsis.contains(u"The agent's."_s)) << synopsis.toStdString();
    EXPECT_TRUE(synopsis.contains(u"The writer's."_s)) << synopsis.toStdString();
    EXPECT_FALSE(agent->hasExternalChange());
}

// Edits answered but not packed that meet another program's change they cannot simply be
// merged with (the same text changed on both sides, or a file packed again and again under
// each try) are taken into the file as it is now at the cost of the files that changed:
// the working folder is not unpacked anew nor the project read anew, and every edit of both
// sides is kept.
TEST(PendingEditsTest, AnsweredEditsMeetingAnotherPackAreTakenInWithoutReadingTheFileAnew)
{
    struct Case
    {
        const char* name;
        bool overlapping;   // the other program changed the same synopsis
        int packsBeforeOwn; // the other program packs again right before that many own packs
    };
    const Case cases[] = {
        {"the same text changed on both sides", true, 0},
        {"the same text, and the file packed again under the first tries", true, 3},
        {"the file packed again under every try of the save", false, 11},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        test::TempDir dir;
        auto project = std::make_unique<core::Project>();
        for (int n : {1, 2, 3}) {
            auto document = std::make_unique<core::Document>(
                idNumber(n), core::DocumentKind::Prose, u"Doc %1"_s.arg(n));
            document->setSynopsis(u"Base."_s);
            project->addObject(std::move(document));
        }
        const QString file = dir.filePath(u"Book.kestrine"_s);
        const WorkingCopyLayout layout{dir.filePath(u"copies"_s), dir.filePath(u"b"_s), u"s"_s};
        {
            Workspace seed(std::move(project));
            ASSERT_EQ(seed.saveAsWithLayout(file, layout), std::nullopt);
        }
        auto agent = std::move(*Workspace::openWithLayout(file, layout));
        auto other = std::move(*Workspace::openWithLayout(
            file, {dir.filePath(u"other"_s), dir.filePath(u"ob"_s), u"o"_s}));
        agent->setPackingDeferred(true);
        agent->undoStack().push(std::make_unique<core::SetDocumentSynopsisCommand>(
            agent->project()->findAs<core::Document>(idNumber(1)), u"The agent's."_s));
        ASSERT_EQ(agent->save(), std::nullopt);
        agent->undoStack().push(std::make_unique<core::AddObjectCommand>(
            agent->project(), std::make_unique<core::Document>(
                                  idNumber(4), core::DocumentKind::Prose, u"Doc 4, the agent's"_s)));
        ASSERT_EQ(agent->save(), std::nullopt);
        other->undoStack().push(std::make_unique<core::SetDocumentSynopsisCommand>(
            other->project()->findAs<core::Document>(idNumber(each.overlapping ? 1 : 2)),
            u"The writer's."_s));
        ASSERT_EQ(other->save(), std::nullopt);

        // A file neither side touched: unpacked anew, it would be another file.
        const QString untouched =
            QDir(agent->folderPath()).filePath(u"objects/"_s + idNumber(3).toString() + u".json"_s);
        const auto untouchedBefore = ProjectFileRecord::stampOf(untouched);
        ASSERT_TRUE(untouchedBefore.has_value());
        const core::ContentObject* untouchedObject = agent->project()->find(idNumber(3));
        const std::uint64_t generation = agent->projectGeneration();

        int racing = each.packsBeforeOwn;
        int versions = 0;
        agent->setBeforePack([&] {
            if (racing == 0)
                return;
            --racing;
            other->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
                other->project()->findAs<core::Document>(idNumber(2)),
                u"Doc 2, version %1"_s.arg(++versions)));
            ASSERT_EQ(other->save(), std::nullopt);
        });
        const Workspace::MergedSave packed = agent->packPendingEdits();
        agent->setBeforePack({});
        ASSERT_TRUE(packed.saved) << packed.error.toStdString();
        EXPECT_FALSE(agent->hasUnpackedEdits());
        EXPECT_FALSE(QFileInfo::exists(pendingEditsPath(agent->pendingEditsStem())));
        EXPECT_EQ(agent->projectGeneration(), generation) << "the project was read anew";
        EXPECT_EQ(agent->project()->find(idNumber(3)), untouchedObject);
        EXPECT_EQ(ProjectFileRecord::stampOf(untouched), untouchedBefore)
            << "the working folder was unpacked anew";
        EXPECT_FALSE(agent->hasExternalChange());
        EXPECT_FALSE(agent->isModified());

        // Both sides, in the open project and in the file.
        const auto synopsisOf = [](const Workspace& workspace, int n) {
            return workspace.project()->findAs<core::Document>(idNumber(n))->synopsis();
        };
        auto fresh = Workspace::openWithLayout(
            file, {dir.filePath(u"fresh"_s), dir.filePath(u"fb"_s), u"f"_s});
        ASSERT_TRUE(fresh.has_value()) << fresh.error().toStdString();
        for (const Workspace* workspace : {agent.get(), fresh->get()}) {
            EXPECT_TRUE(synopsisOf(*workspace, 1).contains(u"The agent's."_s))
                << synopsisOf(*workspace, 1).toStdString();
            EXPECT_TRUE(synopsisOf(*workspace, each.overlapping ? 1 : 2).contains(u"The writer's."_s));
            ASSERT_NE(workspace->project()->findAs<core::Document>(idNumber(4)), nullptr);
            EXPECT_EQ(workspace->project()->findAs<core::Document>(idNumber(2))->title(),
                      versions == 0 ? u"Doc 2"_s : u"Doc 2, version %1"_s.arg(versions));
        }

        // The next answered edit goes on from there, and its pack copies what did not change.
        agent->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
            agent->project()->findAs<core::Document>(idNumber(3)), u"Doc 3, later"_s));
        ASSERT_EQ(agent->save(), std::nullopt);
        ASSERT_TRUE(agent->packPendingEdits().saved);
        EXPECT_EQ(agent->projectGeneration(), generation);
        auto last = Workspace::openWithLayout(
            file, {dir.filePath(u"last"_s), dir.filePath(u"lb"_s), u"l"_s});
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ((*last)->project()->findAs<core::Document>(idNumber(3))->title(),
                  u"Doc 3, later"_s);
        EXPECT_TRUE(synopsisOf(**last, 1).contains(u"The agent's."_s));
    }
}

// Another program packs the file again and again while the edits answered but not yet packed
// are being taken in, until the workspace gives up for now: they still reach the file with
// its next pack, instead of that pack (of a project read anew without them) counting them as
// packed and dropping them.
TEST(PendingEditsTest, EditsTakenInWhileTheFileKeepsChangingReachTheNextPack)
{
    test::TempDir dir;
    auto project = std::make_unique<core::Project>();
    for (int n : {1, 2})
        project->addObject(std::make_unique<core::Document>(idNumber(n), core::DocumentKind::Prose,
                                                            u"Doc %1"_s.arg(n)));
    const QString file = dir.filePath(u"Book.kestrine"_s);
    const QString racerFolder = dir.filePath(u"racer"_s);
    {
        Workspace seed(std::move(project));
        ASSERT_EQ(seed.saveAsWithLayout(file, {dir.filePath(u"seed"_s), dir.filePath(u"sb"_s),
                                               u"seed"_s}),
                  std::nullopt);
        ASSERT_EQ(seed.saveAsFolder(racerFolder), std::nullopt);
    }
    auto agent = std::move(*Workspace::openWithLayout(
        file, {dir.filePath(u"copies"_s), dir.filePath(u"b"_s), u"s"_s}));
    agent->setPackingDeferred(true);
    agent->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
        agent->project()->findAs<core::Document>(idNumber(1)), u"Doc 1, answered"_s));
    ASSERT_EQ(agent->save(), std::nullopt);
    ASSERT_TRUE(agent->hasUnpackedEdits());

    // Another program packs a version of its own right before each of the workspace's packs,
    // as a busy agent on the same file can: taking the edits in meets a changed file each time.
    int versions = 0;
    agent->setBeforePack([&] {
        QFile note(racerFolder + u"/other.txt"_s);
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write(QByteArray::number(++versions));
        note.close();
        const auto packed = packProjectFolder(racerFolder);
        ASSERT_TRUE(packed.has_value());
        ASSERT_TRUE(writeFileAtomically(file, *packed));
    });
    // As the program does when its pack keeps meeting another program's.
    const Workspace::MergedSave taken = agent->packPendingEdits();
    EXPECT_FALSE(taken.saved);
    agent->setBeforePack({});

    // The next call's edit, packed before it is answered.
    agent->undoStack().push(std::make_unique<core::SetDocumentTitleCommand>(
        agent->project()->findAs<core::Document>(idNumber(2)), u"Doc 2, answered"_s));
    agent->setPackingDeferred(false);
    const Workspace::MergedSave saved = agent->saveMergingWithDisk();
    ASSERT_TRUE(saved.saved) << saved.error.toStdString();
    const auto texts = bundleTextSnapshot(fileBytes(file));
    const auto titleIn = [&](int n) {
        return QJsonDocument::fromJson(
                   texts.value(u"objects/"_s + idNumber(n).toString() + u".json"_s).toUtf8())
            .object()
            .value(u"title"_s)
            .toString();
    };
    EXPECT_EQ(titleIn(1), u"Doc 1, answered"_s);
    EXPECT_EQ(titleIn(2), u"Doc 2, answered"_s);
}

} // namespace
} // namespace ks::app
