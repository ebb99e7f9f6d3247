#pragma once
// Simple case folding of one code point, as case-insensitive comparison folds it, with the
// ASCII letters done without a look into the Unicode tables: most text is ASCII, and
// searches fold every character they read.

#include <QChar>

namespace ks::core {

inline char32_t foldCase(char32_t codePoint)
{
    if (codePoint < 128)
        return codePoint >= U'A' && codePoint <= U'Z' ? codePoint + (U'a' - U'A') : codePoint;
    return QChar::toCaseFolded(codePoint);
}

} // namespace ks::core
