#pragma once
// How one spreadsheet cell looks: font flags, font, colours, alignment and number format.

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace ks::core {

enum class CellAlignment : std::uint32_t { Default = 0, Left = 1, Center = 2, Right = 3 };

enum class CellNumberFormat : std::uint32_t {
    General = 0,
    Number = 1,
    Currency = 2,
    Percent = 3,
    Scientific = 4,
};

// Names in files and tools. A value outside the table is written as the name of value 0
// ("default", "general"); reading compares the whole text case-sensitively and returns the
// fallback when nothing matches.
QString cellAlignmentToString(CellAlignment alignment);
CellAlignment cellAlignmentFromString(QStringView name, CellAlignment fallback);
QString cellNumberFormatToString(CellNumberFormat format);
CellNumberFormat cellNumberFormatFromString(QStringView name, CellNumberFormat fallback);

// Every unformatted cell has the default-constructed format. Empty texts and zero sizes
// mean "as the view shows it".
struct CellFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString fontFamily;
    int fontPointSize = 0;
    QString textColor;       // text QColor reads, "#rrggbb" as the panel writes it
    QString backgroundColor; // empty: no fill
    CellAlignment alignment = CellAlignment::Default;
    CellNumberFormat numberFormat = CellNumberFormat::General;
    int decimalPlaces = 2;

    friend bool operator==(const CellFormat&, const CellFormat&) = default;

    // Decimal places are ignored: they only matter for the non-general number formats, so a
    // format that differs from the default in nothing else is not worth storing.
    bool isDefault() const;
};

} // namespace ks::core

Q_DECLARE_METATYPE(ks::core::CellFormat)
