#pragma once
// The printed screenplay: laid-out pages as an A4 PDF with margins of 25.4 mm all round, in
// Courier New at 12 points with twelve points to a line (so that the 55 lines the layout puts
// on a page fit one printed page), each laid-out page one printed page, numbered only by the
// number in its own header line.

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

// The PDF's bytes; the title is the document title the PDF carries.
QByteArray screenplayPdf(const std::vector<ScreenplayPage>& pages,
                         const ScreenplayPageHeader& header, const QString& title);

} // namespace ks::app
