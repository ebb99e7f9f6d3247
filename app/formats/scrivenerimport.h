#pragma once
// Importing a Scrivener project folder: the binder becomes a tree of new prose documents
// whose bodies are the plain text of the items' RTF files.

#include "app/formats/importedmanuscript.h"

#include "core/id.h"

#include <QDir>
#include <QString>

#include <functional>
#include <vector>

namespace ks::app {

// One BinderItem element of the binder.
struct ScrivenerBinderItem
{
    QString uuid;
    // The first non-empty Title child.
    QString title;
    // "Text" and the folder types carry RTF text; a "TrashFolder" is not imported.
    QString type;
    std::vector<ScrivenerBinderItem> children;
};

// One item waiting to become a document, with the parent it goes under and its place.
struct ScrivenerTraversal
{
    const ScrivenerBinderItem* item = nullptr;
    core::ContentId parentId;
    int sortIndex = 0;
};

// What a binder parse could not take in.
struct ScrivenerBinderOmissions
{
    // BinderItem elements nested deeper than kMaxImportNesting levels, counting every item
    // inside them too. They are left out, so that a hostile binder cannot exhaust the stack
    // when the tree is taken apart.
    std::size_t tooDeep = 0;
    // Where and why the XML ended early (see xmlDamage); empty when it was read to its end.
    QString damage;
};

// The root document (titled after the first ".scrivx" file, else after the folder), then one
// document per binder item in depth-first order, trash left out. A folder without a readable
// binder gives the root alone; a binder damaged before its first item is refused, and the
// omissions name the items left out (too deep, or after a damaged place). Only reads files
// inside the folder.
ImportedManuscript importScrivener(const QString& folderPath);

// The top-level items of the Binder element, up to the first XML error; items still open
// at that point are dropped. omitted, when given, learns what was left out.
std::vector<ScrivenerBinderItem> parseScrivenerBinder(const QString& xmlText,
                                                      ScrivenerBinderOmissions* omitted = nullptr);

// The raw RTF of a text item: "Files/Data/<uuid>/content.rtf", else "Files/Docs/<uuid>.rtf".
// Empty when the uuid is empty or holds "..", "/", "\" or ":", when neither file can be read,
// or when the file lies outside the project folder.
QString readScrivenerContent(const QDir& projectFolder, const QString& uuid);

// The root (titled "Imported Project" when the title is empty) and the items' documents;
// loadContent gives the RTF of a text or folder item by its uuid.
ImportedManuscript buildScrivenerManuscript(
    const QString& projectTitle, const std::vector<ScrivenerBinderItem>& items,
    const std::function<QString(const QString&)>& loadContent);

// Pushes the children (trash folders left out) numbered 0, 1, 2, ... in reverse order, so
// that the first child is taken from the stack first.
void pushBinderChildren(std::vector<ScrivenerTraversal>& stack,
                        const std::vector<ScrivenerBinderItem>& children,
                        core::ContentId parentId);

} // namespace ks::app
