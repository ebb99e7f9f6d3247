/*
 * Gives the editor's tests a workspace over a new project and an editor to drive. A test adds
 * entities or documents straight to the project, then calls show(), which binds the editor to the
 * workspace before putting a document up. The remaining helpers place the cursor and read back
 * what the editor holds.
 */
#pragma once
// A document editor bound to a small in-memory project, for the editor's tests.
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/inlineobjectformat.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ks::test {

class EditorTest : public testing::Test
{
protected:
    // An empty folder means a project with no place on disk. The fixed size keeps layout from
    // depending on the platform's default.
    explicit EditorTest(QString folder = {})
        : workspace(std::make_unique<core::Project>(), std::move(folder))
    {
        editor.resize(800, 600);
    }

    core::ContentId addDocument(const QString& body,
                                core::DocumentKind kind = core::DocumentKind::Prose)
    {
        auto document =
            std::make_unique<core::Document>(core::ContentId::generate(), kind, QStringLiteral("D"));
        document->setBody(body);
        // The id is read before the move, since the pointer is null afterwards.
        const core::ContentId id = document->id();
        workspace.project()->addObject(std::move(document));
        return id;
    }

    core::ContentId addEntity(const QString& name)
    {
        auto entity =
            std::make_unique<core::Entity>(core::ContentId::generate(), core::ContentId(), name);
        const core::ContentId id = entity->id();
        workspace.project()->addObject(std::move(entity));
        return id;
    }

    core::Document* document(const core::ContentId& id)
    {
        return workspace.project()->findAs<core::Document>(id);
    }

    // Binds the workspace and shows a new prose document with this body.
    core::ContentId show(const QString& body,
                         core::DocumentKind kind = core::DocumentKind::Prose)
    {
        const core::ContentId id = addDocument(body, kind);
        // The id names an object in this workspace, so the workspace has to be bound before the
        // document is asked for.
        editor.setSession(&workspace);
        editor.showDocument(id);
        return id;
    }

    // The object types of the editor's fragments, in order, that are inline objects.
    std::vector<int> objectTypes() const
    {
        std::vector<int> types;
        for (QTextBlock block = editor.document()->begin(); block.isValid();
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const int type = it.fragment().charFormat().objectType();
                if (type != 0) {
                    // Neighbouring characters with equal formats share one fragment, so a fragment
                    // of length 2 stands for two objects and adds its type twice.
                    for (int i = 0; i < it.fragment().length(); ++i)
                        types.push_back(type);
                }
            }
        }
        return types;
    }

    void placeCursor(int position)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        editor.setTextCursor(cursor);
    }

    // Declared before the editor, so it is built first and destroyed last; the editor never
    // outlives the workspace it is bound to.
    app::Workspace workspace;
    desktop::DocumentEditor editor;
};

} // namespace ks::test
