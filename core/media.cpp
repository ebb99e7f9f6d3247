/*
 * Converts media kinds and annotation types to and from their stored names, derives a kind from a
 * file name, edits a media object's annotation list and wraps the edits as commands. An annotation
 * is addressed only by its position in the list, so the add and remove commands remember an index
 * and rely on later list edits being undone before they are. Caption and crop are single values
 * and go through SetValueCommand instead.
 */
#include "core/media.h"

#include "core/enumnames.h"

#include <array>

namespace ks::core {

namespace {

constexpr std::array<EnumName<MediaKind>, 5> mediaKindNames{{
    {MediaKind::Image, u"image"},
    {MediaKind::Audio, u"audio"},
    {MediaKind::Video, u"video"},
    {MediaKind::Pdf, u"pdf"},
    {MediaKind::Other, u"other"},
}};

constexpr std::array<EnumName<AnnotationType>, 4> annotationNames{{
    {AnnotationType::Rectangle, u"rectangle"},
    {AnnotationType::Ellipse, u"ellipse"},
    {AnnotationType::Arrow, u"arrow"},
    {AnnotationType::Text, u"text"},
}};

struct KindExtension
{
    MediaKind kind;
    const char16_t* extension;
};

// Extensions must be lower case and without the dot, because the lookup compares them with
// lower-cased text that starts after it.
constexpr std::array<KindExtension, 15> extensions{{
    {MediaKind::Image, u"png"},
    {MediaKind::Image, u"jpg"},
    {MediaKind::Image, u"jpeg"},
    {MediaKind::Image, u"gif"},
    {MediaKind::Image, u"bmp"},
    {MediaKind::Image, u"webp"},
    {MediaKind::Image, u"svg"},
    {MediaKind::Audio, u"mp3"},
    {MediaKind::Audio, u"wav"},
    {MediaKind::Audio, u"ogg"},
    {MediaKind::Audio, u"flac"},
    {MediaKind::Video, u"mp4"},
    {MediaKind::Video, u"mov"},
    {MediaKind::Video, u"mkv"},
    {MediaKind::Pdf, u"pdf"},
}};

// The annotation view's drawn-shape signal carries the shape.
const bool annotationTypeRegistered = [] {
    qRegisterMetaType<AnnotationType>("ks::core::AnnotationType");
    return true;
}();

} // namespace

QString mediaKindToString(MediaKind kind)
{
    return enumToName<MediaKind>(mediaKindNames, kind);
}

std::optional<MediaKind> mediaKindFromString(QStringView name)
{
    return enumFromName<MediaKind>(mediaKindNames, name);
}

QString annotationTypeToString(AnnotationType type)
{
    return enumToName<AnnotationType>(annotationNames, type);
}

std::optional<AnnotationType> annotationTypeFromString(QStringView name)
{
    return enumFromName<AnnotationType>(annotationNames, name);
}

MediaKind mediaKindFromFileName(QStringView fileName)
{
    // The last dot decides: "City.PNG" becomes "png" and gives an image, while "archive.tar.gz"
    // becomes "gz" and gives other. A name ending in a dot leaves an empty extension, which
    // matches no row.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return MediaKind::Other;
    const QString extension = fileName.mid(dot + 1).toString().toLower();
    for (const auto& entry : extensions)
        if (extension == QStringView(entry.extension))
            return entry.kind;
    return MediaKind::Other;
}

void Media::addAnnotation(MediaAnnotation annotation)
{
    annotations_.push_back(std::move(annotation));
}

void Media::insertAnnotation(std::size_t index, MediaAnnotation annotation)
{
    // An iterator beyond end() would be undefined behaviour, so a larger index is clamped to the
    // size, where insert appends.
    const std::size_t at = std::min(index, annotations_.size());
    annotations_.insert(annotations_.begin() + static_cast<std::ptrdiff_t>(at),
                        std::move(annotation));
}

bool Media::removeAnnotation(std::size_t index)
{
    if (index >= annotations_.size())
        return false;
    annotations_.erase(annotations_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

SetMediaCaptionCommand::SetMediaCaptionCommand(Media* media, QString caption)
    : SetValueCommand(
          media, std::move(caption), [](const Media& m) { return m.caption(); },
          [](Media& m, QString v) { m.setCaption(std::move(v)); },
          QStringLiteral("Edit caption"))
{
}

AddMediaAnnotationCommand::AddMediaAnnotationCommand(Media* media, MediaAnnotation annotation)
    : media_(media), annotation_(std::move(annotation))
{
}

void AddMediaAnnotationCommand::apply()
{
    // Read before the append, the size is the index the new annotation will get: with two present
    // it is 2. It is taken afresh at each apply, as the list may have changed length since the
    // last one.
    index_ = media_->annotations().size();
    // Passes a copy, so annotation_ is still whole for another apply.
    media_->addAnnotation(annotation_);
}

void AddMediaAnnotationCommand::revert()
{
    media_->removeAnnotation(index_);
}

QString AddMediaAnnotationCommand::description() const
{
    return QStringLiteral("Add annotation");
}

RemoveMediaAnnotationCommand::RemoveMediaAnnotationCommand(Media* media, std::size_t index)
    : media_(media), index_(index)
{
}

void RemoveMediaAnnotationCommand::apply()
{
    // Worked out again on each apply, so that revert knows whether removed_ came from this one.
    didRemove_ = index_ < media_->annotations().size();
    if (!didRemove_)
        return;
    // Has to be copied before the removal, since annotations() refers to the very list being
    // changed.
    removed_ = media_->annotations()[index_];
    media_->removeAnnotation(index_);
}

// Removing index 2 of three leaves two, and inserting at 2 then appends, so the last annotation
// also returns to its old place.
void RemoveMediaAnnotationCommand::revert()
{
    if (didRemove_)
        media_->insertAnnotation(index_, removed_);
}

QString RemoveMediaAnnotationCommand::description() const
{
    return QStringLiteral("Remove annotation");
}

SetMediaCropCommand::SetMediaCropCommand(Media* media, std::optional<MediaCrop> crop)
    : SetValueCommand(
          media, crop, [](const Media& m) { return m.crop(); },
          [](Media& m, std::optional<MediaCrop> v) { m.setCrop(v); },
          QStringLiteral("Crop image"))
{
}

} // namespace ks::core

namespace ks::core {

void AddMediaAnnotationCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(media_->id());
}

void RemoveMediaAnnotationCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(media_->id());
}

} // namespace ks::core
