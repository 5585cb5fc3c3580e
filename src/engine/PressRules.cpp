/*
 * Turns the classic board's stages into presses. NextRound picks the stage after the last one,
 * skips rounds that some plans leave out, and names the board slots and drums the round fills.
 * PickRound then takes that many tickets out of the session's pool. StageSlots and BoardSlots name
 * the classic slots, five per stage, and SlotTitle and StagePrize give GBK captions for a slot or
 * a stage.
 */
#include "engine/PressRules.h"

#include "platform/Gbk.h"

namespace lottery {

namespace {

// Five consecutive places of one prize from `first`: Slots(Prize::Third, 6) gives the third
// prize's places 6 to 10.
std::vector<ControlRef> Slots(Prize prize, int first) {
    std::vector<ControlRef> slots;
    for (int k = 0; k < 5; ++k) {
        slots.push_back(BoardSlot(prize, first + k));
    }
    return slots;
}

}  // namespace

PressRound NextRound(const PrizePlan& plan, int stage) {
    PressRound round;
    round.stage = stage + 1;
    // The two skips chain: with 15 third and 5 second prizes the stages run 1, 2, 4, 6, 7, 8, so
    // the third prize's places 11 to 15 and the second's places 1 to 5 stay unfilled.
    if (plan.third == 15 && stage == 2) {
        round.stage = 4;
    }
    if (plan.second == 5 && stage == 4) {
        round.stage = 6;
    }
    round.boardSlots =
        round.stage <= 7 ? StageSlots(round.stage) : std::vector<ControlRef>{SpecialPrizeSlot()};
    round.drawn.assign(kDrums, true);
    // This tests the stage before, so it applies to the round of stage 7; the first and last drum
    // sit out and PickRound leaves 0 for them.
    if (plan.first == 3 && stage == 6) {
        round.drawn.front() = false;
        round.drawn.back() = false;
    }
    return round;
}

int PickOne(DrawSession& session, Random& picks) {
    const int last = static_cast<int>(session.pool.size()) - 1;
    return session.TakeAt(static_cast<std::size_t>(picks.Between(0, last)));
}

std::vector<int> PickRound(DrawSession& session, Random& picks, const PressRound& round) {
    std::vector<int> tickets(round.drawn.size(), 0);
    // Picking stops once the pool is empty, so later drums keep 0 even when they draw; the result
    // always has one entry per drum.
    for (std::size_t k = 0; k < tickets.size() && !session.pool.empty(); ++k) {
        if (round.drawn[k]) {
            tickets[k] = PickOne(session, picks);
        }
    }
    return tickets;
}

std::vector<ControlRef> StageSlots(int stage) {
    switch (stage) {
        case 1:
            return Slots(Prize::Third, 1);
        case 2:
            return Slots(Prize::Third, 6);
        case 3:
            return Slots(Prize::Third, 11);
        case 4:
            return Slots(Prize::Third, 16);
        case 5:
            return Slots(Prize::Second, 1);
        case 6:
            return Slots(Prize::Second, 6);
        case 7:
            return Slots(Prize::First, 1);
        default:
            return {};
    }
}

std::vector<ControlRef> BoardSlots() {
    std::vector<ControlRef> slots;
    for (int stage = 1; stage <= 7; ++stage) {
        for (const ControlRef& slot : StageSlots(stage)) {
            slots.push_back(slot);
        }
    }
    slots.push_back(SpecialPrizeSlot());
    return slots;
}

std::string SlotTitle(const std::string& slot) {
    // A place of a programme's prize: "幸运奖|7".
    if (const std::size_t bar = slot.rfind('|'); bar != std::string::npos) {
        return Utf8ToGbk(slot.substr(0, bar) + "第" + slot.substr(bar + 1) + "位");
    }
    // Classic slot names are UTF-8, whose Chinese bytes are all 0x80 or above, so the first ASCII
    // digit is where the place starts: "三等奖3" gives "三等奖第3位".
    const std::size_t digits = slot.find_first_of("0123456789");
    const std::string prize = slot.substr(0, digits);
    if (prize == "特等奖" || digits == std::string::npos) {
        return Utf8ToGbk(prize);
    }
    return Utf8ToGbk(prize + "第" + slot.substr(digits) + "位");
}

std::string StagePrize(int stage) {
    return Utf8ToGbk(stage <= 4   ? "三等奖"
                     : stage <= 6 ? "二等奖"
                     : stage == 7 ? "一等奖"
                                  : "特等奖");
}

}  // namespace lottery
