#pragma once
// Alternative texts of one document kept side by side. The body is always the text being
// edited and the active variant name says which version it is; the other versions wait in
// the variant list. These functions compute the next state from copies and never touch a
// document: the caller stores the result with SetDocumentVariantsCommand, one undo step.

#include "core/document.h"

#include <QString>

#include <vector>

namespace ks::app {

struct DocumentVariantState
{
    std::vector<core::DocumentVariant> variants;
    QString activeVariant;
    QString body;

    friend bool operator==(const DocumentVariantState&, const DocumentVariantState&) = default;
};

// Files the body in the list under the active name (the default name while the document
// has none) and goes on with the same body under the new name. The new name is not checked:
// callers refuse an empty one, and the list may end up holding a name twice.
DocumentVariantState addDocumentVariant(const std::vector<core::DocumentVariant>& variants,
                                        const QString& activeVariant, const QString& body,
                                        const QString& newName, const QString& defaultName);

// Exchanges the body with the variant at the index: the chosen version becomes the body
// and active name, and the outgoing version takes its slot, so switching back restores the
// earlier state exactly. An index outside the list returns the state unchanged.
DocumentVariantState switchDocumentVariant(const std::vector<core::DocumentVariant>& variants,
                                           const QString& activeVariant, const QString& body,
                                           int index, const QString& defaultName);

} // namespace ks::app
