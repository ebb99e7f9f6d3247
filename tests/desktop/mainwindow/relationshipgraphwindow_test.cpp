// "Save Image…" of the Relationships dock in the real window, chosen from its right-click menu:
// a name whose suffix is no picture format still writes a PNG, a picture that cannot be
// written says so, and a graph too large for a picture of its full size is saved smaller,
// with a word about it. The picture is painted and written while the window goes on: the
// status bar says it is being saved, then that it was.

#include "windowscenario.h"

#include "core/entity.h"
#include "core/objectcommands.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "core/undostack.h"
#include "app/storage/workspace.h"
#include "desktop/boards/relationshipgraphpanel.h"
#include "desktop/mainwindow/panels.h"

#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QImageReader>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::desktop::RelationshipGraphPanel;

class RelationshipGraphWindowTest : public ks::test::WindowScenario
{
protected:
    RelationshipGraphPanel& panel() const { return *window().panels().relationships; }

    // Saves the dock's picture through its menu, the file dialog answering with the name, and
    // waits for the writing to end. The status bar's messages meanwhile are kept in status_,
    // each with the number of turns the window's event loop had made when it came.
    void saveFromMenu(const QString& typed)
    {
        auto hooks = ks::desktop::RelationshipGraphHooks::interactive();
        hooks.saveFile = [typed](QWidget*, const QString&, const QString&) { return typed; };
        hooks.warn = [this](QWidget*, const QString& title, const QString& text) {
            said_.append(u"warning "_s + title + u": "_s + text);
        };
        hooks.inform = [this](QWidget*, const QString& title, const QString& text) {
            said_.append(u"information "_s + title + u": "_s + text);
        };
        panel().setHooks(hooks);
        raiseDock(u"Relationships"_s);
        auto* view = panel().findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        status_.clear();
        int turns = 0;
        QTimer turning;
        turning.setInterval(0);
        QObject::connect(&turning, &QTimer::timeout, [&turns] { ++turns; });
        turning.start();
        const QMetaObject::Connection noted =
            QObject::connect(window().statusBar(), &QStatusBar::messageChanged,
                             [this, &turns](const QString& text) {
                                 if (!text.isEmpty())
                                     status_.push_back({text, turns});
                             });
        ks::test::chooseInNextMenu(u"Save Image…"_s);
        // The circle's middle, where no node stands.
        rightClick(view->viewport(), view->mapFromScene(QPointF(0, 0)));
        const auto ended = [this] {
            return !said_.isEmpty()
                   || (!status_.empty() && status_.back().text.startsWith(u"Saved "_s));
        };
        for (int waited = 0; waited < 120000 && !ended(); waited += 20)
            settle(20);
        settle(50);
        QObject::disconnect(noted);
    }

    // Entities enough to make as many nodes, in the first category of the sample.
    void growTo(int entities)
    {
        const auto shown = ks::core::objectsOf<ks::core::Entity>(project());
        ASSERT_FALSE(shown.empty());
        const ks::core::ContentId category = shown.front()->categoryId();
        for (int i = int(shown.size()); i < entities; ++i)
            window().workspace().undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
                &project(), std::make_unique<ks::core::Entity>(ks::core::ContentId::generate(),
                                                               category,
                                                               u"Townsfolk %1"_s.arg(i + 1))));
        settle();
    }

    QStringList said_;
    struct Status
    {
        QString text;
        int turns;
    };
    std::vector<Status> status_;
};

TEST_F(RelationshipGraphWindowTest, ThePictureIsWrittenUnderTheNameTypedAndALargeGraphSmaller)
{
    const QDir out(folder().filePath(u"pictures"_s));
    ASSERT_TRUE(QDir().mkpath(out.path()));
    const struct
    {
        const char* name;
        int entities; // 0: the sample's own
        QString typed;
        QString written; // empty: nothing can be written there
        bool smaller;
    } rows[] = {
        {"a name with a dot and no picture's suffix", 0, u"kingdom.v2"_s, u"kingdom.v2.png"_s,
         false},
        {"a name with a picture's suffix", 0, u"kingdom.png"_s, u"kingdom.png"_s, false},
        {"a folder that is not there", 0, u"gone/kingdom.png"_s, QString(), false},
        {"a hundred and one entities", 101, u"realm"_s, u"realm.png"_s, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        said_.clear();
        if (row.entities > 0)
            growTo(row.entities);
        saveFromMenu(out.filePath(row.typed));
        const QString target =
            QDir::toNativeSeparators(out.filePath(row.written.isEmpty() ? row.typed : row.written));
        ASSERT_FALSE(status_.empty());
        EXPECT_EQ(status_.front().text, u"Saving the graph image to %1…"_s.arg(target));
        if (row.written.isEmpty()) {
            EXPECT_EQ(status_.size(), 1u) << status_.back().text.toStdString();
            EXPECT_FALSE(QFile::exists(out.filePath(row.typed)));
            ASSERT_EQ(said_.size(), 1);
            EXPECT_TRUE(said_.front().startsWith(u"warning Save Graph Image: Could not write"_s))
                << said_.front().toStdString();
            continue;
        }
        ASSERT_EQ(status_.size(), 2u);
        EXPECT_EQ(status_.back().text, u"Saved the graph image to %1."_s.arg(target));
        // Seconds of painting and writing for a large graph: the window went on meanwhile.
        if (row.smaller) {
            EXPECT_GT(status_.back().turns, status_.front().turns);
        }
        QImageReader reader(out.filePath(row.written));
        EXPECT_EQ(reader.format(), "png");
        const QSize size = reader.size();
        ASSERT_TRUE(size.isValid()) << "nothing written under " << row.written.toStdString();
        EXPECT_LE(size.width(), ks::desktop::largestGraphImageSide);
        EXPECT_LE(size.height(), ks::desktop::largestGraphImageSide);
        EXPECT_LE(qint64(size.width()) * size.height(), ks::desktop::largestGraphImagePixels);
        if (row.smaller) {
            ASSERT_EQ(said_.size(), 1);
            EXPECT_EQ(said_.front(),
                      u"information Save Graph Image: The graph is too large for a picture at "
                      "full size; it was saved smaller, at %1 × %2 pixels."_s.arg(size.width())
                          .arg(size.height()));
        } else {
            EXPECT_TRUE(said_.isEmpty()) << said_.join(u'\n').toStdString();
        }
    }
}

} // namespace
