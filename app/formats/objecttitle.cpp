/*
 * Finds the display title of a content object by switching on its kind and casting to the matching
 * class. Entities and languages supply their name, the other titled kinds their title. The result
 * is empty for a null object and for media and comments, so an empty string alone does not tell a
 * caller which case it met.
 */
#include "app/formats/objecttitle.h"

#include "core/canvas.h"
#include "core/chart.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/language.h"
#include "core/map.h"
#include "core/randomtable.h"
#include "core/source.h"
#include "core/spreadsheet.h"
#include "core/statblock.h"
#include "core/task.h"
#include "core/timeline.h"
#include "core/timelineevent.h"

namespace ks::app {

namespace {

template <typename T>
QString titleOf(const core::ContentObject* object)
{
    // static_cast checks nothing at run time: T must be the class that belongs to the object's
    // kind, which the switch in objectTitle has to ensure.
    return static_cast<const T*>(object)->title();
}

template <typename T>
QString nameOf(const core::ContentObject* object)
{
    return static_cast<const T*>(object)->name();
}

} // namespace

QString objectTitle(const core::ContentObject* object)
{
    if (!object)
        return {};
    using core::ObjectKind;
    // Without a default label, a kind that has no case here ends in the empty string below.
    switch (object->kind()) {
    case ObjectKind::Document: return titleOf<core::Document>(object);
    case ObjectKind::Entity: return nameOf<core::Entity>(object);
    case ObjectKind::Spreadsheet: return titleOf<core::Spreadsheet>(object);
    case ObjectKind::Chart: return titleOf<core::Chart>(object);
    case ObjectKind::Map: return titleOf<core::Map>(object);
    case ObjectKind::Timeline: return titleOf<core::Timeline>(object);
    case ObjectKind::TimelineEvent: return titleOf<core::TimelineEvent>(object);
    case ObjectKind::Source: return titleOf<core::Source>(object);
    case ObjectKind::Task: return titleOf<core::Task>(object);
    case ObjectKind::Canvas: return titleOf<core::Canvas>(object);
    case ObjectKind::Language: return nameOf<core::Language>(object);
    case ObjectKind::RandomTable: return titleOf<core::RandomTable>(object);
    case ObjectKind::StatBlock: return titleOf<core::StatBlock>(object);
    case ObjectKind::Media:
    case ObjectKind::Comment: break;
    }
    return {};
}

} // namespace ks::app
