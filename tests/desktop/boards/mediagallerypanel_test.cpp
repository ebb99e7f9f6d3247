/*
 * Drives a media gallery panel through its own widgets and checks the outcome in the list's model,
 * the project and the undo stack. The file picker, warning box, text prompt and menu are replaced
 * by hooks that take their answers from fixture members or log what they were given. A test
 * therefore sets chosen or typed before the click or signal that makes the panel ask. Media put
 * straight into the project is in place before setSession, which fills the list.
 */
#include "desktop/boards/mediagallerypanel.h"

#include "app/storage/workspace.h"
#include "core/media.h"
#include "core/project.h"
#include "support/tempproject.h"
#include "support/iconbuttons.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace ks::desktop {
namespace {

class MediaGalleryPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MediaGalleryHooks hooks;
        hooks.openFile = [this](QWidget*, const QString&) { return chosen; };
        hooks.warn = [this](QWidget*, const QString& title, const QString& text) {
            messages << title + ": " + text;
        };
        hooks.askText = [this](QWidget*, const QString&, const QString&, const QString&) {
            return typed;
        };
        // Logs the entries and triggers none of them, so opening a menu here can't change the
        // gallery.
        hooks.runMenu = [this](QMenu& menu, const QPoint&) {
            for (QAction* action : menu.actions())
                menuEntries << action->text();
        };
        panel.setHooks(hooks);
    }

    // Adds to the project directly, so no command lands on the undo stack. The project owns the
    // object and the returned pointer is borrowed from it.
    core::Media* addMedia(app::Workspace& workspace, core::MediaKind kind, const QString& caption,
                          const QString& asset = {})
    {
        auto media = std::make_unique<core::Media>(core::ContentId::generate(), kind, caption);
        media->setAssetPath(asset);
        return static_cast<core::Media*>(workspace.project()->addObject(std::move(media)));
    }

    QListView* list() { return panel.view(); }
    QString textAt(int row) { return list()->model()->index(row, 0).data().toString(); }
    void setCurrentRow(int row) { list()->setCurrentIndex(list()->model()->index(row, 0)); }
    int page() { return panel.findChild<QStackedWidget*>()->currentIndex(); }
    QStringList captions()
    {
        QStringList result;
        for (int i = 0; i < list()->model()->rowCount(); ++i)
            result << textAt(i);
        // Sorted so that tests compare which captions are shown without fixing the order of the
        // rows.
        result.sort();
        return result;
    }
    // Looks the shortcut up by key, because F2 and Delete both hang below the list and a plain
    // findChild couldn't tell them apart.
    QShortcut* shortcut(const QKeySequence& key)
    {
        for (QShortcut* s : list()->findChildren<QShortcut*>())
            if (s->key() == key)
                return s;
        return nullptr;
    }

    MediaGalleryPanel panel;
    QString chosen;
    std::optional<QString> typed;
    QStringList messages, menuEntries;
};

TEST_F(MediaGalleryPanelTest, WithoutWorkspaceOrUnsavedImportDoesNothing)
{
    panel.setSession(nullptr);
    EXPECT_EQ(page(), 1);
    // The picker has an answer ready, so the silence after the click comes from the absent session
    // and not from a cancelled picker.
    chosen = "/nonexistent";
    panel.findChild<QToolButton*>()->click();
    EXPECT_TRUE(messages.isEmpty());

    app::Workspace unsaved;
    panel.setSession(&unsaved);
    panel.findChild<QToolButton*>()->click();
    EXPECT_EQ(messages, QStringList{"Import Media: Save the project first so media can be "
                                    "stored in its assets folder."});
}

TEST_F(MediaGalleryPanelTest, FiltersAndSearch)
{
    test::TempDir dir;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // QImage::save doesn't create folders, so assets has to exist first.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("assets")));
    ASSERT_TRUE(image.save(dir.filePath("assets/city.png")));
    app::Workspace workspace(std::make_unique<core::Project>(), dir.path());
    addMedia(workspace, core::MediaKind::Image, "City Map", "assets/city.png");
    addMedia(workspace, core::MediaKind::Image, "Portrait", "assets/missing.png");
    // Matches the later search text but has another kind, so the kind filter alone must hold it
    // back.
    addMedia(workspace, core::MediaKind::Audio, "Theme map");
    panel.setSession(&workspace);
    EXPECT_EQ(captions(), (QStringList{"City Map", "Portrait", "Theme map"}));
    auto* kind = panel.findChild<QComboBox*>();
    kind->setCurrentIndex(2);
    EXPECT_EQ(captions(), QStringList{"Theme map"});
    kind->setCurrentIndex(1);
    // The search trims its text and ignores case, so " MAP " finds "City Map". The image filter
    // stays in force and keeps "Theme map" out.
    panel.findChild<QLineEdit*>()->setText(" MAP ");
    EXPECT_EQ(captions(), QStringList{"City Map"});
    panel.findChild<QLineEdit*>()->setText("nothing");
    EXPECT_TRUE(captions().isEmpty());
    // A filter that matches nothing leaves page 0 up; page 1 is what shows without a session or
    // without media in the project.
    EXPECT_EQ(page(), 0);
}

TEST_F(MediaGalleryPanelTest, ImportRenameRemove)
{
    test::TempDir project;
    test::TempDir outside;
    outside.write("map.png", "png bytes");
    // Occupies the name the import would take, so the new file has to become map-1.png while the
    // caption stays "map".
    project.write("assets/map.png", "taken");
    app::Workspace workspace(std::make_unique<core::Project>(), project.path());
    panel.setSession(&workspace);
    EXPECT_EQ(page(), 1);
    chosen = outside.filePath("map.png");
    panel.findChild<QToolButton*>()->click();
    ASSERT_EQ(list()->model()->rowCount(), 1);
    EXPECT_EQ(textAt(0), "map");
    EXPECT_EQ(list()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), "assets/map-1.png");
    const core::ContentId id = workspace.project()->ids().at(0);
    // The source file holds plain text, not PNG data, so the kind can't have come from decoding
    // it.
    EXPECT_EQ(workspace.project()->findAs<core::Media>(id)->mediaKind(), core::MediaKind::Image);

    setCurrentRow(0);
    typed = QStringLiteral("map");
    Q_EMIT shortcut(QKeySequence(Qt::Key_F2))->activated();
    // The import and a rename to the caption the item already has make one undo step between them.
    EXPECT_EQ(workspace.undoStack().count(), 1);
    // This is an optional holding an empty string, not an empty optional: the prompt counts as
    // answered, so the caption is cleared and the count goes from 1 to 2.
    typed = QString();
    setCurrentRow(0);
    Q_EMIT shortcut(QKeySequence(Qt::Key_F2))->activated();
    EXPECT_EQ(workspace.undoStack().count(), 2);
    EXPECT_EQ(workspace.project()->findAs<core::Media>(id)->caption(), QString());

    // An invalid index leaves no current row, so Delete has nothing to act on and the count stays
    // at 2.
    list()->setCurrentIndex({});
    Q_EMIT shortcut(QKeySequence::Delete)->activated();
    EXPECT_EQ(workspace.undoStack().count(), 2);
    setCurrentRow(0);
    Q_EMIT shortcut(QKeySequence::Delete)->activated();
    EXPECT_FALSE(workspace.project()->contains(id));
    workspace.undoStack().undo();
    EXPECT_TRUE(workspace.project()->contains(id));

    // The undo went straight to the stack, so the list is rebuilt before its layout is used. With
    // one item in a 300 by 300 view, the point (290, 290) lies on empty ground.
    panel.refresh();
    list()->resize(300, 300);
    Q_EMIT list()->customContextMenuRequested(QPoint(290, 290));
    EXPECT_TRUE(menuEntries.isEmpty());
}

TEST_F(MediaGalleryPanelTest, ImportButtonShowsItsGlyph)
{
    test::expectIconButtons(
        panel, {{ui::Import, "Import… — import images, audio, and video into the gallery"}});
}

} // namespace
} // namespace ks::desktop
