// Quick Open in the real window: opened by its shortcut over the sample project, typed into
// key by key, erased and typed again, and chosen with Enter, which opens the object. Over a
// project whose texts are made on a worker: typed into, chosen, edited and read again while
// the worker is held back.

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "app/text/quickopen.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/frame/commandpalette.h"
#include "desktop/mainwindow/projectsession.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

class QuickOpenWindowTest : public WindowScenario
{
protected:
    // The rows a palette opened afresh shows for the query: the best results of a search of
    // the whole project, each as its title and snippet.
    QStringList freshRows(const QString& query, qsizetype rows = 100) const
    {
        const app::Workspace& workspace = window().workspace();
        QStringList texts;
        for (const app::QuickOpenResult& result : app::quickOpenSearch(
                 app::quickOpenScope(workspace.project(), &workspace.libraries()), query, 0))
            texts.append(result.snippet.isEmpty() ? result.title
                                                  : result.title + u"  \u2014  "_s + result.snippet);
        return texts.mid(0, rows);
    }

    // Scenes enough that their texts are made on a worker: "Scene 1" to "Scene 120", each
    // body naming its room, as an edit beside the undo stack the views follow.
    void addScenes()
    {
        for (int n = 1; n <= 120; ++n) {
            auto scene = std::make_unique<core::Document>(
                core::ContentId::fromString(
                    u"5ce0e000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))),
                core::DocumentKind::Prose, u"Scene %1"_s.arg(n));
            scene->setBody(u"In this scene the lantern burned in room %1. "_s.arg(n * 7)
                               .repeated(60));
            project().addObject(std::move(scene));
        }
        window().session().noteEdited();
        settle();
    }
};

// Holds the threads the palette makes its texts on until released, so that the work it
// hands them waits: what happens before the texts are made can be seen.
class HeldWorkers
{
public:
    HeldWorkers() : count_(desktop::CommandPalette::textWorkers()->maxThreadCount())
    {
        QThreadPool& pool = *desktop::CommandPalette::textWorkers();
        for (int n = 0; n < count_; ++n)
            pool.start([this] { gate_.acquire(); });
        // Every thread is busy, with these or with texts still being made for an earlier
        // palette; the blockers not yet running are queued before anything handed over later.
        while (pool.activeThreadCount() < pool.maxThreadCount())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers&) = delete;
    HeldWorkers& operator=(const HeldWorkers&) = delete;

    void release()
    {
        if (!std::exchange(released_, true))
            gate_.release(count_);
    }

private:
    const int count_;
    QSemaphore gate_;
    bool released_ = false;
};

// Lets the event loop run until the palette has its texts and has listed every row (or is
// gone); false when that took too long.
bool textsListed(const QPointer<desktop::CommandPalette>& palette, int rows)
{
    const QDeadlineTimer deadline(30000);
    while (palette && (palette->isMakingTexts() || palette->resultList()->count() < rows)) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

QStringList shownRows(const QListWidget& list)
{
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows.append(list.item(row)->text());
    return rows;
}

TEST_F(QuickOpenWindowTest, TypedErasedAndRetypedShowsWhatAFreshQueryShowsAndEnterOpensTheBest)
{
    core::ContentId best;
    answerDialog([&](QDialog& dialog) {
        auto* palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_NE(palette, nullptr);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_EQ(palette->resultList()->count(), 0);
        EXPECT_EQ(QApplication::focusWidget(), palette->searchField());
        QLineEdit* field = palette->searchField();
        const auto expectRows = [&](const char* step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(shownRows(*palette->resultList()), freshRows(field->text()));
            EXPECT_EQ(palette->resultList()->currentRow(),
                      palette->resultList()->count() > 0 ? 0 : -1);
        };
        // A single letter finds much; more letters narrow it down; erasing goes back.
        QTest::keyClicks(field, u"e"_s);
        expectRows("one letter");
        QTest::keyClicks(field, u"r one"_s);
        expectRows("two words");
        QTest::keyClicks(field, u"zzz"_s);
        expectRows("nothing found");
        for (int n = 0; n < 7; ++n)
            QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), u"er"_s);
        expectRows("erased back");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        expectRows("all erased");
        QTest::keyClicks(field, u"chapter on"_s);
        expectRows("typed again");
        const auto fresh = app::quickOpenSearch(
            app::quickOpenScope(window().workspace().project(), nullptr), field->text(), 0);
        EXPECT_FALSE(fresh.empty());
        if (!fresh.empty())
            best = fresh.front().id;
        QTest::keyClick(field, Qt::Key_Return);
        return dialog.result();
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(best.isNull());
    EXPECT_EQ(best, documentTitled(u"Chapter One"_s)->id());
    EXPECT_EQ(editor().currentId(), best);
    EXPECT_EQ(unexpectedCount(), 0);
}

TEST_F(QuickOpenWindowTest, TypedWhileTheTextsAreMadeListsWhatAFreshSearchListsOnceTheyAreIn)
{
    addScenes();
    const QString query = u"scene 4"_s;
    const QStringList fresh = freshRows(query, -1);
    // Found in titles and, below them, by a room number only in the text.
    ASSERT_GT(fresh.size(), 30);
    ASSERT_TRUE(fresh.front().startsWith(u"Scene 4  \u2014  In this scene"_s));
    // "Scene 2" is found by its room, 14.
    ASSERT_EQ(fresh.filter(QRegularExpression(u"^Scene 2  \u2014  "_s)).size(), 1);
    core::ContentId chosen;
    std::optional<HeldWorkers> held(std::in_place);
    answerDialog([&](QDialog& dialog) {
        QPointer<desktop::CommandPalette> palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_TRUE(palette->isMakingTexts());
        QTest::keyClicks(palette->searchField(), query);
        // The titles' rows first: the head of the whole list, the first of them chosen.
        const QStringList titles = shownRows(*palette->resultList());
        EXPECT_FALSE(titles.isEmpty());
        EXPECT_LT(titles.size(), fresh.size());
        EXPECT_EQ(titles, fresh.mid(0, titles.size()));
        EXPECT_EQ(palette->resultList()->currentRow(), 0);
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        const QString choice = palette->resultList()->currentItem()->text();
        held->release();
        EXPECT_TRUE(textsListed(palette, int(fresh.size())));
        if (!palette)
            return int(QDialog::Rejected);
        // The rows the texts found follow; the typed text and the chosen row stay.
        EXPECT_EQ(shownRows(*palette->resultList()), fresh);
        EXPECT_EQ(palette->searchField()->text(), query);
        EXPECT_EQ(palette->resultList()->currentRow(), 2);
        EXPECT_EQ(palette->resultList()->currentItem()->text(), choice);
        EXPECT_EQ(QApplication::focusWidget(), palette->searchField());
        chosen = documentTitled(choice.section(u"  \u2014  "_s, 0, 0))->id();
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        return dialog.result();
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(chosen.isNull());
    EXPECT_EQ(editor().currentId(), chosen);
    EXPECT_EQ(unexpectedCount(), 0);
}

// A query found only in texts lists nothing until they are in, then selects its first row;
// Enter before that chooses nothing, Enter on a row while the texts are still being made
// opens that row's object.
TEST_F(QuickOpenWindowTest, EnterWhileTheTextsAreMadeOpensTheChosenRow)
{
    addScenes();
    core::ContentId chosen;
    std::optional<HeldWorkers> opening(std::in_place);
    answerDialog([&](QDialog& dialog) {
        QPointer<desktop::CommandPalette> palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        QTest::keyClicks(palette->searchField(), u"room 77"_s);
        EXPECT_EQ(palette->resultList()->count(), 0);
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        EXPECT_TRUE(palette->isVisible());
        opening->release();
        const QStringList fresh = freshRows(u"room 77"_s, -1);
        EXPECT_TRUE(textsListed(palette, int(fresh.size())));
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_EQ(shownRows(*palette->resultList()), fresh);
        EXPECT_EQ(palette->resultList()->currentRow(), 0);

        // Typed again while the texts of an edit are being made: the titles' rows, and Enter
        // on the second of them.
        HeldWorkers held;
        project().findAs<core::Document>(documentTitled(u"Scene 12"_s)->id())
            ->setTitle(u"Scene 12, the quarry"_s);
        window().session().noteEdited();
        settle();
        EXPECT_TRUE(palette->isMakingTexts());
        palette->searchField()->selectAll();
        QTest::keyClicks(palette->searchField(), u"scene 1"_s);
        EXPECT_EQ(shownRows(*palette->resultList()),
                  freshRows(u"scene 1"_s).mid(0, palette->resultList()->count()));
        EXPECT_EQ(shownRows(*palette->resultList())
                      .filter(QRegularExpression(u"^Scene 12, the quarry  \u2014  "_s))
                      .size(),
                  1);
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        chosen = documentTitled(palette->resultList()->currentItem()->text().section(
                                    u"  \u2014  "_s, 0, 0))
                     ->id();
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        return dialog.result();
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_FALSE(chosen.isNull());
    EXPECT_EQ(editor().currentId(), chosen);
    EXPECT_EQ(unexpectedCount(), 0);
}

// The project read again from disk while the texts are being made: the palette lets go of
// the project it searched and closes; the texts made for it go nowhere.
TEST_F(QuickOpenWindowTest, ReadAgainWhileTheTextsAreMadeClosesThePalette)
{
    addScenes();
    std::optional<HeldWorkers> held(std::in_place);
    answerDialog([&](QDialog& dialog) {
        QPointer<desktop::CommandPalette> palette = qobject_cast<desktop::CommandPalette*>(&dialog);
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_TRUE(palette->isMakingTexts());
        QTest::keyClicks(palette->searchField(), u"scene"_s);
        EXPECT_GT(palette->resultList()->count(), 0);
        EXPECT_FALSE(window().session().reload().has_value());
        settle();
        EXPECT_TRUE(palette);
        if (!palette)
            return int(QDialog::Rejected);
        EXPECT_FALSE(palette->isVisible());
        EXPECT_FALSE(palette->isMakingTexts());
        EXPECT_EQ(palette->resultList()->count(), 0);
        // The worker runs to its end on the sources it took; what it made goes nowhere.
        held->release();
        settle(500);
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        return dialog.result();
    });
    pressKey(Qt::Key_P, Qt::ControlModifier);
    settle();
    // The scenes were never saved: the project read again has none of them.
    EXPECT_EQ(documentTitled(u"Scene 1"_s), nullptr);
    EXPECT_EQ(unexpectedCount(), 0);
}

} // namespace
} // namespace ks::test
