#pragma once
// Semantic search over the codex: one embedding vector per entity, compared with a query's
// vector by cosine similarity. Held in memory by the main window; never saved.

#include "core/id.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace ks::app {

// 0 for an empty vector, vectors of different lengths and zero vectors.
float cosineSimilarity(const std::vector<float>& a, const std::vector<float>& b);

// Entries in insertion order, at most one per id, none with a null id or an empty vector.
// Vectors may differ in length after a model change; such pairs never match.
class WorldIndex
{
public:
    // Stores or replaces one entity's vector; a replaced entry keeps its place. A null id
    // or an empty vector is ignored.
    void update(core::ContentId id, std::vector<float> embedding);
    void clear() { entries_.clear(); }
    bool contains(core::ContentId id) const;
    std::size_t size() const { return entries_.size(); }
    // Empty when the entity is not indexed.
    std::vector<float> embedding(core::ContentId id) const;
    // The k best entries by cosine score, best first; only scores above 0 are returned.
    std::vector<std::pair<core::ContentId, float>> search(const std::vector<float>& query,
                                                          int k) const;

private:
    struct Entry
    {
        core::ContentId id;
        std::vector<float> embedding;
    };
    std::vector<Entry> entries_;
};

} // namespace ks::app
