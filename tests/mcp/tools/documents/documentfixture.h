#pragma once
// A small manuscript built in memory for the document tool tests, with ids chosen by the
// test so that id order is known.

#include "core/document.h"
#include "core/project.h"
#include "core/undostack.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <ostream>

namespace ks::test {

// The id 00000000-0000-0000-0000-<n as 12 hex digits>; n > 0.
inline core::ContentId fixedId(int n)
{
    return core::ContentId(QUuid(QStringLiteral("00000000-0000-0000-0000-%1")
                                     .arg(n, 12, 16, QLatin1Char('0'))));
}

struct DocumentSpec
{
    int id = 0;
    QString title = {};
    int parent = 0; // 0: top level; otherwise the fixed id number of the parent
    int sortIndex = 0;
    QString body = {};
    core::DocumentKind kind = core::DocumentKind::Prose;
    bool aiExcluded = false;
};

struct Manuscript
{
    core::Project project;
    core::UndoStack undoStack;

    core::Document& add(const DocumentSpec& spec)
    {
        auto document = std::make_unique<core::Document>(fixedId(spec.id), spec.kind, spec.title);
        if (spec.parent != 0)
            document->setParentId(fixedId(spec.parent));
        document->setSortIndex(spec.sortIndex);
        document->setBody(spec.body);
        document->setAiExcluded(spec.aiExcluded);
        return static_cast<core::Document&>(*project.addObject(std::move(document)));
    }

    core::Document* document(int n) { return project.findAs<core::Document>(fixedId(n)); }
};

} // namespace ks::test
