#pragma once
// A media object: one file of the project's assets (picture, sound, film, PDF or other)
// with a caption and, for pictures, drawn annotations and an optional crop. The kind is
// decided once, from the file name, when the object is created.

#include "core/command.h"
#include "core/contentobject.h"

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ks::core {

enum class MediaKind : std::int32_t { Image = 0, Audio = 1, Video = 2, Pdf = 3, Other = 4 };

enum class AnnotationType : std::int32_t { Rectangle = 0, Ellipse = 1, Arrow = 2, Text = 3 };

// Names in files; a value outside a table is written as the empty string.
QString mediaKindToString(MediaKind kind);
std::optional<MediaKind> mediaKindFromString(QStringView name);
QString annotationTypeToString(AnnotationType type);
std::optional<AnnotationType> annotationTypeFromString(QStringView name);

// The kind by the extension after the last "." of the whole text, compared lower-cased;
// other when there is no "." or the extension is unknown.
MediaKind mediaKindFromFileName(QStringView fileName);

// A shape or text over a picture, in the picture's pixels from its top-left corner. For a
// rectangle or an ellipse the points are the bounding box's corners, for an arrow its start
// and end; a text stands at (x1, y1).
struct MediaAnnotation
{
    AnnotationType type = AnnotationType::Rectangle;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    QString color;
    QString text;

    friend bool operator==(const MediaAnnotation&, const MediaAnnotation&) = default;
};

// The part of the picture to show: top-left and bottom-right corners in pixels.
struct MediaCrop
{
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;

    friend bool operator==(const MediaCrop&, const MediaCrop&) = default;
};

class Media : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Media;

    Media(ContentId id, MediaKind mediaKind, QString caption)
        : ContentObject(id, staticKind), mediaKind_(mediaKind), caption_(std::move(caption))
    {
    }

    MediaKind mediaKind() const { return mediaKind_; }
    const QString& caption() const { return caption_; }
    void setCaption(QString caption) { caption_ = std::move(caption); }
    // Project-relative path of the file in the project's assets.
    const QString& assetPath() const { return assetPath_; }
    void setAssetPath(QString path) { assetPath_ = std::move(path); }

    const std::vector<MediaAnnotation>& annotations() const { return annotations_; }
    void addAnnotation(MediaAnnotation annotation);
    // Inserts before the annotation at the index; at or past the end appends.
    void insertAnnotation(std::size_t index, MediaAnnotation annotation);
    // False, changing nothing, when the index is not below the number of annotations.
    bool removeAnnotation(std::size_t index);

    const std::optional<MediaCrop>& crop() const { return crop_; }
    // No value removes the crop.
    void setCrop(std::optional<MediaCrop> crop) { crop_ = crop; }

private:
    MediaKind mediaKind_;
    QString caption_;
    QString assetPath_;
    std::vector<MediaAnnotation> annotations_;
    std::optional<MediaCrop> crop_;
};

class SetMediaCaptionCommand : public SetValueCommand<Media, QString>
{
public:
    SetMediaCaptionCommand(Media* media, QString caption);
};

// Appends the annotation; undo removes it from the index it was given at apply.
class AddMediaAnnotationCommand : public Command
{
public:
    AddMediaAnnotationCommand(Media* media, MediaAnnotation annotation);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Media* media_;
    MediaAnnotation annotation_;
    std::size_t index_ = 0;
};

// An index past the end removes nothing, and then undo changes nothing either.
class RemoveMediaAnnotationCommand : public Command
{
public:
    RemoveMediaAnnotationCommand(Media* media, std::size_t index);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Media* media_;
    std::size_t index_;
    MediaAnnotation removed_;
    bool didRemove_ = false;
};

// Sets or, with no value, removes the crop; undo restores the earlier crop or its absence.
class SetMediaCropCommand : public SetValueCommand<Media, std::optional<MediaCrop>>
{
public:
    SetMediaCropCommand(Media* media, std::optional<MediaCrop> crop);
};

} // namespace ks::core

Q_DECLARE_METATYPE(ks::core::AnnotationType)
