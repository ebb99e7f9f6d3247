/*
 * Collects log messages by section and renders them as Markdown, regrouped under one heading for
 * each section.
 */
#include "app/conversion/conversionlog.h"

#include <QStringList>

namespace ks::app {

void appendConversionLog(ConversionLog& log, const QString& section, const QString& message)
{
    log.emplace_back(section, message);
}

QString conversionReportMarkdown(const ConversionLog& log)
{
    QStringList sections;
    for (const auto& line : log)
        if (!sections.contains(line.first))
            sections.append(line.first);

    QString text = QStringLiteral("# Conversion report\n");
    for (const QString& section : sections) {
        text += QStringLiteral("\n## %1\n").arg(section);
        // Rescans the whole log for each section, so lines logged under A, B, A come out as both A
        // lines, then B.
        for (const auto& line : log)
            if (line.first == section)
                text += QStringLiteral("- ") + line.second + QLatin1Char('\n');
    }
    return text;
}

} // namespace ks::app
