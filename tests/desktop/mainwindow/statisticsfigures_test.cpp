// The manuscript figures in the window's Statistics dock: they follow the writer's typing,
// undo and redo, and always equal a fresh count of the project; a large project is counted
// on a worker thread while the dock says so, and a count whose project went away before it
// finished never reaches the new one, nor a closed window. The mention figures come from the
// window's table of mentions and equal a fresh search, also after an entity is renamed.

#include "windowscenario.h"

#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/text/manuscriptfigures.h"
#include "app/text/readability.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/taxonomy.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/analysis/statisticspanel.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

class StatisticsFiguresTest : public WindowScenario
{
protected:
    desktop::StatisticsPanel& statistics() const { return *window().panels().statistics; }

    QString figure(const QString& title) const
    {
        const QLabel* label = statistics().valueLabel(title);
        return label ? label->text() : u"(none)"_s;
    }

    // The docked panel's manuscript and readability figures against those of a panel that
    // counts the project afresh. (The mention figures are counted with the first count only.)
    void expectShowsARecount(const QString& step)
    {
        SCOPED_TRACE(step.toStdString());
        auto counted = std::make_shared<app::ManuscriptFigures>();
        counted->setWorkspace(&window().workspace());
        counted->ensureCounted();
        const QDeadlineTimer deadline(30000);
        while (counted->isCounting() && !deadline.hasExpired())
            settle(10);
        ASSERT_FALSE(counted->isCounting());
        desktop::StatisticsPanel fresh;
        fresh.shareFigures(counted);
        fresh.setSession(&window().workspace());
        const auto manuscriptRows = [](const QString& text) {
            QStringList rows = text.split(u'\n');
            rows.removeIf([](const QString& row) {
                return row.startsWith(u"Entity mentions"_s)
                       || row.startsWith(u"Isolated entities"_s)
                       || row.startsWith(u"Avg mentions"_s);
            });
            return rows;
        };
        EXPECT_EQ(manuscriptRows(statistics().statisticsText()),
                  manuscriptRows(fresh.statisticsText()));
    }

    // A project folder of forty long scenes, each body the sentence repeated: enough text that
    // the first count runs on a worker thread.
    QString writeLargeProject(const QString& name, const QString& sentence)
    {
        core::Project project;
        QString body;
        while (body.size() < app::ManuscriptFigures::countAtOnceBelowBytes / 10)
            body += sentence + u' ';
        for (int i = 0; i < 40; ++i) {
            auto scene = std::make_unique<core::Document>(core::ContentId::generate(),
                                                          core::DocumentKind::Prose,
                                                          u"Scene %1"_s.arg(i));
            scene->setBody(body);
            scene->setSortIndex(i);
            project.addObject(std::move(scene));
        }
        const QString folder = this->folder().filePath(name);
        EXPECT_FALSE(app::saveProject(project, folder).has_value());
        return folder;
    }

    // The mention figures the dock shows, and those of a fresh search of the project.
    QStringList mentionFigures() const
    {
        return {figure(u"Entity mentions"_s), figure(u"Isolated entities"_s),
                figure(u"Avg mentions / entity"_s)};
    }
    QStringList searchedAfresh() const
    {
        const app::MentionStatistics stats =
            app::manuscriptStatistics(*window().workspace().project());
        return {QString::number(stats.mentions), QString::number(stats.unmentionedEntities),
                QLocale().toString(stats.averageMentions, 'f', 1)};
    }

    void openFolder(const QString& folder)
    {
        answerPath(folder);
        trigger(u"file.openFolder"_s);
        // The window reads the folder in the background.
        ASSERT_TRUE(settleOpening());
        ASSERT_EQ(window().workspace().folderPath(), folder);
    }

    bool waitForCount()
    {
        const QDeadlineTimer deadline(30000);
        while (window().panels().figures->isCounting() && !deadline.hasExpired())
            settle(10);
        settle();
        return !window().panels().figures->isCounting();
    }
};

TEST_F(StatisticsFiguresTest, FiguresFollowTypingUndoAndRedo)
{
    raiseDock(u"Statistics"_s);
    expectShowsARecount(u"shown"_s);
    const int wordsBefore = figure(u"Total words"_s).toInt();

    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" \"Hold the gate,\" she said. The riders waited."_s);
    save();
    EXPECT_EQ(figure(u"Total words"_s).toInt(), wordsBefore + 8);
    expectShowsARecount(u"typed and saved"_s);

    trigger(u"edit.undo"_s);
    expectShowsARecount(u"undone"_s);
    trigger(u"edit.redo"_s);
    expectShowsARecount(u"redone"_s);

    // Another document shown: the one typed into was written back and is counted again.
    typeIntoEditor(u" More words, typed last."_s);
    openDocument(u"Chapter Two"_s);
    expectShowsARecount(u"typed, then another document shown"_s);
}

TEST_F(StatisticsFiguresTest, ALargeProjectIsCountedWhileTheWindowGoesOn)
{
    openFolder(writeLargeProject(u"large"_s, u"The rider waited by the gate."_s));
    raiseDock(u"Statistics"_s);
    // A million characters take longer to count than the dock takes to show; should the
    // machine be faster, the figures are simply there.
    if (window().panels().figures->isCounting()) {
        EXPECT_EQ(figure(u"Total words"_s), desktop::StatisticsPanel::countingText());
        // The window takes keys while it counts: typing reaches the editor.
        openDocument(u"Scene 3"_s);
        typeIntoEditor(u" Still typing."_s);
        EXPECT_TRUE(editor().toPlainText().endsWith(u"Still typing."_s));
    }
    ASSERT_TRUE(waitForCount());
    save();
    expectShowsARecount(u"counted, typed and saved"_s);
}

// Another project opened while the first one's count runs: the old count never shows.
TEST_F(StatisticsFiguresTest, AProjectSwitchedWhileCountingGetsItsOwnFigures)
{
    const QString first = writeLargeProject(u"first"_s, u"One two three four five six."_s);
    const QString second = writeLargeProject(u"second"_s, u"Seven eight nine."_s);
    raiseDock(u"Statistics"_s);
    openFolder(first);
    openFolder(second);
    ASSERT_TRUE(waitForCount());
    // Any late report of the first count would land by now.
    settle(100);
    expectShowsARecount(u"second project"_s);
}

TEST_F(StatisticsFiguresTest, AProjectReadAgainWhileCountingGetsItsOwnFigures)
{
    const QString folder = writeLargeProject(u"again"_s, u"One two three four five six."_s);
    openFolder(folder);
    raiseDock(u"Statistics"_s);
    // Another program shortens every scene; the window reads the project again.
    core::Project changed;
    ASSERT_TRUE(window().workspace().project());
    for (const auto& [id, object] : window().workspace().project()->objects()) {
        if (object->kind() != core::ObjectKind::Document)
            continue;
        const auto& scene = static_cast<const core::Document&>(*object);
        auto copy = std::make_unique<core::Document>(id, scene.kind(), scene.title());
        copy->setBody(u"Short now."_s);
        copy->setSortIndex(scene.sortIndex());
        changed.addObject(std::move(copy));
    }
    ASSERT_FALSE(app::saveProject(changed, folder).has_value());
    ASSERT_FALSE(window().session().reload());
    ASSERT_TRUE(waitForCount());
    settle(100);
    EXPECT_EQ(figure(u"Total words"_s), u"80"_s);
    expectShowsARecount(u"read again"_s);
}

TEST_F(StatisticsFiguresTest, MentionFiguresEqualAFreshSearchAlsoAfterARename)
{
    // Forty long scenes; three name Orla, one Tamsin, nobody Bram.
    core::Project project;
    core::Category people(core::ContentId::generate(), u"People"_s);
    const core::ContentId category = people.id();
    project.taxonomy().addCategory(std::move(people));
    for (const QString& name : {u"Orla"_s, u"Bram"_s})
        project.addObject(
            std::make_unique<core::Entity>(core::ContentId::generate(), category, name));
    QString filler;
    while (filler.size() < app::ManuscriptFigures::countAtOnceBelowBytes / 10)
        filler += u"The rider waited by the gate. "_s;
    for (int i = 0; i < 40; ++i) {
        auto scene = std::make_unique<core::Document>(
            core::ContentId::generate(), core::DocumentKind::Prose, u"Scene %1"_s.arg(i));
        QString body = filler;
        if (i % 13 == 1)
            body += u"Orla rode north."_s;
        if (i == 9)
            body += u"Tamsin and Tamsin waited."_s;
        scene->setBody(body);
        scene->setSortIndex(i);
        project.addObject(std::move(scene));
    }
    const QString folder = this->folder().filePath(u"mentioned"_s);
    ASSERT_FALSE(app::saveProject(project, folder).has_value());
    openFolder(folder);
    raiseDock(u"Statistics"_s);
    ASSERT_TRUE(waitForCount());
    EXPECT_EQ(mentionFigures(), (QStringList{u"3"_s, u"1"_s, u"1.5"_s}));
    EXPECT_EQ(mentionFigures(), searchedAfresh());

    // Orla becomes Tamsin: her two mentions in Scene 9 count now, the three of her old name
    // no longer.
    openEntity(u"Orla"_s);
    answerText(u"Tamsin"_s);
    trigger(u"codex.renameEntity"_s);
    ASSERT_TRUE(waitForCount());
    const QDeadlineTimer deadline(30000);
    while (mentionFigures() != searchedAfresh() && !deadline.hasExpired())
        settle(10);
    EXPECT_EQ(mentionFigures(), (QStringList{u"2"_s, u"1"_s, u"1.0"_s}));
    EXPECT_EQ(mentionFigures(), searchedAfresh());
}

TEST_F(StatisticsFiguresTest, ClosingTheWindowWhileCountingEndsQuietly)
{
    openFolder(writeLargeProject(u"closing"_s, u"The rider waited by the gate."_s));
    raiseDock(u"Statistics"_s);
    window().close();
    settle(50);
}

} // namespace
} // namespace ks::test
