#pragma once
// The conversion's run log, (section, message) lines in the order written, and its rendering
// as a Markdown report.

#include <QString>

#include <utility>
#include <vector>

namespace ks::app {

using ConversionLog = std::vector<std::pair<QString, QString>>;

void appendConversionLog(ConversionLog& log, const QString& section, const QString& message);

// "# Conversion report", then one "## section" per distinct section (exact comparison) in
// order of first appearance, each followed by "- message" for all of its lines in log order.
QString conversionReportMarkdown(const ConversionLog& log);

} // namespace ks::app
