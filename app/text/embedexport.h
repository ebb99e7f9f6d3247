#pragma once
// Embed markers replaced for export: as Markdown for the compiled manuscript (every exporter
// built on it then gets the expanded text), and as HTML for a website page.

#include "app/text/embeds.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace ks::core {
class Taxonomy;
}

namespace ks::app {

// Turns a document's stored body into the text an export works with (for example a rich-text
// body into Markdown). Without one, bodies are used as stored.
using EmbedBodyConverter = std::function<QString(const QString&)>;

// Each marker replaced by a blank line, its object's Markdown and a blank line. A text
// without markers comes back unchanged; markers inside embedded bodies are left as text.
QString expandEmbedsAsMarkdown(const ks::core::Project* project, const MountedLibraries* libraries,
                               const QString& text,
                               const EmbedBodyConverter& bodyConverter = EmbedBodyConverter());

// The Markdown text as HTML with each marker replaced by its framed HTML. The stretches
// between markers are rendered separately, so a block a marker interrupts becomes two.
QString renderEmbedsForWebsite(const ks::core::Project* project, const MountedLibraries* libraries,
                               const QString& text,
                               const ChartPictureProvider& chartPicture = ChartPictureProvider());

// The Markdown of one marker (only its target and section are read).
QString renderEmbedMarkdown(const ks::core::Project* project, const MountedLibraries* libraries,
                            const EmbedRef& embed,
                            const EmbedBodyConverter& bodyConverter = EmbedBodyConverter());

QString documentEmbedMarkdown(const ks::core::Document& document, const QString& section,
                              const EmbedBodyConverter& bodyConverter = EmbedBodyConverter());
// The first row of the sheet becomes the table's header.
QString spreadsheetEmbedMarkdown(const ks::core::Spreadsheet& spreadsheet);
QString chartEmbedMarkdown(const ks::core::Chart& chart);
QString mapEmbedMarkdown(const ks::core::Map& map);
QString entityEmbedMarkdown(const ks::core::Entity& entity, const ks::core::Taxonomy& taxonomy);

// A pipe table: the header row, the separator, one row per data row as long as it is.
QString markdownTable(const QStringList& header, const QList<QStringList>& rows);
// "| a | b |" and a line feed; "|" in a cell written "\|", line breaks as spaces.
QString markdownTableRow(const QStringList& cells);

} // namespace ks::app
