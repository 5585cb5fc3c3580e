#include "platform/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "journal/DrawProof.h"

namespace lottery {
namespace {

// The chance tests measure both generators: the rolling display's and the one every
// winner comes from.
struct Generator {
    const char* name;
    std::function<std::unique_ptr<Random>(std::uint64_t seed)> make;
};

std::unique_ptr<Random> MakePicks(std::uint64_t seed) {
    std::string key(kSeedBytes, '\0');
    for (std::size_t i = 0; i < 8; ++i) {
        key[i] = static_cast<char>((seed >> (8 * i)) & 0xFF);
    }
    return std::make_unique<PickGenerator>(key, "42", ListFingerprint({"1a1", "2b2"}));
}

class Chances : public ::testing::TestWithParam<Generator> {};

TEST_P(Chances, BoundRules) {
    auto r = GetParam().make(7);
    for (int i = 0; i < 200; ++i) {
        int v = r->Between(5, 2);  // reversed
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 5);
        int w = r->Between(-3, 1);  // negative counts as 0
        EXPECT_GE(w, 0);
        EXPECT_LE(w, 1);
    }
    EXPECT_EQ(r->Between(-5, -9), 0);
    EXPECT_EQ(r->Between(4, 4), 4);
}

// With 20,000 tickets an old 15-bit generator favoured 1 to 12,768 two to one, and with
// more than 32,768 it never reached the high tickets. Every part of the range must come up
// about equally often.
TEST_P(Chances, EveryPartOfLargeRangesIsReached) {
    auto r = GetParam().make(12345);
    for (int n : {20000, 100000, 2147483647}) {
        const int buckets = 10;
        std::vector<int> hits(buckets);
        const int draws = 100000;
        for (int i = 0; i < draws; ++i) {
            int v = r->Between(1, n);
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

TEST_P(Chances, SmallRangeIsUniform) {
    auto r = GetParam().make(99);
    std::map<int, int> hits;
    for (int i = 0; i < 60000; ++i) {
        hits[r->Between(1, 3)]++;
    }
    ASSERT_EQ(hits.size(), 3u);
    for (auto [value, count] : hits) {
        EXPECT_NEAR(count, 20000, 600) << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothGenerators, Chances,
    ::testing::Values(Generator{"rolling",
                                [](std::uint64_t seed) -> std::unique_ptr<Random> {
                                    return std::make_unique<UniformRandom>(seed);
                                }},
                      Generator{"picks", MakePicks}),
    [](const ::testing::TestParamInfo<Generator>& param) { return std::string(param.param.name); });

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

// The published formula, pinned by values an independent implementation (Python's hmac and
// hashlib) computed: fingerprint, commitment, the positions of ten picks from a pool of ten
// down to one, and a pool so large that three words of the first block are rejected.
TEST(PickGenerator, FollowsThePublishedFormula) {
    std::string seed;
    for (int i = 0; i < 32; ++i) {
        seed.push_back(static_cast<char>(i));
    }
    // "1陈一木1", "2吴三禾2" and an empty line, in GBK.
    const std::string fingerprint =
        ListFingerprint({"1\xb3\xc2\xd2\xbb\xc4\xbe"
                         "1",
                         "2\xce\xe2\xc8\xfd\xba\xcc"
                         "2",
                         ""});
    EXPECT_EQ(ToHex(fingerprint),
              "f536e3d9c0a3435c362f6c89fa83646b4619ef5013a2457bcf9f3d6980c66084");
    EXPECT_EQ(ToHex(Commitment(seed)),
              "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd");
    const std::string outside = "骰子 3 5";
    PickGenerator picks(seed, outside, fingerprint);
    std::vector<std::size_t> positions;
    for (std::size_t m = 10; m >= 1; --m) {
        positions.push_back(picks.Next(m));
    }
    EXPECT_EQ(positions, (std::vector<std::size_t>{7, 2, 2, 0, 5, 4, 0, 0, 1, 0}));
    EXPECT_EQ(picks.Picks(), 10u);

    PickGenerator huge(seed, outside, fingerprint);
    const std::size_t m = (std::size_t{1} << 63) + 1;
    EXPECT_EQ(huge.Next(m), 2011828410004586497u);
    EXPECT_EQ(huge.Next(m), 753362046230641565u);  // after three rejected words

    // Going on after picks gives what the picks would have given next.
    PickGenerator again(seed, outside, fingerprint);
    again.SkipPicks(4, 10);
    EXPECT_EQ(again.Next(6), 5u);
    // Another outside value, another stream.
    PickGenerator other(seed, "骰子 3 6", fingerprint);
    std::vector<std::size_t> otherPositions;
    for (std::size_t k = 10; k >= 1; --k) {
        otherPositions.push_back(other.Next(k));
    }
    EXPECT_NE(otherPositions, positions);
}

TEST(PickGenerator, HexBothWays) {
    EXPECT_EQ(ToHex(std::string("\x00\x7f\xff", 3)), "007fff");
    EXPECT_EQ(FromHex("007FfF"), std::string("\x00\x7f\xff", 3));
    for (const char* bad : {"0", "0g", "zz", "123"}) {
        EXPECT_FALSE(FromHex(bad)) << bad;
    }
}

}  // namespace
}  // namespace lottery
