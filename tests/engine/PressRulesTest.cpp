// The rules of a press on their own: which round each press draws under each plan, and who
// the picks take out of the pool. No sounds, no pauses, no captions.
#include "engine/PressRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace lottery {
namespace {

// Drums that draw, as "01110" for a round that leaves the first and the last drum empty.
std::string Drawn(const PressRound& round) {
    std::string mask;
    for (const bool d : round.drawn) {
        mask += d ? '1' : '0';
    }
    return mask;
}

// The slot each drum's winner goes to, as "三等奖1".
std::vector<std::string> SlotNames(const PressRound& round) {
    std::vector<std::string> names;
    for (const ControlRef& slot : round.boardSlots) {
        names.push_back(slot.control);
    }
    return names;
}

TEST(PressRules, EachPlanDrawsItsRoundsInOrder) {
    struct Case {
        PrizePlan plan;
        std::vector<int> stages;  // the rounds of the presses, from the first to the last
        std::string lastFirstPrizeDrums;
    };
    const Case cases[] = {
        {{5, 10, 20}, {1, 2, 3, 4, 5, 6, 7, 8}, "11111"},
        {{5, 10, 15}, {1, 2, 4, 5, 6, 7, 8}, "11111"},
        {{5, 5, 20}, {1, 2, 3, 4, 6, 7, 8}, "11111"},
        {{5, 5, 15}, {1, 2, 4, 6, 7, 8}, "11111"},
        {{3, 10, 20}, {1, 2, 3, 4, 5, 6, 7, 8}, "01110"},
        {{3, 10, 15}, {1, 2, 4, 5, 6, 7, 8}, "01110"},
        {{3, 5, 20}, {1, 2, 3, 4, 6, 7, 8}, "01110"},
        {{3, 5, 15}, {1, 2, 4, 6, 7, 8}, "01110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plan.first) + "/" + std::to_string(c.plan.second) + "/" +
                     std::to_string(c.plan.third));
        std::vector<int> stages;
        int winners = 0;
        for (int stage = 0; stage < 8;) {
            const PressRound round = NextRound(c.plan, stage);
            ASSERT_EQ(round.drawn.size(), static_cast<std::size_t>(kDrums));
            if (round.stage == 7) {
                EXPECT_EQ(Drawn(round), c.lastFirstPrizeDrums);
            } else {
                EXPECT_EQ(Drawn(round), "11111") << "round " << round.stage;
            }
            if (round.stage <= 7) {
                EXPECT_EQ(SlotNames(round), [&] {
                    std::vector<std::string> names;
                    for (const ControlRef& slot : StageSlots(round.stage)) {
                        names.push_back(slot.control);
                    }
                    return names;
                }());
                winners +=
                    static_cast<int>(std::count(round.drawn.begin(), round.drawn.end(), true));
            } else {
                EXPECT_EQ(SlotNames(round), std::vector<std::string>{SpecialPrizeSlot().control});
            }
            stages.push_back(round.stage);
            stage = round.stage;
        }
        EXPECT_EQ(stages, c.stages);
        // The board's rounds hold exactly the plan's winners.
        EXPECT_EQ(winners, c.plan.Total());
    }
}

TEST(PressRules, PicksLeaveThePoolOnceEach) {
    struct Case {
        const char* what;
        int people;
        std::string drawn;
        int picked;
    };
    const Case cases[] = {
        {"a full round", 40, "11111", 5},
        {"the three first prizes", 40, "01110", 3},
        {"a pool that runs dry mid-round", 3, "11111", 3},
        {"an empty pool", 0, "11111", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawSession session;
        session.FillPool(c.people);
        PressRound round;
        for (const char d : c.drawn) {
            round.drawn.push_back(d == '1');
        }
        UniformRandom picks(7);
        const std::vector<int> tickets = PickRound(session, picks, round);
        ASSERT_EQ(tickets.size(), c.drawn.size());
        std::set<int> won;
        for (std::size_t k = 0; k < tickets.size(); ++k) {
            if (tickets[k] == 0) {
                continue;
            }
            EXPECT_EQ(c.drawn[k], '1') << "drum " << k + 1 << " does not draw";
            EXPECT_TRUE(tickets[k] >= 1 && tickets[k] <= c.people) << tickets[k];
            EXPECT_TRUE(won.insert(tickets[k]).second) << "ticket " << tickets[k] << " twice";
            EXPECT_EQ(std::count(session.pool.begin(), session.pool.end(), tickets[k]), 0);
        }
        EXPECT_EQ(static_cast<int>(won.size()), c.picked);
        EXPECT_EQ(static_cast<int>(session.pool.size()), c.people - c.picked);
        EXPECT_TRUE(std::is_sorted(session.pool.begin(), session.pool.end()));
    }
}

// The picks count positions from 0 over the pool in ascending order: the formula a guest
// checks the draw with. A generator that always answers the last position takes the
// highest tickets, one after the other.
TEST(PressRules, APickIsThePositionInTheSortedPool) {
    struct Last : Random {
        int Between(int, int b) override { return b; }
    } last;
    DrawSession session;
    session.FillPool(10);
    PressRound round;
    round.drawn.assign(kDrums, true);
    EXPECT_EQ(PickRound(session, last, round), (std::vector<int>{10, 9, 8, 7, 6}));
    EXPECT_EQ(session.pool, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(PressRules, TheBoardHoldsWhatTheHallSaw) {
    DrawSession session;
    session.TakeList({"1Zhang1", "22", "3Li3"});
    session.Place("三等奖1", 1, session.Shown(1));
    session.Place("三等奖2", 2, session.Shown(2));
    ASSERT_NE(session.WinnerAt("三等奖1"), nullptr);
    EXPECT_EQ(session.WinnerAt("三等奖1")->ticket, 1);
    EXPECT_EQ(session.WinnerAt("三等奖1")->shown, "Zhang");
    // A line without a name shows its number: a winner is never a blank.
    EXPECT_EQ(session.WinnerAt("三等奖2")->shown, "2");
    session.mode = DisplayMode::Number;
    EXPECT_EQ(session.Shown(3), "3");
    // An empty pick empties the slot.
    session.Place("三等奖1", 0, "");
    EXPECT_EQ(session.WinnerAt("三等奖1"), nullptr);
    EXPECT_EQ(session.NameOf(4), "");
}

}  // namespace
}  // namespace lottery
