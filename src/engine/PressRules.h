#pragma once
// What a press of the start button draws, apart from how it is shown: the round it fills,
// the slots of the board, and who wins. No sounds, no pauses, no captions.
#include <string>
#include <vector>

#include "designs/Controls.h"
#include "engine/DrawSession.h"
#include "platform/Random.h"

namespace lottery {

struct PressRound {
    // 1 to 4 the third prizes, 5 and 6 the second, 7 the first, 8 the special prize.
    int stage = 0;
    // Where each drum's pick goes, drum by drum; the special prize has one slot for five
    // picks, and the four after the first go nowhere.
    std::vector<ControlRef> boardSlots;
    // Whether each drum picks a winner (kDrums entries).
    std::vector<bool> drawn;
};

// The round the next press draws, after `stage` (0 to 7) under the plan: a plan of 15 third
// prizes leaves out the third round, one of 5 second prizes the fourth, and a plan of 3
// first prizes draws only the middle three drums of the first-prize round.
PressRound NextRound(const PrizePlan& plan, int stage);

// Takes one ticket out of a non-empty pool with `picks`: a position counted from 0 over the
// pool in ascending order.
int PickOne(DrawSession& session, Random& picks);
// A ticket for each drum that draws, picked from the pool with `picks` (positions counted
// from 0 over the pool in ascending order) while the pool lasts; 0 for the other drums. The
// winners leave the pool.
std::vector<int> PickRound(DrawSession& session, Random& picks, const PressRound& round);

// The five slots a stage fills, or none for stage 8 and beyond.
std::vector<ControlRef> StageSlots(int stage);
// Every slot of the board, in the order the reset writes them.
std::vector<ControlRef> BoardSlots();
// "三等奖第3位" for the slot 三等奖3, "特等奖" for the single special prize, "幸运奖第7位" for
// place 7 of a programme's 幸运奖; GBK.
std::string SlotTitle(const std::string& slot);
// The prize a stage draws (1 to 4 third, 5 and 6 second, 7 first, 8 the special prize); GBK.
std::string StagePrize(int stage);

}  // namespace lottery
