/*
 * Builds entities and workspaces with predictable ids, and reads a panel's QFormLayout back row by
 * row. Entities can be added before the project moves into its workspace, or later through the
 * workspace's own project pointer. The form helpers accept a panel that has no form layout and
 * report that in their result.
 */
#pragma once
// Small in-memory projects and form lookups shared by the codex panel tests.

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <QFormLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <memory>

namespace ks::test {

// Pads n to twelve decimal digits, so fixedId(42) ends in 000000000042. Equal numbers give equal
// text, which lets a test name an id that no object carries.
inline core::ContentId fixedId(int n)
{
    return core::ContentId::fromString(
        QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// Ownership goes to the project; the returned pointer is borrowed, for setting values after
// insertion.
inline core::Entity* addEntity(core::Project& project, const core::ContentId& id,
                               const core::ContentId& category, const QString& name)
{
    return static_cast<core::Entity*>(
        project.addObject(std::make_unique<core::Entity>(id, category, name)));
}

inline std::unique_ptr<app::Workspace> makeWorkspace(std::unique_ptr<core::Project> project,
                                                     const QString& folder = {})
{
    return std::make_unique<app::Workspace>(std::move(project), folder);
}

// The texts of the form's labels and spanning labels, top to bottom.
inline QStringList formTexts(const QWidget& panel)
{
    QStringList texts;
    auto* form = qobject_cast<QFormLayout*>(panel.layout());
    for (int row = 0; form && row < form->rowCount(); ++row) {
        for (auto role : {QFormLayout::LabelRole, QFormLayout::SpanningRole}) {
            // A role can be unfilled in a row, so the item is checked for null before its widget
            // is cast.
            QLayoutItem* item = form->itemAt(row, role);
            if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr)
                texts.append(label->text());
        }
    }
    return texts;
}

// The field widget of the first row labelled with the text; null when there is none.
inline QWidget* formField(const QWidget& panel, const QString& labelText)
{
    auto* form = qobject_cast<QFormLayout*>(panel.layout());
    for (int row = 0; form && row < form->rowCount(); ++row) {
        QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
        auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
        if (label && label->text() == labelText) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            // The first matching label ends the search, even if its row has no field.
            return field ? field->widget() : nullptr;
        }
    }
    return nullptr;
}

// Returns -1 without a form layout, which keeps that case apart from an empty form's 0.
inline int formRows(const QWidget& panel)
{
    auto* form = qobject_cast<QFormLayout*>(panel.layout());
    return form ? form->rowCount() : -1;
}

} // namespace ks::test
