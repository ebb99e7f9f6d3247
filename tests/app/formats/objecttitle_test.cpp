/*
 * Checks that objectTitle, called through pointers to different kinds of content object, gives
 * back the title or name each was built with. Media yields an empty string even though it carries
 * a caption.
 */
#include "app/formats/objecttitle.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/language.h"
#include "core/media.h"
#include "core/timeline.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using core::ContentId;

TEST(ObjectTitleTest, TitleNameOrNothingByKind)
{
    const core::Document document(ContentId::generate(), core::DocumentKind{}, "Chapter One");
    const core::Entity entity(ContentId::generate(), ContentId(), "Mara");
    const core::Language language(ContentId::generate(), "Old Tongue");
    const core::Timeline timeline(ContentId::generate(), "The War");
    const core::Media media(ContentId::generate(), core::MediaKind{}, "A caption is no title");
    EXPECT_EQ(objectTitle(&document), "Chapter One");
    EXPECT_EQ(objectTitle(&entity), "Mara");
    EXPECT_EQ(objectTitle(&language), "Old Tongue");
    EXPECT_EQ(objectTitle(&timeline), "The War");
    EXPECT_EQ(objectTitle(&media), "");
    // Null is an accepted argument and counts as having no title, so callers need no check first.
    EXPECT_EQ(objectTitle(nullptr), "");
}

} // namespace
} // namespace ks::app
