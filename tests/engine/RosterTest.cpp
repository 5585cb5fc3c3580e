#include <gtest/gtest.h>

#include <set>

#include "designs/Controls.h"
#include "engine/DrawEngine.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;

class Roster : public ::testing::Test {
  protected:
    void SetUp() override { h.Start(); }
    DrawEngine& engine() { return h.program->Engine(); }
    DrawSession& state() { return h.program->Session(); }
    std::vector<int> Pool() { return state().pool; }
    Harness h;
};

TEST_F(Roster, TextBetweenAndFindName) {
    engine().TakeRoster(SplitLines("1陈一木1\r\n2吴三禾2"_gbk));
    EXPECT_EQ(GbkToUtf8(engine().FindName("1")), "陈一木");
    EXPECT_EQ(GbkToUtf8(engine().FindName("2")), "吴三禾");
    EXPECT_EQ(engine().FindName("3"), "");

    struct Case {
        const char *text, *start, *end;
        const char* expected;
    };
    const Case cases[] = {
        {"a\"b\"c", "#引号", "#引号", "b"},  // the marker spells a double quote
        {"44\r\n", "4", "4", ""},            // the two digits of 4 with nothing between
        {"1a1\r\n2b", "2", "2", ""},         // no closing number
        {"1a1\r\n2b\r\n3c3\r\n2", "2", "2", "b\r\n3c3\r\n"},  // takes what lies to the next 2
        {"3甲3乙3", "3", "3", "甲"},                          // cut at its own digits
        {"1x1\r\n11y11\r\n12z12", "12", "12", "z"},
        {"1a1 name12 \r\n12b12", "12", "12", " \r\n"},  // an earlier 12 catches the lookup
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GbkToUtf8(TextBetween(Utf8ToGbk(c.text), Utf8ToGbk(c.start), Utf8ToGbk(c.end), 0,
                                        false)),
                  c.expected)
            << c.text;
    }
}

// The split lines are kept until the list changes or they are let go; asked for again, they
// come from the text as it is then, never from a split made before.
TEST(SessionLines, SplitOncePerChangeAndAgainOnceLetGo) {
    DrawSession session;
    const std::string two = "1陈一木1\r\n2吴三禾2"_gbk;
    const std::string three = two + "\r\n3张三丰3"_gbk;
    EXPECT_EQ(session.Lines(two).size(), 2u);
    EXPECT_EQ(session.Lines(three).size(), 2u);  // no change was told: the split stands
    session.ListEdited();
    EXPECT_EQ(session.Lines(three).size(), 3u);
    session.ForgetLines();
    const auto& again = session.Lines(two);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1], "2吴三禾2"_gbk);
}

TEST_F(Roster, BuildPoolReplacesEverything) {
    state().pool = {7, 9};
    engine().BuildPool(3);
    EXPECT_EQ(Pool(), (std::vector<int>{1, 2, 3}));
    engine().BuildPool(0);
    EXPECT_TRUE(Pool().empty());
}

// A pool nobody pressed for picks from a seed of its own: the positions its generator gives
// are taken out of the pool, which keeps its order.
TEST_F(Roster, DrawWinnerTakesThePickedEntryOut) {
    state().mode = DisplayMode::Number;
    engine().BuildPool(5);
    engine().DrawWinner(DrumLabel(1));
    ASSERT_FALSE(h.services.randomBytes.empty());
    PickGenerator same(h.services.randomBytes.back(), "", "");
    std::vector<int> pool = {1, 2, 3, 4, 5};
    for (int k : {1, 2}) {
        if (k != 1) {
            engine().DrawWinner(DrumLabel(k));
        }
        const std::size_t at = same.Next(pool.size());
        EXPECT_EQ(h.Text(DrumLabel(k)), std::to_string(pool[at]));
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_EQ(Pool(), pool);
    }
}

// Name mode: a ticket without a findable name shows its number, in the rolling display and
// in the final pick alike, so that no winner is announced as a blank.
TEST_F(Roster, NameModeFallsBackToTheTicketNumber) {
    state().mode = DisplayMode::Name;
    engine().TakeRoster(SplitLines("1陈一木1\r\n2吴三禾2\r\n33\r\n44"_gbk));
    state().rollLowerBound = 1;
    engine().BuildPool(4);
    struct Case {
        int pick;
        const char* shown;
    };
    for (const Case& c : {Case{1, "陈一木"}, Case{3, "3"}, Case{4, "4"}}) {
        h.services.rollRandom().Push(c.pick);
        engine().RollTick(2);
        EXPECT_EQ(h.Text(DrumLabel(2)), c.shown);
    }
    EXPECT_EQ(Pool().size(), 4u);  // rolling never takes a ticket out
    state().pool = {3};
    engine().DrawWinner(DrumLabel(3));
    EXPECT_EQ(h.Text(DrumLabel(3)), "3");
}

TEST_F(Roster, RollTickShowsOnlyPoolEntriesAndLeavesAnEmptyPoolAlone) {
    state().mode = DisplayMode::Number;
    state().rollLowerBound = 1;
    state().pool = {7};
    for (int k = 1; k <= 5; ++k) {
        engine().RollTick(k);
        EXPECT_EQ(h.Text(DrumLabel(k)), "7");
    }
    state().pool = {4, 8, 15};
    for (int i = 0; i < 50; ++i) {
        engine().RollTick(1);
        const std::string shown = h.Text(DrumLabel(1));
        EXPECT_TRUE(shown == "4" || shown == "8" || shown == "15") << shown;
    }
    state().pool.clear();
    h.SetText(DrumLabel(1), "祝君中奖");
    engine().RollTick(1);
    EXPECT_EQ(h.Text(DrumLabel(1)), "祝君中奖");
}

// While the drums roll, no name shows on two drums at once, however the rolling picks fall;
// where the pool has too few different names, the drums still roll.
TEST_F(Roster, RollingDrumsNeverShowOneNameTwice) {
    state().mode = DisplayMode::Number;
    state().rollLowerBound = 1;
    state().pool = {3, 9, 12, 20, 21, 40};
    auto drum = [](int k) { return DrumLabel(k); };
    for (int round = 0; round < 40; ++round) {
        for (int k = 1; k <= 5; ++k) {
            h.services.rollRandom().Push(1 + (round + k) % 3);  // picks that keep colliding
            engine().RollTick(k);
            if (round == 0) {
                continue;  // the other drums still show their designed text
            }
            std::set<std::string> shown;
            for (int j = 1; j <= 5; ++j) {
                shown.insert(h.Text(drum(j)));
            }
            EXPECT_EQ(shown.size(), 5u) << "round " << round << ", drum " << k;
        }
    }
    state().mode = DisplayMode::Name;
    engine().TakeRoster(SplitLines("1张三1\r\n2张三2\r\n3张三3"_gbk));
    state().pool = {1, 2, 3};
    for (int k = 1; k <= 5; ++k) {
        engine().RollTick(k);
        EXPECT_EQ(h.Text(drum(k)), "张三");
    }
}

}  // namespace
}  // namespace lottery
