#pragma once
// The words of a PDF with where they stand, as the outside reader pdftotext (Debian package
// "poppler-utils", listed in scripts/packages) finds them with -bbox: for tests that check
// where a printed page puts its text.

#include <QString>

#include <optional>
#include <vector>

namespace ks::test {

struct PdfWord
{
    QString text;
    // In points from the top left corner of the page.
    double left = 0;
    double top = 0;
    double right = 0;
};

// One line of a page: the words sharing a baseline, left to right.
struct PdfLine
{
    double top = 0;
    std::vector<PdfWord> words;

    double left() const { return words.front().left; }
    // The words joined by single spaces.
    QString text() const;
};

struct PdfPage
{
    double width = 0;
    double height = 0;
    // Top to bottom.
    std::vector<PdfLine> lines;
};

// The pages of the PDF at the path; no value (and a failure added to the test) when
// pdftotext is missing or cannot read it.
std::optional<std::vector<PdfPage>> pdfPages(const QString& path);

} // namespace ks::test
