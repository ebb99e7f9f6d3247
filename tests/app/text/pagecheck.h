#pragma once
// Checks rendered HTML fragments the way a published page is checked: inside a minimal HTML5
// page, through the external validator tidy (Debian package "tidy", listed in
// scripts/packages).

#include <QString>

namespace ks::test {

struct TidyResult
{
    bool ran = false;  // false when tidy could not be found or started
    int exitCode = -1; // 0 clean, 1 warnings, 2 errors
    QString messages;  // what tidy reported
};

// The fragment inside <body> of a minimal UTF-8 HTML5 page.
QString htmlPage(const QString& fragment);

// Runs "tidy -q -e" over the page of the fragment.
TidyResult tidyCheck(const QString& fragment);

} // namespace ks::test
