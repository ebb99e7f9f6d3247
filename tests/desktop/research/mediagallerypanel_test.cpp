/*
 * Drives a media gallery panel that has no saved project behind it and checks when its import
 * button stays silent and when it warns. The fixture swaps the panel's file picker, message box,
 * text prompt and menu for lambdas, which answer from fixture members and log to string lists. A
 * test therefore sets an answer, clicks, and reads the log, with no dialog blocking the run.
 */
#include "desktop/research/mediagallerypanel.h"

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
        // The lambdas capture the fixture, so `chosen` is read when the hook runs and a test can
        // change it after SetUp.
        hooks.openFile = [this](QWidget*, const QString&) { return chosen; };
        hooks.warn = [this](QWidget*, const QString& title, const QString& text) {
            messages << title + ": " + text;
        };
        hooks.askText = [this](QWidget*, const QString&, const QString&, const QString&) {
            return typed;
        };
        hooks.runMenu = [this](QMenu& menu, const QPoint&) {
            // Only the entry texts are recorded; no action is triggered.
            for (QAction* action : menu.actions())
                menuEntries << action->text();
        };
        panel.setHooks(hooks);
    }

    core::Media* addMedia(app::Workspace& workspace, core::MediaKind kind, const QString& caption,
                          const QString& asset = {})
    {
        auto media = std::make_unique<core::Media>(core::ContentId::generate(), kind, caption);
        media->setAssetPath(asset);
        // Ownership moves to the project, so the returned pointer is borrowed from it.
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
        // Sorting makes a comparison independent of the model's row order.
        result.sort();
        return result;
    }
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
    // With a path ready, a click that reached the file picker would have something to import, so
    // silence means the panel stopped earlier.
    chosen = "/nonexistent";
    panel.findChild<QToolButton*>()->click();
    EXPECT_TRUE(messages.isEmpty());

    app::Workspace unsaved;
    panel.setSession(&unsaved);
    panel.findChild<QToolButton*>()->click();
    // Comparing the whole list also shows that the two clicks together gave exactly one warning.
    EXPECT_EQ(messages, QStringList{"Import Media: Save the project first so media can be "
                                    "stored in its assets folder."});
}

// Filtering, importing, renaming, removing and the import button are driven in the window
// (tests/desktop/mainwindow/boardpanels_test.cpp); a panel without a project is only here.

} // namespace
} // namespace ks::desktop
