#pragma once
// Embed markers in document text, "![[Title]]" or "![[Title#Section]]", that show another
// object of the project (a document or one section of it, a spreadsheet, a chart, a map or a
// codex entity) in place; and the HTML of each embedded kind and of an entity's card. Every
// function reads the project and never changes it.

#include "core/id.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ks::core {
class Chart;
class ContentObject;
class Document;
class Entity;
class Map;
class Project;
class Spreadsheet;
class Taxonomy;
} // namespace ks::core

namespace ks::app {

// How much of a spreadsheet or chart an embed shows; the rest is summarised in a note.
constexpr std::uint32_t kShownRows = 20;
constexpr std::uint32_t kShownColumns = 12;
constexpr std::size_t kShownCategories = 12;
constexpr std::size_t kShownSeries = 20;

class MountedLibraries;

// One marker found in a text. Target and section are trimmed and unescaped; start and length
// cover the whole marker, from "!" to the last "]", in UTF-16 code units.
struct EmbedRef
{
    QString target;
    QString section;
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const EmbedRef&, const EmbedRef&) = default;
};

// Given a chart's id, the path or address of a picture of it, or an empty text for none.
using ChartPictureProvider = std::function<QString(const ks::core::ContentId&)>;

// One marker: the whole of it, the text between the brackets captured.
const QRegularExpression& embedMarkerPattern();

// The chart's value at the index as an embed shows it (six significant digits), "0" past the
// last value.
QString formatChartValue(const std::vector<double>& values, std::size_t index);

// Every marker of the text, in text order.
std::vector<EmbedRef> findEmbeds(const QString& text);
// "![[" target, "#" section when there is one, "]]", each part escaped.
QString embedMarker(const QString& target, const QString& section);
// "%" as "%25", "#" as "%23", "]" as "%5D"; decoding is the exact inverse.
QString encodeEmbedTarget(const QString& text);
QString decodeEmbedTarget(const QString& text);

// The name a marker finds the object by: the title of a document, spreadsheet, map or chart,
// the name of an entity; empty for every other kind, which cannot be embedded.
QString embedTitle(const ks::core::ContentObject* object);

// The first object in id order whose embed title equals the trimmed target, letter case
// ignored; the null id for none. libraries may be null.
ks::core::ContentId resolveEmbedTarget(const ks::core::Project* project,
                                       const MountedLibraries* libraries, const QString& target);

// The text without the markers of objects the audience may not see. An empty audience
// changes nothing; markers that name nothing stay.
QString removeHiddenEmbeds(const ks::core::Project* project, const QString& text,
                           const QString& audience);

// The framed HTML that stands for one marker (only its target and section are read).
QString renderEmbedHtml(const ks::core::Project* project, const MountedLibraries* libraries,
                        const EmbedRef& embed,
                        const ChartPictureProvider& chartPicture = ChartPictureProvider());

QString documentEmbedHtml(const ks::core::Document& document, const QString& section);
QString spreadsheetEmbedHtml(const ks::core::Spreadsheet& spreadsheet);
QString chartEmbedHtml(const ks::core::Chart& chart);
QString mapEmbedHtml(const ks::core::Map& map);
// A one-cell bordered table around the inner HTML.
QString embedFrameHtml(const QString& innerHtml);
// HTML-looking text goes through the allow-list sanitiser (a whole document gives only the
// content of its body); anything else is escaped, with line feeds as <br>, in a paragraph.
QString bodyToEmbedHtml(const QString& body);

// The section of a rich-text body that starts at the heading of that name (letter case
// ignored) and ends before the next heading of the same or a higher level; empty when no
// heading has that name.
QString htmlSection(const QString& body, const QString& section);
// The same for a plain or Markdown body with "#" heading lines.
QString markdownSection(const QString& body, const QString& section);

// The card of an entity: its name in bold, its category's name, its summary, and the picture
// in front when imagePath is not empty.
QString formatEntityCardHtml(const ks::core::Entity& entity, const ks::core::Taxonomy& taxonomy,
                             const QString& imagePath);
// The card of an entity of the project, without picture; empty when id is not one.
QString entityCardHtml(const ks::core::Project* project, const ks::core::ContentId& id);
// The card of an entity of the project or of a mounted library, with its portrait when a
// project folder is given; empty when id is not an entity.
QString libraryEntityCardHtml(const ks::core::Project* project, const MountedLibraries* libraries,
                              const ks::core::ContentId& id, const QString& projectFolder);
// The file of the entity's portrait (the first gallery item when it is an image), or empty.
// Only a file inside the project folder, or inside the folder of the library that holds the
// picture, is ever returned.
QString entityPortraitPath(const ks::core::Project* project, const MountedLibraries* libraries,
                           const ks::core::Entity& entity, const QString& projectFolder);
// The first non-empty value of a field named "summary", else of one named "description"
// (names compared lower-cased, fields in key order); empty when neither has one.
QString entitySummary(const ks::core::Entity& entity);

} // namespace ks::app
