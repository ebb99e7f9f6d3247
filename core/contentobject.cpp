/*
 * Turns object kinds and ids into text and back. Both directions of the kind names read one table,
 * and a link is a fixed prefix followed by the id's text.
 */
#include "core/contentobject.h"

#include "core/enumnames.h"

#include <array>

namespace ks::core {

namespace {

// Files contain these names, so changing one stops existing files from being recognized. A new
// kind needs a row here and a larger array size.
constexpr std::array<EnumName<ObjectKind>, 15> objectKindNames{{
    {ObjectKind::Document, u"document"},
    {ObjectKind::Entity, u"entity"},
    {ObjectKind::Spreadsheet, u"spreadsheet"},
    {ObjectKind::Chart, u"chart"},
    {ObjectKind::Map, u"map"},
    {ObjectKind::Timeline, u"timeline"},
    {ObjectKind::TimelineEvent, u"timeline_event"},
    {ObjectKind::Media, u"media"},
    {ObjectKind::Source, u"source"},
    {ObjectKind::Task, u"task"},
    {ObjectKind::Canvas, u"canvas"},
    {ObjectKind::Comment, u"comment"},
    {ObjectKind::Language, u"language"},
    {ObjectKind::RandomTable, u"random_table"},
    {ObjectKind::StatBlock, u"stat_block"},
}};

constexpr QStringView objectUrlPrefix = u"kestrine://object/";

} // namespace

ContentObject::~ContentObject() = default;

QString objectKindToString(ObjectKind kind)
{
    return enumToName<ObjectKind>(objectKindNames, kind);
}

std::optional<ObjectKind> objectKindFromString(QStringView name)
{
    return enumFromName<ObjectKind>(objectKindNames, name);
}

QString objectUrl(const ContentId& id)
{
    if (id.isNull())
        return {};
    return objectUrlPrefix.toString() + id.toString();
}

ContentId objectIdFromUrl(QStringView url)
{
    // The prefix must match with its case. All that follows it goes to ContentId::fromString, so
    // nothing after the id is cut off here.
    if (!url.startsWith(objectUrlPrefix))
        return {};
    return ContentId::fromString(url.mid(objectUrlPrefix.size()));
}

QString applicationVersion()
{
    return QStringLiteral("0.1.2");
}

} // namespace ks::core
