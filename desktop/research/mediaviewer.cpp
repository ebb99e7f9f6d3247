/*
 * Turns the id of a media object into one of three pages: an annotatable picture, a player, or a
 * message. The id is the state that everything else hangs on: showMedia stores it, and each edit
 * looks the object up again through currentMedia instead of keeping a pointer. Edits travel in a
 * circle: a gesture in the annotation view emits a signal, a handler pushes a command on the
 * workspace's undo stack, and refresh reads the result back from the model. A session has to be
 * set before showMedia can find anything.
 */
#include "desktop/research/mediaviewer.h"

#include "app/storage/projectfolder.h"
#include "app/storage/workspace.h"
#include "core/project.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/research/annotationview.h"

#include <QAudioOutput>
#include <QButtonGroup>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <algorithm>
#include <climits>
#include <memory>

namespace ks::desktop {

namespace {

// These are positions in the stacked widget, so they must match the order in which the constructor
// adds the pages: picture, player, message.
constexpr int imagePage = 0;
constexpr int playerPage = 1;
constexpr int messagePage = 2;

QString minutesAndSeconds(qint64 ms)
{
    // Fractions of a second are cut off and negative input counts as zero. 65000 ms gives 65 s and
    // so "1:05", 59999 ms gives "0:59", and 3725000 ms gives "62:05".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

MediaViewerHooks MediaViewerHooks::interactive()
{
    MediaViewerHooks hooks;
    hooks.askText = [](QWidget* parent, const QString& title, const QString& label) {
        return askTextLine(parent, title, label);
    };
    hooks.chooseColour = [](QWidget* parent, const QColor& initial, const QString& title) {
        return QColorDialog::getColor(initial, parent, title);
    };
    hooks.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return hooks;
}

MediaViewer::MediaViewer(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    auto* imagePageWidget = new QWidget(pages_);
    auto* imageLayout = new QVBoxLayout(imagePageWidget);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    annotationView_ = new AnnotationView(imagePageWidget);
    auto* toolGroup = new QButtonGroup(this);
    toolGroup->setExclusive(true);
    const QString toolNames[] = {tr("Select"), tr("Rect"),  tr("Ellipse"),
                                 tr("Arrow"),  tr("Text"), tr("Crop")};
    // The loop index is the button's id in the group and also the number given to setTool, so the
    // order of toolNames has to follow the tool numbering of AnnotationView. Index 0, Select,
    // starts out checked.
    for (int tool = 0; tool < 6; ++tool) {
        auto* button = new QToolButton(imagePageWidget);
        button->setText(toolNames[tool]);
        button->setCheckable(true);
        button->setChecked(tool == 0);
        toolGroup->addButton(button, tool);
        tools->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                [this, tool] { annotationView_->setTool(tool); });
    }
    auto* colourButton = new QToolButton(imagePageWidget);
    colourButton->setText(tr("Colour"));
    connect(colourButton, &QToolButton::clicked, this, [this] { chooseColour(); });
    tools->addWidget(colourButton);
    auto* resetCropButton = new QToolButton(imagePageWidget);
    resetCropButton->setText(tr("Reset Crop"));
    resetCropButton->setToolTip(tr("Remove the crop and show the whole image"));
    connect(resetCropButton, &QToolButton::clicked, this, [this] { resetCrop(); });
    tools->addWidget(resetCropButton);
    tools->addStretch(1);
    imageLayout->addLayout(tools);
    imageLayout->addWidget(annotationView_, 1);
    // The view gets the starting colour here and later ones in chooseColour, so that what it draws
    // agrees with the colour stored in new annotations.
    annotationView_->setColor(annotationColour_);
    pages_->addWidget(imagePageWidget);

    auto* playerPageWidget = new QWidget(pages_);
    // The layout is kept as a member because ensurePlayer later inserts the video widget above the
    // controls.
    playerLayout_ = new QVBoxLayout(playerPageWidget);
    playerLayout_->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QHBoxLayout;
    playButton_ = new QPushButton(tr("Play"), playerPageWidget);
    positionSlider_ = new QSlider(Qt::Horizontal, playerPageWidget);
    timeLabel_ = new QLabel(QStringLiteral("0:00"), playerPageWidget);
    controls->addWidget(playButton_);
    controls->addWidget(positionSlider_, 1);
    controls->addWidget(timeLabel_);
    playerLayout_->addLayout(controls);
    pages_->addWidget(playerPageWidget);
    connect(playButton_, &QPushButton::clicked, this, [this] { togglePlayback(); });
    // Only dragging the handle seeks; the player's own progress moves the slider otherwise.
    connect(positionSlider_, &QSlider::sliderMoved, this, [this](int value) {
        if (player_)
            player_->setPosition(value);
    });

    // The coordinates pass through to the commands unchanged, so the model stores them in whatever
    // system the annotation view reports.
    connect(annotationView_, &AnnotationView::shapeDrawn, this,
            [this](core::AnnotationType type, double x1, double y1, double x2, double y2) {
                addShapeAnnotation(type, x1, y1, x2, y2);
            });
    connect(annotationView_, &AnnotationView::textRequested, this,
            [this](double x, double y) { addTextAnnotation(x, y); });
    connect(annotationView_, &AnnotationView::cropDrawn, this,
            [this](double x1, double y1, double x2, double y2) { applyCrop(x1, y1, x2, y2); });
    connect(annotationView_, &AnnotationView::annotationsDeleted, this,
            [this](const std::vector<std::size_t>& indices) { removeAnnotations(indices); });

    auto* messagePageWidget = new QWidget(pages_);
    auto* messageLayout = new QVBoxLayout(messagePageWidget);
    messageLayout->addStretch(1);
    messageLabel_ = new QLabel(messagePageWidget);
    // File names and paths appear in these messages. Plain text keeps a name such as
    // "<b>a</b>.png" from being read as markup.
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setWordWrap(true);
    messageLayout->addWidget(messageLabel_);
    auto* buttonRow = new QHBoxLayout;
    openButton_ = new QPushButton(tr("Open Externally"), messagePageWidget);
    buttonRow->addStretch(1);
    buttonRow->addWidget(openButton_);
    buttonRow->addStretch(1);
    messageLayout->addLayout(buttonRow);
    messageLayout->addStretch(1);
    connect(openButton_, &QPushButton::clicked, this, [this] { openExternally(); });
    pages_->addWidget(messagePageWidget);

    // This comes last because it needs the label, the button and the pages made above. With no
    // workspace yet it ends on the message page.
    showMedia({});
}

MediaViewer::~MediaViewer() = default;

void MediaViewer::setHooks(MediaViewerHooks hooks)
{
    // The whole set is replaced, so each member must be filled: calling an empty std::function
    // throws std::bad_function_call.
    hooks_ = std::move(hooks);
}

void MediaViewer::setSession(app::Workspace* workspace)
{
    // The workspace is switched before showMedia runs, and the empty id drops the selection, so an
    // id from the previous project is not looked up in the new one.
    workspace_ = workspace;
    showMedia({});
}

// The lookup is done afresh on each call, because a pointer kept from earlier could dangle after a
// deletion or a reload. Callers must handle null, which also stands for no workspace or no open
// project.
core::Media* MediaViewer::currentMedia() const
{
    if (!workspace_ || !workspace_->project())
        return nullptr;
    return workspace_->project()->findAs<core::Media>(currentId_);
}

void MediaViewer::showMessage(const QString& text, bool canOpen)
{
    messageLabel_->setText(text);
    // Callers pass true only once currentFilePath_ is set, so the enabled button has a file to
    // open.
    openButton_->setEnabled(canOpen);
    pages_->setCurrentIndex(messagePage);
}

void MediaViewer::ensurePlayer()
{
    if (player_)
        return;
    // The layout's parent is the player page. Position 0 puts the video above the row of controls,
    // and the stretch of 1 gives it the spare height.
    videoWidget_ = new QVideoWidget(playerLayout_->parentWidget());
    playerLayout_->insertWidget(0, videoWidget_, 1);
    player_ = new QMediaPlayer(this);
    audioOutput_ = new QAudioOutput(this);
    player_->setAudioOutput(audioOutput_);
    player_->setVideoOutput(videoWidget_);
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        // While the user holds the handle, progress from the player must not pull it away. Setting
        // the value here does not seek, since sliderMoved is emitted for dragging and not for
        // setValue.
        if (!positionSlider_->isSliderDown())
            positionSlider_->setValue(int(std::clamp<qint64>(position, 0, INT_MAX)));
        updateTimeLabel();
    });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        // The slider counts milliseconds in an int while the player uses 64 bits. A duration of
        // 5000000000 ms is therefore capped at 2147483647, about 24.8 days.
        positionSlider_->setRange(0, int(std::clamp<qint64>(duration, 0, INT_MAX)));
        updateTimeLabel();
    });
    connect(player_, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                playButton_->setText(state == QMediaPlayer::PlayingState ? tr("Pause")
                                                                         : tr("Play"));
            });
}

void MediaViewer::showMedia(core::ContentId id)
{
    // Playback ends before anything else is decided, so a sound does not run on behind a picture
    // or a message. The empty source also makes the player let go of the old file.
    if (player_) {
        player_->stop();
        player_->setSource(QUrl());
    }
    currentId_ = id;
    // Cleared before the early returns below, so that a failed lookup cannot leave the previous
    // item's path for openExternally.
    currentFilePath_.clear();
    const core::Media* media = currentMedia();
    if (!media) {
        showMessage(tr("Select a media item to preview it."), false);
        return;
    }
    const QString folder = workspace_->folderPath();
    // The asset path comes from the project's files; it is only followed inside the project.
    QString path;
    // With no project folder or no asset path, path stays empty and the check below reports the
    // file as not found.
    if (!folder.isEmpty() && !media->assetPath().isEmpty()) {
        const auto resolved = app::resolveProjectPath(folder, media->assetPath());
        if (!resolved) {
            showMessage(tr("The media file “%1” lies outside the project folder, so it is not "
                           "shown.")
                            .arg(media->assetPath()),
                        false);
            return;
        }
        path = *resolved;
    }
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        showMessage(tr("The media file could not be found."), false);
        return;
    }
    // Set before decoding, so a picture that Qt cannot read can still be opened in another
    // application.
    currentFilePath_ = path;
    if (media->mediaKind() == core::MediaKind::Image) {
        // A reader is used instead of loading a pixmap directly because it can say why decoding
        // failed.
        QImageReader reader(path);
        const QImage picture = reader.read();
        // A file that does not decode is said, rather than shown as an empty page.
        if (picture.isNull()) {
            showMessage(tr("The picture “%1” could not be shown: %2.")
                            .arg(media->assetPath(), reader.errorString()),
                        true);
            return;
        }
        annotationView_->setImage(QPixmap::fromImage(picture));
        // The picture was just replaced, so its own annotations and crop must take the place of
        // those of the item shown before.
        refresh();
        pages_->setCurrentIndex(imagePage);
        annotationView_->fitImage();
        return;
    }
    if (media->mediaKind() == core::MediaKind::Audio
        || media->mediaKind() == core::MediaKind::Video) {
        ensurePlayer();
        // This loads the file without starting it; playback waits for the Play button. The real
        // range and time arrive later through the durationChanged signal.
        player_->setSource(QUrl::fromLocalFile(path));
        positionSlider_->setValue(0);
        updateTimeLabel();
        pages_->setCurrentIndex(playerPage);
        return;
    }
    showMessage(tr("No in-app preview for this file.\n%1").arg(QFileInfo(path).fileName()),
                true);
}

// Null media clears both annotations and crop. Nothing here listens to the undo stack, so a change
// made elsewhere shows up when this is called.
void MediaViewer::refresh()
{
    const core::Media* media = currentMedia();
    annotationView_->setAnnotations(media ? media->annotations()
                                          : std::vector<core::MediaAnnotation>());
    if (media && media->crop()) {
        const core::MediaCrop& crop = *media->crop();
        // The model keeps two opposite corners: (10, 20) and (110, 70) become a rectangle at (10,
        // 20), 100 wide and 50 high.
        annotationView_->setCrop(QRectF(QPointF(crop.x1, crop.y1), QPointF(crop.x2, crop.y2)));
    } else {
        annotationView_->setCrop(std::nullopt);
    }
}

void MediaViewer::addShapeAnnotation(core::AnnotationType type, double x1, double y1,
                                     double x2, double y2)
{
    core::Media* media = currentMedia();
    if (!media)
        return;
    core::MediaAnnotation annotation;
    annotation.type = type;
    annotation.x1 = x1;
    annotation.y1 = y1;
    annotation.x2 = x2;
    annotation.y2 = y2;
    // Stored as text in the form "#rrggbb", so the starting colour 255, 51, 51 becomes "#ff3333".
    annotation.color = annotationColour_.name();
    workspace_->undoStack().push(
        std::make_unique<core::AddMediaAnnotationCommand>(media, annotation));
    refresh();
}

void MediaViewer::addTextAnnotation(double x, double y)
{
    const core::Media* shown = currentMedia();
    if (!shown)
        return;
    // The id and caption are copied before the question opens, because the object behind the
    // pointer may be gone when it closes. The caption lets the report name the lost item.
    const core::ContentId id = shown->id();
    const QString caption = shown->caption();
    const auto text = hooks_.askText(this, tr("Text Annotation"), tr("Text:"));
    if (!text || text->isEmpty())
        return;
    // The project may have been reloaded, or the media deleted, while the question was open.
    core::Media* media = findAfterDialog<core::Media>(workspace_, id, caption, statusOf(this));
    if (!media)
        return;
    // Another item may have been shown in the meantime. Going back to the annotated one lets the
    // user see the new text, and refresh works on the current id.
    if (currentId_ != id)
        showMedia(id);
    core::MediaAnnotation annotation;
    annotation.type = core::AnnotationType::Text;
    annotation.x1 = x;
    annotation.y1 = y;
    annotation.color = annotationColour_.name();
    annotation.text = *text;
    workspace_->undoStack().push(
        std::make_unique<core::AddMediaAnnotationCommand>(media, annotation));
    refresh();
}

void MediaViewer::applyCrop(double x1, double y1, double x2, double y2)
{
    core::Media* media = currentMedia();
    if (!media)
        return;
    workspace_->undoStack().push(
        std::make_unique<core::SetMediaCropCommand>(media, core::MediaCrop{x1, y1, x2, y2}));
    annotationView_->setTool(AnnotationView::SelectTool);
    refresh();
}

void MediaViewer::resetCrop()
{
    core::Media* media = currentMedia();
    if (!media)
        return;
    // An empty optional stands for no crop. Removal goes through the same command as setting one,
    // so it can be undone too.
    workspace_->undoStack().push(std::make_unique<core::SetMediaCropCommand>(media, std::nullopt));
    refresh();
}

void MediaViewer::removeAnnotations(const std::vector<std::size_t>& indices)
{
    core::Media* media = currentMedia();
    if (!media)
        return;
    for (std::size_t index : indices)
        workspace_->undoStack().push(
            std::make_unique<core::RemoveMediaAnnotationCommand>(media, index));
    refresh();
}

void MediaViewer::chooseColour()
{
    const QColor colour = hooks_.chooseColour(this, annotationColour_, tr("Annotation Colour"));
    // Cancelling keeps the current colour. A new one applies to later annotations, as existing
    // ones carry their own colour text.
    if (!colour.isValid())
        return;
    annotationColour_ = colour;
    annotationView_->setColor(colour);
}

void MediaViewer::togglePlayback()
{
    if (!player_)
        return;
    // Paused and stopped both lead to play. The button text is not touched here; it follows the
    // playbackStateChanged signal, so it is also right when the file ends by itself.
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else
        player_->play();
}

QString MediaViewer::timeText(qint64 positionMs, qint64 durationMs)
{
    return QStringLiteral("%1 / %2").arg(minutesAndSeconds(positionMs),
                                         minutesAndSeconds(durationMs));
}

void MediaViewer::updateTimeLabel()
{
    // Before the first audio or video file there is no player, and the label reads "0:00 / 0:00".
    timeLabel_->setText(player_ ? timeText(player_->position(), player_->duration())
                                : timeText(0, 0));
}

void MediaViewer::openExternally()
{
    // The path is empty when nothing is shown or the file was missing or outside the project, and
    // then nothing is opened.
    if (!currentFilePath_.isEmpty())
        hooks_.openUrl(QUrl::fromLocalFile(currentFilePath_));
}

} // namespace ks::desktop
