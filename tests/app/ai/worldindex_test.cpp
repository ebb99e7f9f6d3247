/*
 * Tests the in-memory vector index behind similarity lookups. update stores one embedding per id,
 * and search ranks the stored embeddings against a query by cosine similarity, so the first test
 * covers the scoring on which the order of the hits depends.
 */
#include "app/ai/worldindex.h"

#include "aitestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ks::app {
namespace {

using test::nid;

TEST(WorldIndexTest, CosineSimilarityOfVectorPairs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<float> a;
        std::vector<float> b;
        float expected;
    };
    // Vectors that cannot be compared score 0 instead of failing. Squaring 3e30 gives 9e60, far
    // above the float maximum of about 3.4e38, so the sums need a wider type or scaling. A NaN
    // norm compares unequal to zero, so a plain check for zero would let it through.
    const std::vector<Case> cases = {
        {"same direction", {1, 2, 3}, {2, 4, 6}, 1.0f},
        {"orthogonal", {1, 0}, {0, 5}, 0.0f},
        {"opposite", {1, 1}, {-1, -1}, -1.0f},
        {"zero vector", {0, 0, 0}, {1, 2, 3}, 0.0f},
        {"different lengths", {1, 2}, {1, 2, 3}, 0.0f},
        {"both empty", {}, {}, 0.0f},
        {"large values do not overflow", {3e30f, 4e30f}, {3e30f, 4e30f}, 1.0f},
        {"not-a-number norm gives 0", {nan, 1}, {1, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(cosineSimilarity(c.a, c.b), c.expected, 1e-6);
    }
}

TEST(WorldIndexTest, UpdateKeepsOneEntryPerIdInPlace)
{
    WorldIndex index;
    // A null id or an empty embedding is ignored, so neither adds an entry.
    index.update({}, {1, 0});
    index.update(nid(1), {});
    EXPECT_EQ(index.size(), 0u);

    index.update(nid(1), {1, 0});
    index.update(nid(2), {0, 1});
    index.update(nid(1), {0.6f, 0.8f});
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index.embedding(nid(1)), (std::vector<float>{0.6f, 0.8f}));
    EXPECT_TRUE(index.contains(nid(2)));
    EXPECT_FALSE(index.contains(nid(3)));
    // An unknown id yields an empty vector, which cannot be mistaken for a stored one because
    // empty embeddings are refused.
    EXPECT_TRUE(index.embedding(nid(3)).empty());

    // Equal scores would hide the order; distinct ones show that entry 1 kept its place by
    // replacing rather than appending.
    const auto hits = index.search({1, 1}, 5);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].first, nid(1));
    index.clear();
    EXPECT_EQ(index.size(), 0u);
}

TEST(WorldIndexTest, SearchReturnsTheBestPositiveScoresFirst)
{
    WorldIndex index;
    index.update(nid(1), {1, 0, 0});       // same way as the query
    index.update(nid(2), {0, 1, 0});       // orthogonal
    index.update(nid(3), {-1, 0, 0});      // opposite
    index.update(nid(4), {1, 1, 0});       // 45 degrees
    index.update(nid(5), {2, 0, 0});       // same way, longer
    index.update(nid(6), {1, 0});          // other length
    index.update(nid(7), {1, 0.2f, 0});    // close

    // Against this query ids 1 and 5 score 1, id 7 about 0.98 and id 4 about 0.71. Ids 2 and 6
    // score 0 and id 3 scores -1, so these three are left out however large k is.
    const std::vector<float> query = {3, 0, 0};
    struct Case
    {
        const char* name;
        std::vector<float> query;
        int k;
        std::size_t count;
    };
    const std::vector<Case> cases = {
        {"k of zero", query, 0, 0},
        {"negative k", query, -1, 0},
        {"empty query", {}, 3, 0},
        {"k below the positives", query, 2, 2},
        {"k above the positives returns them all", query, 100, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index.search(c.query, c.k).size(), c.count);
    }

    const auto hits = index.search(query, 100);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_FLOAT_EQ(hits[0].second, 1.0f);
    EXPECT_FLOAT_EQ(hits[1].second, 1.0f);
    // Ids 1 and 5 tie, as length does not affect the cosine. The set leaves their order open.
    EXPECT_EQ(std::set({hits[0].first, hits[1].first}), std::set({nid(1), nid(5)}));
    EXPECT_EQ(hits[2].first, nid(7));
    EXPECT_EQ(hits[3].first, nid(4));
}

} // namespace
} // namespace ks::app
