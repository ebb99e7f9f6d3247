/*
 * Drives the pinned items panel through its list widget and checks what the list shows and which
 * signals the panel sends. The fixture owns a workspace and a shown panel; a test adds documents
 * to the workspace's project, pins them, and only then hands the workspace to the panel. Item
 * signals are emitted by hand, and spies catch the ids the panel passes on. The context menu is
 * read by a helper that opens it, notes its entries, can trigger one, and closes it.
 */
#include "desktop/frame/pinnedpanel.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

class PinnedPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Done before any spy exists, because the tests read ids back from the QVariant arguments
        // that QSignalSpy stores.
        core::registerIdMetaTypes();
        list = panel.findChild<QListWidget*>();
        panel.resize(300, 400);
        // Shown at a fixed size so that the list has a real layout: the menu tests take their
        // points from item rectangles and the viewport height.
        panel.show();
    }

    core::ContentId addDocument(const QString& title)
    {
        const core::ContentId id = core::ContentId::generate();
        workspace.project()->addObject(
            std::make_unique<core::Document>(id, core::DocumentKind::Prose, title));
        return id;
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // The texts of the context menu opened at a point of the list, closing it again.
    QStringList menuAt(const QPoint& point, const QString& choose = {})
    {
        QStringList texts;
        // A local timer, stopped on return, so that it never fires after this frame is gone
        // when no menu was shown.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                texts << action->text();
            for (QAction* action : menu->actions())
                if (action->text() == choose)
                    action->trigger();
            menu->close();
        });
        // Started before the signal is emitted, since the emit returns only when the panel's slot
        // does. The zero timer fires inside the event loop that the open menu runs, so the texts
        // are gathered while the menu is still up.
        closer.start(0);
        Q_EMIT list->customContextMenuRequested(point);
        closer.stop();
        return texts;
    }

    // Declared before the panel and so destroyed after it, as the panel is given a plain pointer
    // to it.
    app::Workspace workspace;
    PinnedPanel panel;
    QListWidget* list = nullptr;
};

TEST_F(PinnedPanelTest, EmptyWithoutWorkspacePlaceholderWithoutPins)
{
    EXPECT_EQ(list->count(), 0);
    panel.setSession(&workspace);
    ASSERT_EQ(rows(), QStringList({"No pinned items."}));
    EXPECT_EQ(list->item(0)->flags(), Qt::NoItemFlags);

    QSignalSpy chosen(&panel, &PinnedPanel::objectChosen);
    // The placeholder has no item flags, so real input would not reach it; emitting the signals
    // directly tests the panel's own handling.
    Q_EMIT list->itemClicked(list->item(0));
    Q_EMIT list->itemActivated(list->item(0));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(menuAt(list->visualItemRect(list->item(0)).center()).isEmpty());
}

TEST_F(PinnedPanelTest, ListsExistingPinsAndDropsDeletedOnes)
{
    const core::ContentId kept = addDocument("Chapter One");
    const core::ContentId gone = addDocument("Draft");
    workspace.project()->setPinned(kept, true);
    workspace.project()->setPinned(gone, true);
    panel.setSession(&workspace);
    EXPECT_EQ(rows().size(), 2);
    workspace.project()->takeObject(gone);
    panel.refresh();
    EXPECT_EQ(rows(), QStringList({"Chapter One"}));

    QSignalSpy chosen(&panel, &PinnedPanel::objectChosen);
    Q_EMIT list->itemActivated(list->item(0));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<core::ContentId>(), kept);
}

TEST_F(PinnedPanelTest, ContextMenuOpensOrUnpinsTheRowAndNothingBelowRows)
{
    const core::ContentId id = addDocument("Notes");
    workspace.project()->setPinned(id, true);
    panel.setSession(&workspace);
    const QPoint onRow = list->visualItemRect(list->item(0)).center();

    QSignalSpy chosen(&panel, &PinnedPanel::objectChosen);
    QSignalSpy unpin(&panel, &PinnedPanel::unpinRequested);
    EXPECT_EQ(menuAt(onRow, "Unpin"), QStringList({"Open", "Unpin"}));
    ASSERT_EQ(unpin.count(), 1);
    EXPECT_EQ(unpin.at(0).at(0).value<core::ContentId>(), id);
    menuAt(onRow, "Open");
    EXPECT_EQ(chosen.count(), 1);

    // Five pixels above the bottom edge, well below the single row, so no item lies under the
    // point.
    EXPECT_TRUE(menuAt(QPoint(10, list->viewport()->height() - 5)).isEmpty());
}

} // namespace
} // namespace ks::desktop
