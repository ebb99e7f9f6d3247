// Another program that writes the project again and again without pausing (an agent saving
// after every call): its changes come into view while it goes on, not once it stops, and the
// writer's keys typed meanwhile all land.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"

#include <QJsonObject>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using ks::test::OutsideProgram;
using Clock = std::chrono::steady_clock;

struct SteadyRow
{
    std::string name;
    bool folder;
};

void PrintTo(const SteadyRow& row, std::ostream* out)
{
    *out << row.name;
}

class SteadyOutsideChanges : public ks::test::WindowScenario,
                             public testing::WithParamInterface<SteadyRow>
{
protected:
    void keyboard(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(window().windowHandle(), c.toLatin1());
    }

    // The chapter's text as the disk holds it.
    QString bodyOnDisk(const QString& objectFile) const
    {
        const OutsideProgram outside(window().workspace().projectPath());
        const auto object = outside.readObject(objectFile);
        return object ? ks::test::storedBodyText(object->value(u"body"_s).toString(), false)
                      : QString();
    }
};

// Puts a paragraph in front of the text of the document whose object file is given.
bool lineInFront(const OutsideProgram& outside, const QString& objectFile, const QString& line)
{
    return outside.change(objectFile, [&](QJsonObject object) {
        QString body = object.value(u"body"_s).toString();
        const qsizetype bodyTag = body.indexOf(u"<body"_s);
        if (bodyTag >= 0)
            body.insert(body.indexOf(u'\n', bodyTag) + 1, u"<p>"_s + line + u"</p>\n"_s);
        else
            body.prepend(line + u"\n\n"_s);
        object.insert(u"body"_s, body);
        return std::optional<QJsonObject>(object);
    });
}

// Another program puts a line in front of the open chapter every 300 ms, far more often than
// the window's wait for the notifications to pause. With nothing unsaved, the editor shows its
// first line while it goes on writing, no later than the longest wait after it; once the
// writer types, the notice says that changes wait, again while the other program goes on; the
// keys typed meanwhile all land, and the next Ctrl+S saves them with every line it wrote.
TEST_P(SteadyOutsideChanges, ComeIntoViewWhileTheyGoOn)
{
    if (GetParam().folder)
        openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    openDocument(u"Chapter One"_s);
    typeIntoEditor(QString());
    save();
    ASSERT_FALSE(HasFatalFailure());
    const QString objectFile =
        u"objects/"_s + documentTitled(u"Chapter One"_s)->id().toString() + u".json"_s;
    const OutsideProgram outside(window().workspace().projectPath());

    constexpr int writes = 30;
    std::atomic<int> written = 0;
    std::atomic<bool> failed = false;
    std::atomic<Clock::rep> firstWrite = 0;
    std::thread other([&] {
        for (int n = 1; n <= writes; ++n) {
            // Taken as the write begins: the window may show it before this thread runs again.
            if (n == 1)
                firstWrite = Clock::now().time_since_epoch().count();
            if (!lineInFront(outside, objectFile, u"Outside line %1."_s.arg(n)))
                failed = true;
            written = n;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    const auto sinceFirstWrite = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   Clock::now() - Clock::time_point(Clock::duration(firstWrite.load())))
            .count();
    };
    // Generous beside the longest wait: the comparison and the reading take their time too.
    const qint64 deadline = ks::desktop::ExternalChangesController::longestWaitMs + 2000;

    // Nothing unsaved: the lines come into the editor.
    while (written < writes && !editor().toPlainText().contains(u"Outside line"_s))
        settle(20);
    const int shownAt = written;
    const qint64 shownAfter = sinceFirstWrite();

    // The writer types: what comes next waits for a save, and the notice says so.
    QString typed;
    for (int word = 1; written < writes && !window().externalChanges().isNoticeShown(); ++word) {
        const QString next = u" w%1"_s.arg(word);
        keyboard(next);
        typed += next;
        settle(100);
    }
    const int noticeAt = written;
    other.join();
    ASSERT_FALSE(failed) << "the other program could not write";

    EXPECT_LT(shownAt, writes) << "the lines came into view only once the other program stopped";
    EXPECT_LE(shownAfter, deadline);
    EXPECT_LT(noticeAt, writes) << "the notice came only once the other program stopped";
    EXPECT_EQ(focusWidget(), &editor());

    keyboard(u" end"_s);
    typed += u" end"_s;
    QTest::keyClick(window().windowHandle(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_FALSE(window().workspace().isModified())
        << window().statusBar()->currentMessage().toStdString();
    const QString onDisk = bodyOnDisk(objectFile);
    EXPECT_TRUE(onDisk.endsWith(typed)) << onDisk.right(300).toStdString();
    EXPECT_TRUE(onDisk.startsWith(u"Outside line %1."_s.arg(writes)))
        << onDisk.left(300).toStdString();
    EXPECT_TRUE(editor().toPlainText().contains(u"Outside line %1."_s.arg(writes)));
    EXPECT_EQ(focusWidget(), &editor());
}

INSTANTIATE_TEST_SUITE_P(FolderAndFile, SteadyOutsideChanges,
                         testing::Values(SteadyRow{"Folder", true},
                                         SteadyRow{"ProjectFile", false}),
                         [](const testing::TestParamInfo<SteadyRow>& info) {
                             return info.param.name;
                         });

} // namespace
