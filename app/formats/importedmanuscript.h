#pragma once
// What every manuscript importer hands back: new documents that belong to no project yet.

#include "core/document.h"

#include <memory>
#include <vector>

namespace ks::app {

// The new documents in the order in which they are to be added to a project. Every document
// has a fresh id; a parent always stands earlier in the vector than its children, and a
// document's place among its siblings is its sort index. The record owns the documents
// until the caller moves them out. An importer that finds nothing returns an empty vector
// or its root document alone; there is no error field.
struct ImportedManuscript
{
    std::vector<std::unique_ptr<core::Document>> documents;
};

} // namespace ks::app
