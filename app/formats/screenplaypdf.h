#pragma once
// The printed screenplay: laid-out pages as an A4 PDF with margins of 25.4 mm all round, in
// Courier New (or the fixed-pitch face the machine has instead) at ten characters to the inch,
// about 12 points, with twelve points to a line (so that the 55 lines the layout puts on a page
// fit one printed page), each laid-out page one printed page, numbered only by the number in
// its own header line.

#include "app/formats/screenplayhtml.h"
#include "app/formats/screenplaylayout.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <vector>

class QPdfWriter;

namespace ks::app {

// An A4 PDF with inch margins, as manuscripts and screenplays are submitted, drawn by `draw`;
// the title is the document title the PDF carries.
QByteArray a4Pdf(const QString& title, const std::function<void(QPdfWriter&)>& draw);

// The fixed-pitch family screenplays print in on this machine: Courier New where it is
// installed, otherwise the family the machine's font configuration gives in its place.
// Chosen once for the life of the program.
QString screenplayPrintFamily();

// The PDF's bytes; the title is the document title the PDF carries. Printed in `family`, or
// in screenplayPrintFamily() when that is empty, at the size that gives every line the
// number of characters the page layout counts for it.
QByteArray screenplayPdf(const std::vector<ScreenplayPage>& pages,
                         const ScreenplayPageHeader& header, const QString& title,
                         const QString& family = QString());

} // namespace ks::app
