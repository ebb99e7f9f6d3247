#pragma once
// Finding documents in a project by title, for tests that check what a window action did.

#include "core/document.h"
#include "core/project.h"

#include <QString>
#include <QStringList>

namespace ks::test {

inline core::Document* documentTitled(core::Project& project, const QString& title)
{
    for (const auto& [id, object] : project.objects())
        if (auto* document = dynamic_cast<core::Document*>(object.get()))
            if (document->title() == title)
                return document;
    return nullptr;
}

// The titles of every document, sorted.
inline QStringList documentTitles(const core::Project& project)
{
    QStringList result;
    for (const auto& [id, object] : project.objects())
        if (const auto* document = dynamic_cast<const core::Document*>(object.get()))
            result << document->title();
    result.sort();
    return result;
}

} // namespace ks::test
