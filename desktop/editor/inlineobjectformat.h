#pragma once
// The character formats of the editor's inline objects. An inline object is one U+FFFC
// character whose format names the object type and carries the object's data; bodies keep
// them as text markers, so these numbers never reach a file.
#include <QTextFormat>

namespace ks::desktop {

inline constexpr int kEmbedObjectType = QTextFormat::UserObject + 1;
inline constexpr int kFootnoteObjectType = QTextFormat::UserObject + 2;

inline constexpr int kEmbedTargetProperty = QTextFormat::UserProperty + 1;
inline constexpr int kEmbedSectionProperty = QTextFormat::UserProperty + 2;
inline constexpr int kFootnoteIdProperty = QTextFormat::UserProperty + 3;

inline constexpr QChar kObjectCharacter = QChar(0xfffc);

} // namespace ks::desktop
