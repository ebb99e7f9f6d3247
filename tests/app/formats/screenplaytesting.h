#pragma once
// Small helpers shared by the screenplay tests: readable elements in failures, a compact
// picture of an element list, and the shared sample files read as text.

#include "app/formats/fountain.h"
#include "support/tempproject.h"

#include <QString>

#include <ostream>
#include <vector>

namespace ks::app {

inline void PrintTo(const ScreenplayElement& e, std::ostream* os)
{
    *os << "{type " << int(e.type) << ", \"" << e.text.toStdString() << '"'
        << (e.dual ? ", dual" : "") << ", level " << e.level << '}';
}

} // namespace ks::app

namespace ks::test {

inline app::ScreenplayElement el(app::ScreenplayElementType type, const QString& text,
                                 bool dual = false, int level = 1)
{
    return app::ScreenplayElement{type, text, dual, level};
}

// One letter per element: S scene heading, A action, C character, D dialogue,
// P parenthetical, T transition, M centred, # section, = synopsis, B page break.
inline QString signature(const std::vector<app::ScreenplayElement>& elements)
{
    static const QString letters = QStringLiteral("SACDPTM#=B");
    QString out;
    for (const app::ScreenplayElement& e : elements) {
        const int type = int(e.type);
        out += type >= 0 && type < letters.size() ? letters.at(type) : QChar(u'?');
    }
    return out;
}

} // namespace ks::test
