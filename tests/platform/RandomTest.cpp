#include "platform/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace lottery {
namespace {

TEST(Random, BoundRules) {
    UniformRandom r(7);
    for (int i = 0; i < 200; ++i) {
        int v = r.Between(5, 2);  // reversed
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 5);
        int w = r.Between(-3, 1);  // negative counts as 0
        EXPECT_GE(w, 0);
        EXPECT_LE(w, 1);
    }
    EXPECT_EQ(r.Between(-5, -9), 0);
    EXPECT_EQ(r.Between(4, 4), 4);
}

// With 20,000 tickets an old 15-bit generator favoured 1 to 12,768 two to one, and with
// more than 32,768 it never reached the high tickets. Every part of the range must come up
// about equally often.
TEST(Random, EveryPartOfLargeRangesIsReached) {
    UniformRandom r(12345);
    for (int n : {20000, 100000, 2147483647}) {
        const int buckets = 10;
        std::vector<int> hits(buckets);
        const int draws = 100000;
        for (int i = 0; i < draws; ++i) {
            int v = r.Between(1, n);
            ASSERT_GE(v, 1);
            ASSERT_LE(v, n);
            hits[static_cast<std::size_t>((static_cast<long long>(v) - 1) * buckets / n)]++;
        }
        for (int h : hits) {
            // Expected 10,000 per bucket; 5 standard deviations is about 475.
            EXPECT_NEAR(h, draws / buckets, 500) << "range 1.." << n;
        }
    }
}

TEST(Random, SmallRangeIsUniform) {
    UniformRandom r(99);
    std::map<int, int> hits;
    for (int i = 0; i < 60000; ++i) {
        hits[r.Between(1, 3)]++;
    }
    ASSERT_EQ(hits.size(), 3u);
    for (auto [value, count] : hits) {
        EXPECT_NEAR(count, 20000, 600) << value;
    }
}

TEST(Random, SeedingFromEntropyGivesDifferentStreams) {
    UniformRandom a, b;
    a.Seed();
    b.Seed();
    std::vector<int> sa, sb;
    for (int i = 0; i < 8; ++i) {
        sa.push_back(a.Between(0, 1 << 30));
        sb.push_back(b.Between(0, 1 << 30));
    }
    EXPECT_NE(sa, sb);
}

}  // namespace
}  // namespace lottery
