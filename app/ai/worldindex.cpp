/*
 * Ranks stored vectors against a query vector by the cosine of the angle between them. Updates
 * keep one entry per id, and a search scores the entries in a linear pass, then sorts only as many
 * as it returns.
 */
#include "app/ai/worldindex.h"

#include <algorithm>
#include <cmath>

namespace ks::app {

// Divides the dot product by both lengths, so only direction counts: {1, 0} and {1, 1} give 1 / (1
// * 1.414), about 0.707. Sums are kept in double to limit rounding over long vectors.
float cosineSimilarity(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.empty() || a.size() != b.size())
        return 0.0f;
    double dot = 0.0;
    double normA = 0.0;
    double normB = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double x = a[i];
        const double y = b[i];
        dot += x * y;
        normA += x * x;
        normB += y * y;
    }
    // Written as a negated comparison so that a not-a-number norm is caught along with zero.
    if (!(normA > 0.0) || !(normB > 0.0))
        return 0.0f;
    return float(dot / (std::sqrt(normA) * std::sqrt(normB)));
}

void WorldIndex::update(core::ContentId id, std::vector<float> embedding)
{
    if (id.isNull() || embedding.empty())
        return;
    for (Entry& entry : entries_) {
        if (entry.id == id) {
            entry.embedding = std::move(embedding);
            return;
        }
    }
    entries_.push_back({id, std::move(embedding)});
}

bool WorldIndex::contains(core::ContentId id) const
{
    return std::ranges::any_of(entries_, [&](const Entry& entry) { return entry.id == id; });
}

// Returns a copy. An empty result can only mean "not indexed", since update() never stores an
// empty vector.
std::vector<float> WorldIndex::embedding(core::ContentId id) const
{
    for (const Entry& entry : entries_) {
        if (entry.id == id)
            return entry.embedding;
    }
    return {};
}

std::vector<std::pair<core::ContentId, float>>
WorldIndex::search(const std::vector<float>& query, int k) const
{
    std::vector<std::pair<core::ContentId, float>> scored;
    if (query.empty() || k < 1)
        return scored;
    scored.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        const float score = cosineSimilarity(query, entry.embedding);
        if (score > 0.0f) // drops zero, negative and not-a-number scores
            scored.emplace_back(entry.id, score);
    }
    // The cast relies on the check for k < 1 above, as a negative k would turn into a huge count.
    // With 5 scored entries and k = 3, the best 3 are sorted to the front and the rest cut off;
    // entries with equal scores come in no particular order.
    const auto kept = std::min(scored.size(), std::size_t(k));
    const auto better = [](const auto& a, const auto& b) { return a.second > b.second; };
    std::partial_sort(scored.begin(), scored.begin() + std::ptrdiff_t(kept), scored.end(),
                      better);
    scored.resize(kept);
    return scored;
}

} // namespace ks::app
