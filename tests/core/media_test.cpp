/*
 * Checks media objects, the rules that derive a media kind from a file name, the name tables of
 * the enumerations, and the commands for annotations, crop and caption. The helpers build pictures
 * whose annotations can be told apart by one number, so expected lists show directly which element
 * was moved or removed. Annotation and crop commands go through expectApplyRevertApply, the
 * caption command through an UndoStack. The commands point to the media object, which has to
 * outlive them.
 */
#include "core/media.h"
#include "core/undostack.h"

#include "commandroundtrip.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// The argument feeds two of the coordinates, so shapes built from different numbers compare
// unequal: shape(50) runs from 50 to 60.
MediaAnnotation shape(double x)
{
    return {AnnotationType::Rectangle, x, 0, x + 10, 10, QStringLiteral("#112233"), {}};
}

// The annotation at index i is shape(i), so after an edit the numbers still tell the original
// positions. The caption test relies on the title "Map".
std::unique_ptr<Media> pictureWith(int annotations)
{
    auto media = std::make_unique<Media>(numberedId(1), MediaKind::Image, QStringLiteral("Map"));
    for (int i = 0; i < annotations; ++i)
        media->addAnnotation(shape(i));
    return media;
}

// The text after the last dot decides, regardless of case: "archive.tar.gz" is judged by "gz" and
// is Other. A name with nothing in front of the dot, such as ".png", still counts as having an
// extension. A missing, empty or unlisted extension gives Other.
TEST(MediaKindTest, FromFileName)
{
    struct Case
    {
        const char* fileName;
        MediaKind kind;
    };
    const std::vector<Case> cases = {
        {"Photo.JPG", MediaKind::Image},
        {"scan.jpeg", MediaKind::Image},
        {"map.SVG", MediaKind::Image},
        {".png", MediaKind::Image},
        {"theme.flac", MediaKind::Audio},
        {"clip.mkv", MediaKind::Video},
        {"notes.pdf", MediaKind::Pdf},
        {"archive.tar.gz", MediaKind::Other},
        {"README", MediaKind::Other},
        {"song.m4a", MediaKind::Other},
        {"trailing.", MediaKind::Other},
        {"folder.v2/README", MediaKind::Other},
        {"assets/sub/cover.webp", MediaKind::Image},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(mediaKindFromFileName(QString::fromUtf8(c.fileName)), c.kind);
    }
}

// Reading a name is case-sensitive and yields no value for an unknown one. Writing a value outside
// the enumeration yields an empty text.
TEST(MediaKindTest, NameTables)
{
    EXPECT_EQ(mediaKindFromString(u"image"), MediaKind::Image);
    EXPECT_EQ(mediaKindFromString(u"Image"), std::nullopt);
    EXPECT_EQ(mediaKindToString(MediaKind::Pdf), "pdf");
    EXPECT_EQ(mediaKindToString(static_cast<MediaKind>(9)), "");
    EXPECT_EQ(annotationTypeFromString(u"arrow"), AnnotationType::Arrow);
    EXPECT_EQ(annotationTypeFromString(u"Text"), std::nullopt);
    EXPECT_EQ(annotationTypeToString(AnnotationType::Ellipse), "ellipse");
    EXPECT_EQ(annotationTypeToString(static_cast<AnnotationType>(4)), "");
}

// The text passed to the constructor is also the initial caption.
TEST(MediaTest, NewMediaDefaults)
{
    const Media media(numberedId(1), MediaKind::Audio, QStringLiteral("Theme"));
    EXPECT_EQ(media.kind(), ObjectKind::Media);
    EXPECT_EQ(media.mediaKind(), MediaKind::Audio);
    EXPECT_EQ(media.caption(), "Theme");
    EXPECT_TRUE(media.assetPath().isEmpty());
    EXPECT_TRUE(media.annotations().empty());
    EXPECT_FALSE(media.crop().has_value());
}

// An insert index past the end appends, while a removal index past the end changes nothing and
// returns false. The list goes from 0, 1 to 0, 50, 1 and then to 0, 50, 1, 60; with four entries,
// index 4 is the first invalid one.
TEST(MediaTest, InsertAndRemoveAnnotations)
{
    auto media = pictureWith(2);
    media->insertAnnotation(1, shape(50));
    media->insertAnnotation(99, shape(60));
    EXPECT_EQ(media->annotations(),
              (std::vector<MediaAnnotation>{shape(0), shape(50), shape(1), shape(60)}));
    EXPECT_FALSE(media->removeAnnotation(4));
    EXPECT_TRUE(media->removeAnnotation(0));
    EXPECT_EQ(media->annotations(),
              (std::vector<MediaAnnotation>{shape(50), shape(1), shape(60)}));
}

TEST(MediaTest, AnnotationCommands)
{
    struct Case
    {
        const char* name;
        int annotations;
        // A factory rather than a finished command, because the media object it has to point to is
        // created only when the case runs.
        std::function<std::unique_ptr<Command>(Media*)> make;
        // The expected list once the command is applied. For the removal at index 5 of two
        // annotations it equals the initial list.
        std::vector<MediaAnnotation> after;
        const char* label;
    };
    const std::vector<Case> cases = {
        {"add to two puts it at index 2", 2,
         [](Media* m) { return std::make_unique<AddMediaAnnotationCommand>(m, shape(9)); },
         {shape(0), shape(1), shape(9)}, "Add annotation"},
        {"remove the middle one of three", 3,
         [](Media* m) { return std::make_unique<RemoveMediaAnnotationCommand>(m, 1); },
         {shape(0), shape(2)}, "Remove annotation"},
        {"remove past the end is a no-op", 2,
         [](Media* m) { return std::make_unique<RemoveMediaAnnotationCommand>(m, 5); },
         {shape(0), shape(1)}, "Remove annotation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto media = pictureWith(c.annotations);
        // Created after the media object and so destroyed before it, which keeps the command's
        // pointer valid for its whole life.
        auto command = c.make(media.get());
        EXPECT_EQ(command->description(), c.label);
        const auto [before, after] =
            expectApplyRevertApply(*command, [&] { return media->annotations(); });
        EXPECT_EQ(after, c.after);
    }
}

// A crop that is not set is std::nullopt, so one command type both sets and removes it. The
// caption part checks the undo label as well as the restored text.
TEST(MediaTest, CaptionAndCropCommands)
{
    auto media = pictureWith(0);
    const MediaCrop crop{10, 20, 300, 400};

    SetMediaCropCommand addCrop(media.get(), crop);
    EXPECT_EQ(addCrop.description(), "Crop image");
    // Not const, so that std::tie can assign the results of the second command to the same two
    // names.
    auto [before, after] = expectApplyRevertApply(addCrop, [&] { return media->crop(); });
    EXPECT_EQ(before, std::nullopt);
    EXPECT_EQ(after, crop);

    // Starts from the state the first command leaves behind: the helper ends with the crop
    // applied, which is why the earlier value here is the crop and not std::nullopt.
    SetMediaCropCommand removeCrop(media.get(), std::nullopt);
    std::tie(before, after) = expectApplyRevertApply(removeCrop, [&] { return media->crop(); });
    EXPECT_EQ(before, crop);
    EXPECT_EQ(after, std::nullopt);

    UndoStack stack;
    stack.push(std::make_unique<SetMediaCaptionCommand>(media.get(), QStringLiteral("New")));
    EXPECT_EQ(stack.undoText(), "Edit caption");
    EXPECT_EQ(media->caption(), "New");
    stack.undo();
    EXPECT_EQ(media->caption(), "Map");
}

// The enumeration must survive a trip through QVariant and be found under its fully qualified
// name.
TEST(MediaTest, AnnotationTypeIsAMetaType)
{
    const QVariant value = QVariant::fromValue(AnnotationType::Arrow);
    EXPECT_EQ(value.value<AnnotationType>(), AnnotationType::Arrow);
    EXPECT_TRUE(QMetaType::fromName("ks::core::AnnotationType").isValid());
}

} // namespace
} // namespace ks::core
