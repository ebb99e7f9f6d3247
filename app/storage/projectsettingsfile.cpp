/*
 * Turns a project's own settings, the data kept in project.json, into JSON and back. Writing runs
 * from projectJsonFileBytes through projectJsonObject, which builds the values with the ToJson
 * helpers; reading runs from readProjectJson through applyProjectJson, which hands each key's
 * value to a FromJson helper and sets the result on the project. The readers are lenient: a
 * missing key or a value of the wrong type becomes an empty or fallback value, so only
 * readJsonObject can make the reading fail. A setting must be handled on both sides under the same
 * key, or it is lost between a save and the next load.
 */
#include "app/storage/projectsettingsfile.h"

#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"
#include "core/project.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

#include <variant>

namespace ks::app {

namespace {

using namespace Qt::StringLiterals;

// Real-world days as year-month-day, and nothing else: QDate's own ISO parser also takes
// other separators and trailing text.
QDate dayFromJson(const QJsonValue& value)
{
    // Static, so the expression is compiled once, on the first call, and shared by later ones.
    static const QRegularExpression pattern(u"^[0-9]{4}-[0-9]{2}-[0-9]{2}$"_s);
    const QString text = value.toString();
    // A value that is missing or not a string gives empty text and ends here too, as do "2024-3-5"
    // and "2024-03-05T10:00". The caller gets an invalid QDate.
    if (!pattern.match(text).hasMatch())
        return {};
    // The pattern checks the shape only. "2024-02-30" gets past it, and fromString then returns an
    // invalid date, so callers need just the one isValid test.
    return QDate::fromString(text, u"yyyy-MM-dd"_s);
}

// The array keeps the order of the vector, and the reader appends in the same order, so the order
// survives a save and a load.
QJsonArray savedSearchesToJson(const std::vector<core::SavedSearch>& searches)
{
    QJsonArray array;
    for (const auto& search : searches)
        array.append(QJsonObject{{u"name"_s, search.name}, {u"query"_s, search.query}});
    return array;
}

// An element that is not an object is not skipped: it reads as an empty object and gives a search
// with an empty name and query, so the list keeps its length.
std::vector<core::SavedSearch> savedSearchesFromJson(const QJsonValue& value)
{
    std::vector<core::SavedSearch> result;
    // Qt's JSON array iterators yield proxy references, hence the explicit QJsonValue copy. The
    // array itself is a temporary that the range-for keeps alive for the whole loop. The other
    // readers here loop the same way.
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject object = element.toObject();
        result.push_back({object.value(u"name"_s).toString(),
                          object.value(u"query"_s).toString()});
    }
    return result;
}

QJsonArray entityTemplatesToJson(const std::vector<core::EntityTemplate>& templates)
{
    QJsonArray array;
    for (const auto& entityTemplate : templates) {
        QJsonObject values;
        for (const auto& [key, value] : entityTemplate.fieldValues)
            values.insert(key, value);
        QJsonObject object{{u"name"_s, entityTemplate.name}, {u"fieldValues"_s, values}};
        // A template without a category gets no key at all, rather than the text of a null id.
        if (!entityTemplate.categoryId.isNull())
            object.insert(u"categoryId"_s, entityTemplate.categoryId.toString());
        array.append(object);
    }
    return array;
}

// Inverse of entityTemplatesToJson. An absent "fieldValues" reads as an empty object and leaves
// the template without values.
std::vector<core::EntityTemplate> entityTemplatesFromJson(const QJsonValue& value)
{
    std::vector<core::EntityTemplate> result;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject object = element.toObject();
        core::EntityTemplate entityTemplate;
        entityTemplate.name = object.value(u"name"_s).toString();
        entityTemplate.categoryId = idFromJson(object.value(u"categoryId"_s));
        const QJsonObject values = object.value(u"fieldValues"_s).toObject();
        // A field value that is not a string, such as the number 12, becomes an empty string, but
        // its key is kept.
        for (auto it = values.begin(); it != values.end(); ++it)
            entityTemplate.fieldValues[it.key()] = it.value().toString();
        result.push_back(std::move(entityTemplate));
    }
    return result;
}

QJsonArray audiencesToJson(const std::vector<QString>& audiences)
{
    QJsonArray array;
    for (const QString& audience : audiences)
        array.append(audience);
    return array;
}

std::vector<QString> audiencesFromJson(const QJsonValue& value)
{
    std::vector<QString> result;
    for (const QJsonValue element : value.toArray())
        result.push_back(element.toString());
    return result;
}

QJsonArray plotThreadsToJson(const std::vector<core::PlotThread>& threads)
{
    QJsonArray array;
    for (const auto& thread : threads) {
        QJsonObject object{{u"id"_s, thread.id},
                           {u"name"_s, thread.name},
                           {u"color"_s, thread.color},
                           {u"description"_s, thread.description}};
        // The link to a character is optional, so the key appears only when there is one. The
        // other four are written even when empty.
        if (!thread.characterId.isNull())
            object.insert(u"characterId"_s, thread.characterId.toString());
        array.append(object);
    }
    return array;
}

// Inverse of plotThreadsToJson. The braces fill core::PlotThread by position, so the order id,
// name, color, description, character must follow the order of its members; four of the five are
// strings, and swapping two of those would still compile.
std::vector<core::PlotThread> plotThreadsFromJson(const QJsonValue& value)
{
    std::vector<core::PlotThread> result;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject object = element.toObject();
        result.push_back({object.value(u"id"_s).toString(), object.value(u"name"_s).toString(),
                          object.value(u"color"_s).toString(),
                          object.value(u"description"_s).toString(),
                          idFromJson(object.value(u"characterId"_s))});
    }
    return result;
}

// Inverse of continuityRulesToJson, which stands outside the anonymous namespace and so can be
// called from other files too.
std::vector<core::ContinuityRule> continuityRulesFromJson(const QJsonValue& value)
{
    std::vector<core::ContinuityRule> result;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject object = element.toObject();
        core::ContinuityRule rule;
        rule.id = object.value(u"id"_s).toString();
        rule.name = object.value(u"name"_s).toString();
        rule.entityId = idFromJson(object.value(u"entityId"_s));
        rule.fieldKey = object.value(u"fieldKey"_s).toString();
        // Only the exact text "notEquals" selects NotEquals. An absent key, another spelling or an
        // unknown comparison reads as Equals.
        rule.comparison = object.value(u"comparison"_s).toString() == u"notEquals"_s
                              ? core::ContinuityComparison::NotEquals
                              : core::ContinuityComparison::Equals;
        rule.value = object.value(u"value"_s).toString();
        // Present with any value, null included, means the rule is tied to an instant.
        if (object.contains(u"instant"_s))
            rule.instant = int64FromJson(object.value(u"instant"_s));
        result.push_back(std::move(rule));
    }
    return result;
}

// Inverse of reckoningsToJson; each reckoning carries a whole calendar of its own, in the same
// form as the project's.
std::vector<core::Reckoning> reckoningsFromJson(const QJsonValue& value)
{
    std::vector<core::Reckoning> result;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject object = element.toObject();
        core::Reckoning reckoning;
        reckoning.name = object.value(u"name"_s).toString();
        reckoning.epochOffsetMinutes = int64FromJson(object.value(u"epochOffsetMinutes"_s));
        // The reckoning's calendar is freshly constructed here, so whatever the file leaves out
        // stays as a default core::Calendar has it.
        calendarFromJson(reckoning.calendar, object.value(u"calendar"_s).toObject());
        result.push_back(std::move(reckoning));
    }
    return result;
}

// Inverse of timelineErasToJson. The start and end are taken as they stand, with no check that one
// comes before the other. An absent color, which is how the writer stores an empty one, reads as
// an empty string.
std::vector<core::TimelineEra> timelineErasFromJson(const QJsonValue& value)
{
    std::vector<core::TimelineEra> result;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject object = element.toObject();
        result.push_back({object.value(u"name"_s).toString(),
                          int64FromJson(object.value(u"startMinute"_s)),
                          int64FromJson(object.value(u"endMinute"_s)),
                          object.value(u"color"_s).toString()});
    }
    return result;
}

// Inverse of timelineMarkersToJson. The writer leaves "isNow" out when it is false, so the
// fallback for a missing key has to be false.
std::vector<core::TimelineMarker> timelineMarkersFromJson(const QJsonValue& value)
{
    std::vector<core::TimelineMarker> result;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject object = element.toObject();
        result.push_back({object.value(u"name"_s).toString(),
                          int64FromJson(object.value(u"instant"_s)),
                          object.value(u"isNow"_s).toBool(false)});
    }
    return result;
}

QJsonObject beatSheetToJson(const core::BeatSheet& sheet)
{
    // Assignments only mean something against a template; without one nothing is kept.
    if (sheet.templateId.isEmpty())
        return {};
    QJsonArray assignments;
    // The document id is written even when it is null, unlike the optional ids of templates and
    // plot threads, so each assignment has both keys.
    for (const auto& assignment : sheet.assignments)
        assignments.append(QJsonObject{{u"beatName"_s, assignment.beatName},
                                       {u"documentId"_s, assignment.documentId.toString()}});
    return QJsonObject{{u"templateId"_s, sheet.templateId}, {u"assignments"_s, assignments}};
}

// The empty object that beatSheetToJson gives for a sheet without a template reads back as an
// empty template id and no assignments. Assignments found in a file without a template id are
// still read here; they are dropped when the sheet is next written.
core::BeatSheet beatSheetFromJson(const QJsonObject& object)
{
    core::BeatSheet sheet;
    sheet.templateId = object.value(u"templateId"_s).toString();
    for (const QJsonValue element : object.value(u"assignments"_s).toArray()) {
        const QJsonObject assignment = element.toObject();
        sheet.assignments.push_back({assignment.value(u"beatName"_s).toString(),
                                     idFromJson(assignment.value(u"documentId"_s))});
    }
    return sheet;
}

QJsonArray mountsToJson(const std::vector<core::LibraryMount>& mounts)
{
    QJsonArray array;
    for (const auto& mount : mounts)
        array.append(QJsonObject{{u"path"_s, mount.path},
                                 {u"name"_s, mount.name},
                                 {u"writable"_s, mount.writable}});
    return array;
}

// A mount whose "writable" is missing or not a boolean is read as not writable, so writing to a
// library takes an explicit true in the file.
std::vector<core::LibraryMount> mountsFromJson(const QJsonValue& value)
{
    std::vector<core::LibraryMount> result;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject object = element.toObject();
        result.push_back({object.value(u"path"_s).toString(), object.value(u"name"_s).toString(),
                          object.value(u"writable"_s).toBool(false)});
    }
    return result;
}

// Gives one entry per day in the order of the log's entries. Days the filter below leaves out do
// not come back on the next load.
QJsonArray writingLogToJson(const core::WritingLog& log)
{
    QJsonArray array;
    for (const auto& [day, words] : log.entries()) {
        const QString date = dateToJson(day);
        if (words < 1 || date.isEmpty())
            continue; // not a day with writing, or nothing a reader could take back
        array.append(QJsonObject{{u"date"_s, date}, {u"words"_s, words}});
    }
    return array;
}

core::WritingLog writingLogFromJson(const QJsonValue& value)
{
    // Through addWords: bad dates and counts below 1 are dropped, repeated days add up.
    core::WritingLog log;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject object = element.toObject();
        const QDate day = dayFromJson(object.value(u"date"_s));
        // Two entries for 2024-03-01 with 300 and 200 words give that day 500. An entry whose date
        // does not parse is dropped, and the rest of the log is still read.
        if (day.isValid())
            log.addWords(day, int32FromJson(object.value(u"words"_s)));
    }
    return log;
}

QJsonObject writingGoalToJson(const core::WritingGoal& goal)
{
    QJsonObject object{{u"dailyWordTarget"_s, goal.dailyWordTarget()},
                       {u"manuscriptWordTarget"_s, goal.manuscriptWordTarget()}};
    // No deadline is stored as no key: dateToJson gives an empty string for a date it cannot
    // write, and the reader turns the missing key back into an invalid date.
    const QString deadline = dateToJson(goal.deadline());
    if (!deadline.isEmpty())
        object.insert(u"deadline"_s, deadline);
    return object;
}

// Inverse of writingGoalToJson. The values go through the goal's setters, and setDeadline is
// called even without a deadline, then with an invalid QDate, so it must accept one as meaning
// none.
core::WritingGoal writingGoalFromJson(const QJsonObject& object)
{
    core::WritingGoal goal;
    goal.setDailyWordTarget(int32FromJson(object.value(u"dailyWordTarget"_s)));
    goal.setManuscriptWordTarget(int32FromJson(object.value(u"manuscriptWordTarget"_s)));
    goal.setDeadline(dayFromJson(object.value(u"deadline"_s)));
    return goal;
}

// The flags are written only when true, which keeps the file short; timelineViewSettingsFromJson
// must therefore read a missing flag as false. The grouping is stored by name, so the enum's
// values can be reordered without changing what old files mean.
QJsonObject laneToJson(const core::TimelineLaneArrangement& lane)
{
    QJsonObject object{{u"groupBy"_s, core::timelineGroupByToString(lane.groupBy)},
                       {u"label"_s, lane.label}};
    if (lane.hidden)
        object.insert(u"hidden"_s, true);
    if (lane.collapsed)
        object.insert(u"collapsed"_s, true);
    return object;
}

// Like laneToJson, but a series is identified by its label alone, with no grouping beside it.
QJsonObject seriesToJson(const core::TimelineSeriesArrangement& series)
{
    QJsonObject object{{u"label"_s, series.label}};
    if (series.hidden)
        object.insert(u"hidden"_s, true);
    if (series.collapsed)
        object.insert(u"collapsed"_s, true);
    return object;
}

// Reads an enum stored by name. A missing value, one that is not a string, or a name that fromName
// does not know gives the fallback instead of an error, so a file with an unfamiliar name still
// loads, though the next save writes the fallback's name in its place.
template <typename E>
E enumFrom(std::optional<E> (*fromName)(QStringView), const QJsonValue& value, E fallback)
{
    // The string is a temporary, and fromName sees it through a QStringView. That holds because
    // the temporary lives until the end of this statement; fromName returns an enum, which refers
    // to nothing in it.
    return fromName(value.toString()).value_or(fallback);
}

} // namespace

// Writes months, weekdays and era name in full, also where they equal the defaults. Used for the
// project's calendar and for the one inside each reckoning.
QJsonObject calendarToJson(const core::Calendar& calendar)
{
    QJsonArray months;
    for (const auto& month : calendar.months())
        months.append(QJsonObject{{u"name"_s, month.name}, {u"days"_s, month.days}});
    QJsonArray weekdays;
    for (const QString& weekday : calendar.weekdays())
        weekdays.append(weekday);
    return QJsonObject{{u"months"_s, months},
                       {u"weekdays"_s, weekdays},
                       {u"eraName"_s, calendar.eraName()}};
}

// Updates the calendar passed in rather than building a new one, so what the file leaves out
// depends on what the caller put there. With {"months": [{"name": "Sol", "days": 30}]} the
// calendar gets that single month, keeps its weekdays and ends with an empty era name.
void calendarFromJson(core::Calendar& calendar, const QJsonObject& object)
{
    // An absent calendar arrives as an empty object and must change nothing; without this return
    // the era name would be cleared below.
    if (object.isEmpty())
        return;
    std::vector<core::CalendarMonth> months;
    for (const QJsonValue element : object.value(u"months"_s).toArray()) {
        const QJsonObject month = element.toObject();
        months.push_back({month.value(u"name"_s).toString(),
                          int32FromJson(month.value(u"days"_s))});
    }
    // An empty list counts as absent, so months and weekdays from a file never replace existing
    // ones with nothing.
    if (!months.empty())
        calendar.setMonths(std::move(months));
    std::vector<QString> weekdays;
    for (const QJsonValue element : object.value(u"weekdays"_s).toArray())
        weekdays.push_back(element.toString());
    if (!weekdays.empty())
        calendar.setWeekdays(std::move(weekdays));
    // Unlike the lists, the era name is set whenever the object holds anything at all: a missing
    // "eraName" clears it, since an empty name cannot be told from a missing one here.
    calendar.setEraName(object.value(u"eraName"_s).toString());
}

// Serves both the current view and each saved preset. Enums are stored by name through the
// ToString functions, and each needs a FromString counterpart that takes the same names back.
QJsonObject timelineViewSettingsToJson(const core::TimelineViewSettings& settings)
{
    QJsonObject object{
        {u"colorBy"_s, core::timelineColorByToString(settings.colorBy)},
        {u"groupBy"_s, core::timelineGroupByToString(settings.groupBy)},
        {u"density"_s, core::timelineDensityToString(settings.density)},
        {u"rowHeight"_s, settings.rowHeight},
        {u"eventSize"_s, settings.eventSize},
        {u"showLabels"_s, settings.showLabels},
        {u"labelPlacement"_s, core::timelineLabelPlacementToString(settings.labelPlacement)},
        {u"labelFormat"_s, core::timelineLabelFormatToString(settings.labelFormat)},
        {u"showGridlines"_s, settings.showGridlines},
        {u"showDensityStrip"_s, settings.showDensityStrip},
        {u"showConflictMarks"_s, settings.showConflictMarks},
        {u"ordinalMode"_s, settings.ordinalMode},
        {u"seriesShape"_s, core::timelineSeriesShapeToString(settings.seriesShape)},
    };
    // Arrangements are left out when there are none; the reader takes a missing array as an empty
    // one, so nothing is lost.
    if (!settings.laneArrangements.empty()) {
        QJsonArray lanes;
        for (const auto& lane : settings.laneArrangements)
            lanes.append(laneToJson(lane));
        object.insert(u"laneArrangements"_s, lanes);
    }
    if (!settings.seriesArrangements.empty()) {
        QJsonArray series;
        for (const auto& entry : settings.seriesArrangements)
            series.append(seriesToJson(entry));
        object.insert(u"seriesArrangements"_s, series);
    }
    return object;
}

// Starts from fresh settings and assigns each scalar, so for a missing key the fallback given here
// counts, not the initial value in TimelineViewSettings. An empty object therefore gives a
// complete set of fallback settings: color by none, grouped by timeline, and so on.
core::TimelineViewSettings timelineViewSettingsFromJson(const QJsonObject& object)
{
    using namespace core;
    TimelineViewSettings settings;
    settings.colorBy = enumFrom(&timelineColorByFromString, object.value(u"colorBy"_s),
                                TimelineColorBy::None);
    settings.groupBy = enumFrom(&timelineGroupByFromString, object.value(u"groupBy"_s),
                                TimelineGroupBy::Timeline);
    settings.density = enumFrom(&timelineDensityFromString, object.value(u"density"_s),
                                TimelineDensity::Comfortable);
    settings.rowHeight = int32FromJson(object.value(u"rowHeight"_s));
    settings.eventSize = int32FromJson(object.value(u"eventSize"_s));
    // The show flags fall back to true while ordinalMode falls back to false. Files without these
    // keys depend on that, so changing a fallback changes how they look when opened.
    settings.showLabels = object.value(u"showLabels"_s).toBool(true);
    settings.labelPlacement = enumFrom(&timelineLabelPlacementFromString,
                                       object.value(u"labelPlacement"_s),
                                       TimelineLabelPlacement::Auto);
    settings.labelFormat = enumFrom(&timelineLabelFormatFromString,
                                    object.value(u"labelFormat"_s),
                                    TimelineLabelFormat::TitleOnly);
    settings.showGridlines = object.value(u"showGridlines"_s).toBool(true);
    settings.showDensityStrip = object.value(u"showDensityStrip"_s).toBool(true);
    settings.showConflictMarks = object.value(u"showConflictMarks"_s).toBool(true);
    settings.ordinalMode = object.value(u"ordinalMode"_s).toBool(false);
    settings.seriesShape = enumFrom(&timelineSeriesShapeFromString,
                                    object.value(u"seriesShape"_s), TimelineSeriesShape::Line);
    // The order of the lanes is kept as read. A repeated label is not merged: both entries are
    // appended.
    for (const QJsonValue element : object.value(u"laneArrangements"_s).toArray()) {
        const QJsonObject lane = element.toObject();
        TimelineLaneArrangement arrangement;
        arrangement.groupBy = enumFrom(&timelineGroupByFromString, lane.value(u"groupBy"_s),
                                       TimelineGroupBy::Timeline);
        arrangement.label = lane.value(u"label"_s).toString();
        arrangement.hidden = lane.value(u"hidden"_s).toBool(false);
        arrangement.collapsed = lane.value(u"collapsed"_s).toBool(false);
        // An arrangement refers to its lane by label, so one without a label fits nothing and is
        // dropped. The writer does not filter, so such an entry disappears on the next load.
        if (!arrangement.label.isEmpty())
            settings.laneArrangements.push_back(std::move(arrangement));
    }
    for (const QJsonValue element : object.value(u"seriesArrangements"_s).toArray()) {
        const QJsonObject series = element.toObject();
        TimelineSeriesArrangement arrangement;
        arrangement.label = series.value(u"label"_s).toString();
        arrangement.hidden = series.value(u"hidden"_s).toBool(false);
        arrangement.collapsed = series.value(u"collapsed"_s).toBool(false);
        if (!arrangement.label.isEmpty())
            settings.seriesArrangements.push_back(std::move(arrangement));
    }
    return settings;
}

QJsonArray continuityRulesToJson(const std::vector<core::ContinuityRule>& rules)
{
    QJsonArray array;
    for (const auto& rule : rules) {
        QJsonObject object{
            {u"id"_s, rule.id},
            {u"name"_s, rule.name},
            // The all-zero id stands for none here.
            {u"entityId"_s, rule.entityId.toString()},
            {u"fieldKey"_s, rule.fieldKey},
            {u"comparison"_s, rule.comparison == core::ContinuityComparison::NotEquals
                                  ? u"notEquals"_s
                                  : u"equals"_s},
            {u"value"_s, rule.value},
        };
        // Tests whether there is an instant, not its value: a rule tied to instant 0 still gets
        // the key. The key must be absent for an untied rule, because the reader goes by its mere
        // presence.
        if (rule.instant)
            object.insert(u"instant"_s, static_cast<qint64>(*rule.instant));
        array.append(object);
    }
    return array;
}

QJsonArray reckoningsToJson(const std::vector<core::Reckoning>& reckonings)
{
    QJsonArray array;
    // The cast to qint64 selects that QJsonValue constructor outright. An integer type that is
    // long on some platform would otherwise be ambiguous between the int, qint64 and double ones.
    // The same goes for the other casts here.
    for (const auto& reckoning : reckonings)
        array.append(QJsonObject{
            {u"name"_s, reckoning.name},
            {u"epochOffsetMinutes"_s, static_cast<qint64>(reckoning.epochOffsetMinutes)},
            {u"calendar"_s, calendarToJson(reckoning.calendar)}});
    return array;
}

QJsonArray timelineErasToJson(const std::vector<core::TimelineEra>& eras)
{
    QJsonArray array;
    for (const auto& era : eras) {
        QJsonObject object{{u"name"_s, era.name},
                           {u"startMinute"_s, static_cast<qint64>(era.startMinute)},
                           {u"endMinute"_s, static_cast<qint64>(era.endMinute)}};
        // An era without a color of its own gets no key, which the reader turns back into an empty
        // string.
        if (!era.color.isEmpty())
            object.insert(u"color"_s, era.color);
        array.append(object);
    }
    return array;
}

QJsonArray timelineMarkersToJson(const std::vector<core::TimelineMarker>& markers)
{
    QJsonArray array;
    for (const auto& marker : markers) {
        QJsonObject object{{u"name"_s, marker.name},
                           {u"instant"_s, static_cast<qint64>(marker.instant)}};
        // Written only when true; the reader's fallback is false. Nothing here limits the flag to
        // one marker.
        if (marker.isNow)
            object.insert(u"isNow"_s, true);
        array.append(object);
    }
    return array;
}

QJsonArray timelineBookmarksToJson(const std::vector<core::TimelineBookmark>& bookmarks)
{
    QJsonArray array;
    for (const auto& bookmark : bookmarks)
        array.append(QJsonObject{{u"name"_s, bookmark.name},
                                 {u"startMinute"_s, static_cast<qint64>(bookmark.startMinute)},
                                 {u"endMinute"_s, static_cast<qint64>(bookmark.endMinute)}});
    return array;
}

// Takes the root object and looks up its own key, unlike the other list readers, which are given
// the value. Passing it the array's value would not compile, and passing another object gives an
// empty list.
std::vector<core::TimelineBookmark> timelineBookmarksFromJson(const QJsonObject& root)
{
    std::vector<core::TimelineBookmark> result;
    for (const QJsonValue element : root.value(u"timelineBookmarks"_s).toArray()) {
        const QJsonObject object = element.toObject();
        result.push_back({object.value(u"name"_s).toString(),
                          int64FromJson(object.value(u"startMinute"_s)),
                          int64FromJson(object.value(u"endMinute"_s))});
    }
    return result;
}

// Each preset holds complete view settings, not the differences from the current view, so a preset
// does not change when the view does.
QJsonArray timelineViewPresetsToJson(const std::vector<core::TimelineViewPreset>& presets)
{
    QJsonArray array;
    for (const auto& preset : presets)
        array.append(QJsonObject{{u"name"_s, preset.name},
                                 {u"settings"_s, timelineViewSettingsToJson(preset.settings)}});
    return array;
}

// Builds the root object from the project alone. Keys of an earlier file that are not listed here
// are not carried over, so rewriting project.json drops them.
QJsonObject projectJsonObject(const core::Project& project)
{
    QJsonArray pinned;
    for (const auto& id : project.pinnedIds())
        pinned.append(id.toString());
    // The keys are the file format and must match those read in applyProjectJson. Their order here
    // does not matter, since QJsonObject sorts its keys. Empty settings are still written, as an
    // empty array or object.
    return QJsonObject{
        {u"pinned"_s, pinned},
        {u"savedSearches"_s, savedSearchesToJson(project.savedSearches())},
        {u"entityTemplates"_s, entityTemplatesToJson(project.entityTemplates())},
        {u"audiences"_s, audiencesToJson(project.audiences())},
        {u"plotThreads"_s, plotThreadsToJson(project.plotThreads())},
        {u"continuityRules"_s, continuityRulesToJson(project.continuityRules())},
        {u"timelineEras"_s, timelineErasToJson(project.timelineEras())},
        {u"timelineMarkers"_s, timelineMarkersToJson(project.timelineMarkers())},
        {u"timelineBookmarks"_s, timelineBookmarksToJson(project.timelineBookmarks())},
        {u"beatSheet"_s, beatSheetToJson(project.beatSheet())},
        {u"mounts"_s, mountsToJson(project.libraryMounts())},
        {u"writingLog"_s, writingLogToJson(project.writingLog())},
        {u"writingGoal"_s, writingGoalToJson(project.writingGoal())},
        {u"calendar"_s, calendarToJson(project.calendar())},
        {u"reckonings"_s, reckoningsToJson(project.reckonings())},
        {u"timelineView"_s, timelineViewSettingsToJson(project.timelineViewSettings())},
        {u"timelineViewPresets"_s, timelineViewPresetsToJson(project.timelineViewPresets())},
    };
}

// Equal JSON objects give equal bytes, because the keys are sorted and the formatting is fixed. A
// save that writes project.json only when its bytes differ from the recorded ones relies on this.
QByteArray projectJsonFileBytes(const core::Project& project)
{
    return QJsonDocument(projectJsonObject(project)).toJson(QJsonDocument::Indented);
}

// Replaces the project's settings as a whole instead of merging: a key missing from root resets
// its setting. Applying an empty object clears the pins and the lists, and puts the calendar back
// to a default one. There is no failure to report; bad values have become fallbacks by then.
void applyProjectJson(core::Project& project, const QJsonObject& root)
{
    // Pins of objects the project does not hold are kept too, as a load keeps them.
    project.unpinAll();
    // Pins are set one at a time, in file order, after the old ones are gone. An element that
    // gives a null id is skipped, so it cannot become a pin.
    for (const QJsonValue element : root.value(u"pinned"_s).toArray()) {
        const core::ContentId id = idFromJson(element);
        if (!id.isNull())
            project.setPinned(id, true);
    }
    project.setSavedSearches(savedSearchesFromJson(root.value(u"savedSearches"_s)));
    project.setEntityTemplates(entityTemplatesFromJson(root.value(u"entityTemplates"_s)));
    project.setAudiences(audiencesFromJson(root.value(u"audiences"_s)));
    project.setPlotThreads(plotThreadsFromJson(root.value(u"plotThreads"_s)));
    project.setContinuityRules(continuityRulesFromJson(root.value(u"continuityRules"_s)));
    project.setReckonings(reckoningsFromJson(root.value(u"reckonings"_s)));
    project.setTimelineEras(timelineErasFromJson(root.value(u"timelineEras"_s)));
    project.setTimelineMarkers(timelineMarkersFromJson(root.value(u"timelineMarkers"_s)));
    project.setTimelineBookmarks(timelineBookmarksFromJson(root));
    project.setBeatSheet(beatSheetFromJson(root.value(u"beatSheet"_s).toObject()));
    project.setLibraryMounts(mountsFromJson(root.value(u"mounts"_s)));
    // The accessors return references, so these two assignments replace the project's log and goal
    // outright; words logged before are not added to those read.
    project.writingLog() = writingLogFromJson(root.value(u"writingLog"_s));
    project.writingGoal() = writingGoalFromJson(root.value(u"writingGoal"_s).toObject());
    // Filled from a fresh calendar, not from the project's present one. calendarFromJson keeps
    // what the file omits, and starting from the present calendar would let its months survive
    // into settings that do not mention them.
    core::Calendar calendar;
    calendarFromJson(calendar, root.value(u"calendar"_s).toObject());
    project.setCalendar(std::move(calendar));
    project.setTimelineViewSettings(
        timelineViewSettingsFromJson(root.value(u"timelineView"_s).toObject()));
    // The presets have no reader of their own: they are read here with the function used for the
    // current view, so a preset falls back on the same values.
    std::vector<core::TimelineViewPreset> presets;
    for (const QJsonValue element : root.value(u"timelineViewPresets"_s).toArray()) {
        const QJsonObject preset = element.toObject();
        presets.push_back({preset.value(u"name"_s).toString(),
                           timelineViewSettingsFromJson(preset.value(u"settings"_s).toObject())});
    }
    project.setTimelineViewPresets(std::move(presets));
}

// Reads the folder's project.json into the project. Returns nothing on success and the message on
// failure; in that case the project is untouched, because applyProjectJson runs only after the
// whole file has been parsed.
std::optional<QString> readProjectJson(core::Project& project, const QString& folder)
{
    const QString path = projectJsonPath(folder);
    // A missing file is no error, and the project keeps the settings it has. QFileInfo::exists
    // follows links, so a link whose target is gone counts as missing too.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    auto read = readJsonObject(path);
    // The variant holds either the object or the message. The std::get below would throw on a
    // message, so this return has to come first.
    if (auto* error = std::get_if<QString>(&read))
        return *error;
    applyProjectJson(project, std::get<QJsonObject>(read));
    return std::nullopt;
}

} // namespace ks::app
