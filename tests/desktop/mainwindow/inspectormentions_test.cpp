// The Inspector's "Mentioned in" list in the window: on a large project the mentions are
// searched on worker threads while the window goes on, the list is filled in once they are
// ready, and afterwards it follows the writer's typing and a change of the entity's name.
// The editor marks the names it finds in the scene it shows with the same names, and marks
// the new name once an entity is renamed.

#include "windowscenario.h"

#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "app/text/projectmentions.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "desktop/codex/codexinspector.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/panels.h"
#include "support/qtprinters.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDeadlineTimer>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ks::test {
namespace {

core::ContentId sceneId(int number)
{
    return core::ContentId::fromString(
        u"00000000-0000-4000-8000-%1"_s.arg(number, 12, 10, QLatin1Char('0')));
}

class InspectorMentionsTest : public WindowScenario
{
protected:
    // Forty long scenes, enough text that the mentions are searched on worker threads; a
    // few of them name Orla, one names Tamsin.
    QString writeLargeProject()
    {
        core::Project project;
        core::Category people(core::ContentId::generate(), u"People"_s);
        const core::ContentId category = people.id();
        project.taxonomy().addCategory(std::move(people));
        project.addObject(
            std::make_unique<core::Entity>(core::ContentId::generate(), category, u"Orla"_s));
        QString filler;
        while (filler.size() < app::ProjectMentions::searchAtOnceBelowBytes / 10)
            filler += u"The rider waited by the gate. "_s;
        for (int i = 0; i < 40; ++i) {
            auto scene = std::make_unique<core::Document>(
                sceneId(i), core::DocumentKind::Prose, u"Scene %1"_s.arg(i));
            QString body = filler;
            if (i == 3 || i == 17)
                body += u"Orla rode north."_s;
            if (i == 9)
                body += u"Tamsin waited."_s;
            scene->setBody(body);
            scene->setSortIndex(i);
            project.addObject(std::move(scene));
        }
        const QString folder = this->folder().filePath(u"large"_s);
        EXPECT_FALSE(app::saveProject(project, folder).has_value());
        return folder;
    }

    app::ProjectMentions& mentions() const { return *window().panels().mentions; }

    bool waitForMentions()
    {
        const QDeadlineTimer deadline(30000);
        while (mentions().isMaking() && !deadline.hasExpired())
            settle(10);
        settle();
        return !mentions().isMaking();
    }

    // The words the editor marks as mentions in the scene it shows, once its settle time has
    // passed.
    QStringList markedInEditor() const
    {
        settle(400);
        const desktop::DocumentEditor& editor = *window().panels().editor;
        const QString text = editor.toPlainText();
        QStringList marked;
        for (const app::EntityMention& mention : editor.sortedMentions())
            marked.append(text.mid(mention.start, mention.length));
        return marked;
    }

    // The titles the Inspector lists under "Mentioned in"; empty when it shows no such list.
    QStringList mentionedIn() const
    {
        auto* form = qobject_cast<QFormLayout*>(window().panels().codexInspector->layout());
        if (!form)
            return {};
        for (int row = 0; row + 1 < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::SpanningRole);
            const auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            if (!label || label->text() != u"Mentioned in"_s)
                continue;
            QLayoutItem* next = form->itemAt(row + 1, QFormLayout::SpanningRole);
            const auto* list = next ? qobject_cast<QListWidget*>(next->widget()) : nullptr;
            QStringList titles;
            for (int i = 0; list && i < list->count(); ++i)
                titles.append(list->item(i)->text());
            return titles;
        }
        return {};
    }
};

TEST_F(InspectorMentionsTest, TheListIsFilledInWhenTheMentionsAreReadyAndFollowsEdits)
{
    const QString folder = writeLargeProject();
    answerPath(folder);
    trigger(u"file.openFolder"_s);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), folder) << messages().join(u'\n').toStdString();
    openEntity(u"Orla"_s);
    // Forty scenes take longer to search than a click takes; should the machine be faster,
    // the list is simply there.
    if (mentions().isMaking()) {
        EXPECT_EQ(mentionedIn(), QStringList());
    }
    ASSERT_TRUE(waitForMentions());
    EXPECT_EQ(mentionedIn(), (QStringList{u"Scene 3"_s, u"Scene 17"_s}));

    // The writer names her in another scene: once the text is written back, she is listed
    // there too, without the other texts searched again.
    openDocument(u"Scene 5"_s);
    typeIntoEditor(u" Orla again."_s);
    save();
    openEntity(u"Orla"_s);
    EXPECT_FALSE(mentions().isMaking());
    EXPECT_EQ(mentionedIn(), (QStringList{u"Scene 3"_s, u"Scene 5"_s, u"Scene 17"_s}));

    // Renamed, she is mentioned where her new name stands, once every text was searched again.
    answerText(u"Tamsin"_s);
    trigger(u"codex.renameEntity"_s);
    ASSERT_TRUE(waitForMentions());
    openEntity(u"Tamsin"_s);
    EXPECT_EQ(mentionedIn(), QStringList{u"Scene 9"_s});
}

TEST_F(InspectorMentionsTest, TheEditorMarksTheNamesOfTheCodexAndFollowsARename)
{
    const QString folder = writeLargeProject();
    answerPath(folder);
    trigger(u"file.openFolder"_s);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), folder) << messages().join(u'\n').toStdString();
    ASSERT_TRUE(waitForMentions());
    openDocument(u"Scene 3"_s);
    EXPECT_EQ(markedInEditor(), QStringList{u"Orla"_s});
    openDocument(u"Scene 9"_s);
    EXPECT_EQ(markedInEditor(), QStringList());

    // Renamed while the editor shows Scene 9, which names her new name: the editor marks it
    // there without being opened again, once the new names are read.
    openEntity(u"Orla"_s);
    answerText(u"Tamsin"_s);
    trigger(u"codex.renameEntity"_s);
    ASSERT_TRUE(waitForMentions());
    EXPECT_EQ(markedInEditor(), QStringList{u"Tamsin"_s});
    openDocument(u"Scene 3"_s);
    EXPECT_EQ(markedInEditor(), QStringList());
}

// Right after an open the mentions and the editor's names are still read beside the window.
// Meanwhile no word is marked misspelled for want of the names; the writer's rename and typing
// and an agent's edit made meanwhile are all in what the Inspector lists and what the editor
// knows once they are in.
TEST_F(InspectorMentionsTest, EditsMadeWhileTheOpenedProjectIsReadAreListedAndKnown)
{
    const QString folder = writeLargeProject();
    answerPath(folder);
    trigger(u"file.openFolder"_s);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(window().workspace().folderPath(), folder) << messages().join(u'\n').toStdString();
    const desktop::DocumentEditor& editor = *window().panels().editor;
    EXPECT_TRUE(editor.spellChecker().isCorrect(u"Orla"));

    openEntity(u"Orla"_s);
    answerText(u"Orlenne"_s);
    trigger(u"codex.renameEntity"_s);
    openDocument(u"Scene 5"_s);
    typeIntoEditor(u" Orlenne again."_s);
    save();
    const QByteArray reply =
        callServer(u"append_to_document"_s,
                   {{u"title"_s, u"Scene 12"_s}, {u"text"_s, u"Orlenne came back."_s}}, folder);
    ASSERT_FALSE(reply.isEmpty());
    ASSERT_FALSE(reply.contains("\"isError\":true")) << reply.toStdString();
    window().externalChanges().checkExternalChanges();
    ASSERT_TRUE(settleOpening());

    ASSERT_TRUE(waitForMentions());
    openEntity(u"Orlenne"_s);
    EXPECT_EQ(mentionedIn(), (QStringList{u"Scene 5"_s, u"Scene 12"_s}));
    EXPECT_TRUE(editor.spellChecker().isCorrect(u"Orlenne"));
    EXPECT_FALSE(editor.spellChecker().isCorrect(u"Qwzzkt")) << "spelling marks words again";

    // The name is offered while it is typed, under its new name only.
    openDocument(u"Scene 5"_s);
    typeIntoEditor(u" Orl"_s);
    QCompleter* completer = editor.completer();
    ASSERT_TRUE(completer->popup()->isVisible());
    QStringList offered;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        offered.append(completer->completionModel()->index(row, 0).data().toString());
    EXPECT_EQ(offered, QStringList{u"Orlenne"_s});
    QTest::keyClick(completer->popup(), Qt::Key_Escape);

    // A name the codex no longer has is spelled as any other word.
    openEntity(u"Orlenne"_s);
    answerText(u"Orlennia"_s);
    trigger(u"codex.renameEntity"_s);
    ASSERT_TRUE(waitForMentions());
    EXPECT_TRUE(editor.spellChecker().isCorrect(u"Orlennia"));
    EXPECT_FALSE(editor.spellChecker().isCorrect(u"Orlenne"));
}

} // namespace
} // namespace ks::test
