/*
 * Files the text being edited into the variant list under its outgoing name, and goes on with
 * either the same text under a new name or the version picked from the list.
 */
#include "app/text/documentvariants.h"

namespace ks::app {

namespace {

QString outgoingName(const QString& activeVariant, const QString& defaultName)
{
    return activeVariant.isEmpty() ? defaultName : activeVariant;
}

} // namespace

DocumentVariantState addDocumentVariant(const std::vector<core::DocumentVariant>& variants,
                                        const QString& activeVariant, const QString& body,
                                        const QString& newName, const QString& defaultName)
{
    DocumentVariantState state{variants, newName, body};
    state.variants.push_back({outgoingName(activeVariant, defaultName), body});
    return state;
}

DocumentVariantState switchDocumentVariant(const std::vector<core::DocumentVariant>& variants,
                                           const QString& activeVariant, const QString& body,
                                           int index, const QString& defaultName)
{
    if (index < 0 || static_cast<std::size_t>(index) >= variants.size())
        return {variants, activeVariant, body};
    // Name and text are read from the untouched input, so the slot can be overwritten next. With
    // "Draft" active and "Short" at index 0, "Short" becomes active and slot 0 holds "Draft".
    DocumentVariantState state{variants, variants[index].name, variants[index].text};
    state.variants[index] = {outgoingName(activeVariant, defaultName), body};
    return state;
}

} // namespace ks::app
