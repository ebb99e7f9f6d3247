#include "desktop/boards/corkboardpanel.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/boards/cardpainter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

class CorkboardPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        core::registerIdMetaTypes();
        chapter = addDocument("Chapter", {}, 0);
        sceneB = addDocument("Scene B", chapter, 1);
        sceneA = addDocument("Scene A", chapter, 0);
        loner = addDocument("Loner", {}, 1);
        panel.setSession(&workspace);
    }

    core::ContentId addDocument(const QString& title, core::ContentId parent, int sortIndex)
    {
        auto doc = std::make_unique<core::Document>(core::ContentId::generate(),
                                                    core::DocumentKind::Prose, title);
        doc->setParentId(parent);
        doc->setSortIndex(sortIndex);
        const core::ContentId id = doc->id();
        workspace.project()->addObject(std::move(doc));
        return id;
    }

    // Cards currently in the layout, in order.
    std::vector<QWidget*> cards()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<QWidget*> result;
        for (QWidget* widget : panel.findChildren<QWidget*>())
            if (widget->size() == QSize(200, 150) && widget->minimumSize() == QSize(200, 150))
                result.push_back(widget);
        return result;
    }

    std::vector<core::ContentId> activatedIds()
    {
        std::vector<core::ContentId> ids;
        QSignalSpy spy(&panel, &CorkboardPanel::documentActivated);
        for (QWidget* card : cards()) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(card, &release);
        }
        for (const auto& args : spy)
            ids.push_back(args.at(0).value<core::ContentId>());
        return ids;
    }

    app::Workspace workspace;
    CorkboardPanel panel;
    core::ContentId chapter, sceneA, sceneB, loner;
};

TEST_F(CorkboardPanelTest, ShowsTheRightDocuments)
{
    using Ids = std::vector<core::ContentId>;
    EXPECT_EQ(activatedIds(), (Ids{chapter, loner}));
    panel.setDocument(chapter);
    EXPECT_EQ(activatedIds(), (Ids{sceneA, sceneB}));
    const std::vector<QWidget*> before = cards();
    panel.setDocument(sceneB);
    EXPECT_EQ(cards(), before); // same board: no rebuild
    panel.setDocument(loner);
    EXPECT_EQ(activatedIds(), (Ids{chapter, loner}));

    CorkboardPanel lonely;
    lonely.setDocument(chapter);
    EXPECT_TRUE(lonely.findChildren<QWidget*>().size() < 10);
}

TEST_F(CorkboardPanelTest, RightClickAsksMiddleClickIgnored)
{
    panel.setDocument(chapter);
    QSignalSpy menu(&panel, &CorkboardPanel::contextMenuRequested);
    QSignalSpy activated(&panel, &CorkboardPanel::documentActivated);
    QWidget* card = cards().at(0);
    QMouseEvent middle(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                       Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(card, &middle);
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(305, 405));
    QApplication::sendEvent(card, &context);
    EXPECT_EQ(activated.count(), 0);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).value<core::ContentId>(), sceneA);
    EXPECT_EQ(menu.at(0).at(1).toPoint(), QPoint(305, 405));
}

TEST_F(CorkboardPanelTest, CardsPaintWithAndWithoutStatus)
{
    workspace.project()->findAs<core::Document>(sceneA)->setStatus(
        QStringLiteral("A very long status text that cannot fit on one card line at all"));
    workspace.project()->findAs<core::Document>(sceneB)->setSynopsis(QStringLiteral("Syn"));
    panel.setDocument(chapter);
    const std::vector<QWidget*> shown = cards();
    ASSERT_EQ(shown.size(), 2u);

    // Compared with the bare frame: the text area holds the title (and synopsis), and the
    // status strip at the bottom holds the status only on the card that has one.
    const auto render = [](QWidget* card) {
        QImage image(card->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        card->render(&image);
        return image;
    };
    QImage frame(shown[0]->size(), QImage::Format_ARGB32);
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        paintCardFrame(&painter, frame.rect(), shown[0]->palette(), false);
    }
    const QRect content = cardContentRect(frame.rect());
    const QRect strip(content.left(), content.bottom() - 15, content.width(), 16);
    const QRect text(content.left(), content.top(), content.width(), content.height() - 16);
    const auto differing = [&frame](const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) != frame.pixel(x, y);
        return count;
    };
    const QImage withStatus = render(shown[0]);
    const QImage withSynopsis = render(shown[1]);
    EXPECT_GT(differing(withStatus, text), 50) << "the title";
    EXPECT_GT(differing(withStatus, strip), 50) << "the status";
    EXPECT_GT(differing(withSynopsis, text), differing(withStatus, text) / 2)
        << "title and synopsis";
    EXPECT_EQ(differing(withSynopsis, strip), 0) << "no status, no strip";
}

} // namespace
} // namespace ks::desktop
