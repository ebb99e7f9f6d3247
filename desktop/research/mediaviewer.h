#pragma once
// Previews one media object. An image is shown in an annotation view whose gestures become
// commands on the media (one per annotation drawn or deleted, per crop); any other file gets
// a message and a button that opens it in the system's default application. Audio and video
// play in a small player.

#include "core/id.h"
#include "core/media.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;
class QStackedWidget;
class QUrl;
class QVBoxLayout;
class QVideoWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class AnnotationView;

// The modal steps and outside calls of the viewer, replaceable by an embedding window or a
// test.
struct MediaViewerHooks
{
    std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                         const QString& label)>
        askText;
    // An invalid colour when cancelled.
    std::function<QColor(QWidget* parent, const QColor& initial, const QString& title)>
        chooseColour;
    std::function<void(const QUrl& url)> openUrl;

    static MediaViewerHooks interactive();
};

class MediaViewer : public QWidget
{
    Q_OBJECT

public:
    explicit MediaViewer(QWidget* parent = nullptr);
    ~MediaViewer() override;

    // The workspace is not owned; shows nothing until showMedia.
    void setSession(app::Workspace* workspace);
    void showMedia(core::ContentId id);
    // Redraws the annotations and the crop of the shown media from the model.
    void refresh();
    void setHooks(MediaViewerHooks hooks);

    // The player's time label for a position and a duration in milliseconds: "m:ss / m:ss",
    // minutes without an hours field.
    static QString timeText(qint64 positionMs, qint64 durationMs);

Q_SIGNALS:
    // A result for the status bar: an annotation that was not added because its media was
    // deleted while the question was open.
    void statusMessage(const QString& text);

private:
    core::Media* currentMedia() const;
    void showMessage(const QString& text, bool canOpen);
    void addShapeAnnotation(core::AnnotationType type, double x1, double y1, double x2,
                            double y2);
    void addTextAnnotation(double x, double y);
    void applyCrop(double x1, double y1, double x2, double y2);
    void resetCrop();
    void removeAnnotations(const std::vector<std::size_t>& indices);
    void chooseColour();
    void openExternally();
    // The player starts the multimedia back end, which is slow and on some machines without
    // audio fragile, so it is made when the first audio or video file is shown.
    void ensurePlayer();
    void togglePlayback();
    void updateTimeLabel();

    app::Workspace* workspace_ = nullptr;
    core::ContentId currentId_;
    QString currentFilePath_;
    QColor annotationColour_{255, 51, 51};
    QStackedWidget* pages_;
    AnnotationView* annotationView_;
    QLabel* messageLabel_;
    QPushButton* openButton_;
    QVBoxLayout* playerLayout_;
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* audioOutput_ = nullptr;
    QVideoWidget* videoWidget_ = nullptr;
    QPushButton* playButton_;
    QSlider* positionSlider_;
    QLabel* timeLabel_;
    MediaViewerHooks hooks_ = MediaViewerHooks::interactive();
};

} // namespace ks::desktop
