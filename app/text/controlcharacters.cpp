#include "app/text/controlcharacters.h"

#include <algorithm>

namespace ks::app {

QString withoutControlCharacters(QString text)
{
    const auto isControl = [](QChar c) {
        return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
    };
    // Most texts hold none: they are handed back without a copy.
    const auto first = std::find_if(text.cbegin(), text.cend(), isControl);
    if (first == text.cend())
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        if (c == u'\v' || c == u'\f')
            kept += u' ';
        else if (!isControl(c))
            kept += c;
    }
    return kept;
}

} // namespace ks::app
