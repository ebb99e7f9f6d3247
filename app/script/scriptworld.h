#pragma once
// The global `world` that macros see: a small, string-based view of the project's codex
// entities, documents and categories, and a handful of edits. Every edit is one command on
// the undo stack, so a script that changes ten things leaves ten undo steps. Ids cross the
// script boundary as UUID text without braces and are accepted back with or without them.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ks::core {
class Project;
class UndoStack;
} // namespace ks::core

namespace ks::app {

class ScriptWorld : public QObject
{
    Q_OBJECT

public:
    // Neither is owned; both must outlive the object.
    ScriptWorld(core::Project* project, core::UndoStack* undoStack, QObject* parent = nullptr);

    // Reading: lists are in id order, not by name.
    Q_INVOKABLE QStringList entityIds() const;
    Q_INVOKABLE QVariantList entities() const;
    Q_INVOKABLE QString entityName(const QString& id) const;
    Q_INVOKABLE QString findEntity(const QString& name) const;
    Q_INVOKABLE QString field(const QString& id, const QString& key) const;
    Q_INVOKABLE QStringList documentIds() const;
    Q_INVOKABLE QVariantList documents() const;
    Q_INVOKABLE QString documentTitle(const QString& id) const;
    Q_INVOKABLE QString documentBody(const QString& id) const;
    Q_INVOKABLE QStringList categoryIds() const;
    Q_INVOKABLE QVariantList categories() const;
    Q_INVOKABLE QString categoryName(const QString& id) const;
    Q_INVOKABLE QString findCategory(const QString& name) const;

    // Editing: refused calls return an empty string or false and push nothing.
    Q_INVOKABLE QString createEntity(const QString& name);
    Q_INVOKABLE bool setField(const QString& id, const QString& key, const QString& value);
    Q_INVOKABLE bool renameEntity(const QString& id, const QString& name);
    Q_INVOKABLE QString createEntityInCategory(const QString& name, const QString& categoryId);
    Q_INVOKABLE QString createDocument(const QString& title);
    Q_INVOKABLE bool setDocumentBody(const QString& id, const QString& body);
    Q_INVOKABLE bool setDocumentTitle(const QString& id, const QString& title);
    Q_INVOKABLE QString createCategory(const QString& name);

private:
    core::Project* project_;
    core::UndoStack* undoStack_;
};

} // namespace ks::app
