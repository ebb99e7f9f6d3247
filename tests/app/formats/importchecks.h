#pragma once
// Checks shared by the importer tests: the documents an import made, compared with a table,
// and lookups by title.

#include "app/formats/importedmanuscript.h"
#include "core/contentobject.h"
#include "core/document.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace ks::test {

// One document an import is expected to make, in the order of the result.
struct ExpectedDocument
{
    QString title;
    int parent; // index into the result, -1 for none
    int sortIndex;
    QString body = {};
    QString synopsis = {};
};

// The result holds exactly the expected documents, each of the kind; name labels failures.
// expectProse and expectNotes expect the documents of a manuscript and of a notes tool.
inline void expectDocuments(const app::ImportedManuscript& result,
                            const std::vector<ExpectedDocument>& expected,
                            core::DocumentKind kind, const char* name)
{
    ASSERT_EQ(result.documents.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const core::Document& document = *result.documents[i];
        EXPECT_EQ(document.title(), expected[i].title) << name << " #" << i;
        const core::ContentId parent = expected[i].parent < 0
                                           ? core::ContentId()
                                           : result.documents[expected[i].parent]->id();
        EXPECT_EQ(document.parentId(), parent) << name << " #" << i;
        EXPECT_EQ(document.sortIndex(), expected[i].sortIndex) << name << " #" << i;
        EXPECT_EQ(document.body(), expected[i].body) << name << " #" << i;
        EXPECT_EQ(document.synopsis(), expected[i].synopsis) << name << " #" << i;
        EXPECT_EQ(document.kind(), kind) << name;
    }
}

inline void expectProse(const app::ImportedManuscript& result,
                        const std::vector<ExpectedDocument>& expected, const char* name)
{
    expectDocuments(result, expected, core::DocumentKind::Prose, name);
}

inline void expectNotes(const app::ImportedManuscript& result,
                        const std::vector<ExpectedDocument>& expected, const char* name)
{
    expectDocuments(result, expected, core::DocumentKind::Note, name);
}

// The first imported document with the title; null when there is none.
inline const core::Document* findTitled(const app::ImportedManuscript& result,
                                        const QString& title)
{
    for (const auto& document : result.documents) {
        if (document->title() == title)
            return document.get();
    }
    return nullptr;
}

// The link to the document that imported text carries; empty for none.
inline QString documentUrl(const core::Document* document)
{
    return document ? core::objectUrl(document->id()) : QString();
}

} // namespace ks::test
