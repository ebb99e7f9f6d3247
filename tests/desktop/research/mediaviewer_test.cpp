/*
 * Shows media items in a viewer and checks which page, message and buttons result, then checks
 * that gestures in its annotation view become undoable commands on the media object. The fixture
 * writes small assets into a temporary project folder, adds media objects that point at them, and
 * hands their ids to the viewer. Gestures are simulated by emitting the annotation view's signals
 * directly, and the outcome is read from the media object, the undo stack and the graphics scene.
 * The stacked page is 0 for a picture, 1 for the player and 2 for a message.
 */
#include "desktop/research/mediaviewer.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "desktop/research/annotationview.h"
#include "support/tempproject.h"

#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace ks::desktop {
namespace {

// Widgets are looked up by type, text or property, because the viewer's children are reached only
// through Qt's object tree. Texts such as "Open Externally" and "Colour" therefore have to match
// the viewer's exactly.
class MediaViewerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A real PNG is needed because the gesture test expects the picture page, and a file that
        // does not decode leads to the message page.
        QImage image(100, 80, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QDir().mkpath(dir.filePath("assets"));
        image.save(dir.filePath("assets/photo.png"));
        dir.write("assets/report.pdf", "%PDF");
        MediaViewerHooks hooks;
        hooks.askText = [this](QWidget*, const QString&, const QString&) { return typed; };
        hooks.chooseColour = [this](QWidget*, const QColor&, const QString&) { return picked; };
        hooks.openUrl = [this](const QUrl& url) { opened << url.toLocalFile(); };
        viewer.setHooks(hooks);
        viewer.setSession(&workspace);
    }

    core::Media* addMedia(core::MediaKind kind, const QString& asset)
    {
        auto media = std::make_unique<core::Media>(core::ContentId::generate(), kind, "m");
        media->setAssetPath(asset);
        return static_cast<core::Media*>(workspace.project()->addObject(std::move(media)));
    }
    static QLabel* messageLabel(MediaViewer& v)
    {
        // The message label is recognised as the first label with word wrap on, so another
        // wrapping label created before it would be found instead.
        for (QLabel* label : v.findChildren<QLabel*>())
            if (label->wordWrap())
                return label;
        return nullptr;
    }
    static QPushButton* pushButton(MediaViewer& v, const QString& text)
    {
        for (QPushButton* b : v.findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    QString message() { return messageLabel(viewer)->text(); }
    QPushButton* openButton() { return pushButton(viewer, "Open Externally"); }
    int page() { return viewer.findChild<QStackedWidget*>()->currentIndex(); }
    AnnotationView* view() { return viewer.findChild<AnnotationView*>(); }
    QToolButton* button(const QString& text)
    {
        for (QToolButton* b : viewer.findChildren<QToolButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    int drawnAnnotations()
    {
        int count = 0;
        // Annotation items carry a value under data key 0, while an item without one returns an
        // invalid QVariant. Adding the bool counts just the annotations and leaves out the picture
        // itself.
        for (QGraphicsItem* item : view()->scene()->items())
            count += item->data(0).isValid();
        return count;
    }

    // The order of these members matters: the workspace is built from the folder's path, and
    // reverse destruction takes the viewer down before the workspace it points to.
    test::TempDir dir;
    app::Workspace workspace{std::make_unique<core::Project>(), dir.path()};
    MediaViewer viewer;
    std::optional<QString> typed;
    QColor picked;
    QStringList opened;
};

TEST_F(MediaViewerTest, MessagesForNothingMissingAndUnpreviewable)
{
    // A separate viewer with neither hooks nor session shows the state before anything is
    // selected.
    MediaViewer fresh;
    EXPECT_EQ(messageLabel(fresh)->text(), "Select a media item to preview it.");
    EXPECT_FALSE(pushButton(fresh, "Open Externally")->isEnabled());
    EXPECT_EQ(fresh.findChild<QStackedWidget*>()->currentIndex(), 2);

    // No asset of this name was written, so the object exists in the project but its file does
    // not.
    viewer.showMedia(addMedia(core::MediaKind::Image, "assets/gone.png")->id());
    EXPECT_EQ(message(), "The media file could not be found.");
    EXPECT_FALSE(openButton()->isEnabled());

    // A picture that does not decode is said, with the reason, rather than left blank.
    dir.write("assets/broken.png", "this is no picture");
    viewer.showMedia(addMedia(core::MediaKind::Image, "assets/broken.png")->id());
    EXPECT_EQ(page(), 2);
    EXPECT_TRUE(message().startsWith("The picture “assets/broken.png” could not be shown: "))
        << message().toStdString();
    // The file is there even though it does not decode, so opening it elsewhere stays possible,
    // unlike the missing file above.
    EXPECT_TRUE(openButton()->isEnabled());

    viewer.showMedia(addMedia(core::MediaKind::Pdf, "assets/report.pdf")->id());
    EXPECT_EQ(message(), "No in-app preview for this file.\nreport.pdf");
    ASSERT_TRUE(openButton()->isEnabled());
    openButton()->click();
    // The media object holds a path relative to the project; the URL handed out has it joined to
    // the project folder.
    EXPECT_EQ(opened, QStringList{QDir(dir.path()).filePath("assets/report.pdf")});
}

TEST_F(MediaViewerTest, AudioAndVideoOpenInThePlayer)
{
    dir.write("assets/song.ogg", "not really audio");
    // The time label is found by its initial text and kept by pointer, since showing a media item
    // changes that text and a later search for "0:00" would miss it.
    auto* label = [&]() -> QLabel* {
        for (QLabel* l : viewer.findChildren<QLabel*>())
            if (l->text() == "0:00")
                return l;
        return nullptr;
    }();
    ASSERT_NE(label, nullptr);

    viewer.showMedia(addMedia(core::MediaKind::Audio, "assets/song.ogg")->id());
    EXPECT_EQ(page(), 1);
    // The bytes are not real audio, so no length is known and both position and duration read
    // 0:00.
    EXPECT_EQ(label->text(), "0:00 / 0:00");
    EXPECT_EQ(pushButton(viewer, "Play")->isEnabled(), true);

    // A path that climbs out of the project is not followed, even to a file that exists.
    test::TempDir outside;
    outside.write("clip.mp4", "x");
    const QString climbing = QDir(dir.path()).relativeFilePath(outside.filePath("clip.mp4"));
    // Guards the premise: between two drives Qt returns an absolute path instead of a climbing
    // one, and the case below would then test something else.
    ASSERT_TRUE(climbing.startsWith(".."));
    viewer.showMedia(addMedia(core::MediaKind::Video, climbing)->id());
    EXPECT_EQ(message(), QString("The media file “%1” lies outside the project folder, so it is "
                                 "not shown.")
                             .arg(climbing));
    EXPECT_FALSE(openButton()->isEnabled());
    // A default id stands for no selection and brings back the prompt, replacing the refusal
    // message.
    viewer.showMedia({});
    EXPECT_EQ(message(), "Select a media item to preview it.");
}

TEST(MediaViewerTime, MinutesAndSecondsWithoutHours)
{
    EXPECT_EQ(MediaViewer::timeText(0, 0), "0:00 / 0:00");
    // Times are in milliseconds: 65,000 is 65 seconds, or 1:05, and 200,000 is 200 seconds, or
    // 3:20.
    EXPECT_EQ(MediaViewer::timeText(65'000, 200'000), "1:05 / 3:20");
    // Both values give 3,725 whole seconds, which is 62 minutes and 5 seconds. The extra 999 ms
    // are cut off rather than rounded up, and minutes run past 59 without turning into hours.
    EXPECT_EQ(MediaViewer::timeText(3'725'999, 3'725'000), "62:05 / 62:05");
}

TEST_F(MediaViewerTest, GesturesBecomeCommands)
{
    core::Media* media = addMedia(core::MediaKind::Image, "assets/photo.png");
    viewer.showMedia(media->id());
    EXPECT_EQ(page(), 0);

    // The colour has to be set before the click, because the hook returns it during the click;
    // shapes drawn afterwards take it, here as "#0000ff".
    picked = QColor(0, 0, 255);
    button("Colour")->click();
    Q_EMIT view()->shapeDrawn(core::AnnotationType::Rectangle, 1, 2, 30, 40);
    ASSERT_EQ(media->annotations().size(), 1u);
    EXPECT_EQ(media->annotations()[0].color, "#0000ff");
    EXPECT_EQ(workspace.undoStack().undoText(), "Add annotation");
    // The scene already shows the new shape without a call to refresh().
    EXPECT_EQ(drawnAnnotations(), 1);

    typed = QStringLiteral("Look");
    Q_EMIT view()->textRequested(12, 13);
    ASSERT_EQ(media->annotations().size(), 2u);
    // A text note has only an anchor point, so its second corner stays at 0, 0.
    EXPECT_EQ(media->annotations()[1].x2, 0);
    EXPECT_EQ(media->annotations()[1].y2, 0);
    // This is an answered prompt with empty text, not an empty optional; it must add no
    // annotation.
    typed = QString();
    Q_EMIT view()->textRequested(12, 13);
    EXPECT_EQ(media->annotations().size(), 2u);

    Q_EMIT view()->shapeDrawn(core::AnnotationType::Ellipse, 1, 2, 3, 4);
    const int before = workspace.undoStack().count();
    // Indices go from highest to lowest, so removing one does not shift those still to be removed.
    // Each becomes its own command, which is why the stack grows by three.
    Q_EMIT view()->annotationsDeleted({2, 1, 0});
    EXPECT_EQ(workspace.undoStack().count(), before + 3);
    EXPECT_EQ(workspace.undoStack().undoText(), "Remove annotation");
    EXPECT_TRUE(media->annotations().empty());
    EXPECT_EQ(drawnAnnotations(), 0);

    // One undo restores just the annotation removed last. It is made on the stack directly, so the
    // test refreshes the viewer before counting what is drawn.
    workspace.undoStack().undo();
    viewer.refresh();
    EXPECT_EQ(drawnAnnotations(), 1);

    // The undo left "Remove annotation" as the text on top, so "Crop image" shows that the reset
    // pushed a command, although no crop had been set.
    button("Reset Crop")->click();
    EXPECT_EQ(workspace.undoStack().undoText(), "Crop image");
    view()->setTool(AnnotationView::CropTool);
    Q_EMIT view()->cropDrawn(5, 5, 50, 50);
    ASSERT_TRUE(media->crop().has_value());
    EXPECT_EQ(media->crop()->x2, 50);
    // Drawing a crop ends the crop tool, so the next drag does not crop again by accident.
    EXPECT_EQ(view()->tool(), AnnotationView::SelectTool);
}

} // namespace
} // namespace ks::desktop
