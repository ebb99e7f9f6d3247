#include "core/document.h"

#include "core/enumnames.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace ks::core {

namespace {

constexpr std::array<EnumName<DocumentKind>, 3> documentKindNames{{
    {DocumentKind::Prose, u"prose"},
    {DocumentKind::Screenplay, u"screenplay"},
    {DocumentKind::Note, u"note"},
}};

} // namespace

QString documentKindToString(DocumentKind kind)
{
    return enumToName<DocumentKind>(documentKindNames, kind);
}

std::optional<DocumentKind> documentKindFromString(QStringView name)
{
    return enumFromName<DocumentKind>(documentKindNames, name);
}

Document::Document(ContentId id, DocumentKind kind, QString title)
    : ContentObject(id, staticKind), kind_(kind), title_(std::move(title))
{
}

void Document::setBody(const QString& body)
{
    // The encoder reserves room for the worst case; a body lives long, so give it back.
    body_ = body.toUtf8();
    body_.squeeze();
}

void Document::setTensionLevel(int level)
{
    tensionLevel_ = std::clamp(level, 0, 10);
}

int countWords(QStringView text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar unit : text) {
        const bool space = unit.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace ks::core
