/*
 * Converts cell alignments and number formats to their names and back, and tells whether a format
 * is worth storing. Writing and reading share one table per enum, so a name that was written can
 * be read again.
 */
#include "core/cellformat.h"

#include "core/enumnames.h"

#include <array>

namespace ks::core {

namespace {

// The first row also serves as the name for values outside the table, so Default has to stay
// first. A new enumerator needs its own row, or it would be written as "default".
constexpr std::array<EnumName<CellAlignment>, 4> alignmentNames{{
    {CellAlignment::Default, u"default"},
    {CellAlignment::Left, u"left"},
    {CellAlignment::Center, u"center"},
    {CellAlignment::Right, u"right"},
}};

constexpr std::array<EnumName<CellNumberFormat>, 5> numberFormatNames{{
    {CellNumberFormat::General, u"general"},
    {CellNumberFormat::Number, u"number"},
    {CellNumberFormat::Currency, u"currency"},
    {CellNumberFormat::Percent, u"percent"},
    {CellNumberFormat::Scientific, u"scientific"},
}};

// Registration at load time so that QVariants and queued signals work without a call.
const bool cellFormatRegistered = [] {
    qRegisterMetaType<CellFormat>("ks::core::CellFormat");
    return true;
}();

} // namespace

QString cellAlignmentToString(CellAlignment alignment)
{
    return enumToName<CellAlignment>(alignmentNames, alignment, alignmentNames[0].name);
}

CellAlignment cellAlignmentFromString(QStringView name, CellAlignment fallback)
{
    return enumFromName<CellAlignment>(alignmentNames, name).value_or(fallback);
}

QString cellNumberFormatToString(CellNumberFormat format)
{
    return enumToName<CellNumberFormat>(numberFormatNames, format, numberFormatNames[0].name);
}

CellNumberFormat cellNumberFormatFromString(QStringView name, CellNumberFormat fallback)
{
    return enumFromName<CellNumberFormat>(numberFormatNames, name).value_or(fallback);
}

bool CellFormat::isDefault() const
{
    // A format whose only change is decimalPlaces = 4 is default here, although operator== tells
    // it apart from CellFormat{}.
    return !bold && !italic && !underline && !strikeOut && fontFamily.isEmpty()
        && fontPointSize == 0 && textColor.isEmpty() && backgroundColor.isEmpty()
        && alignment == CellAlignment::Default && numberFormat == CellNumberFormat::General;
}

} // namespace ks::core
