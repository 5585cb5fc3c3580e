#pragma once
// The prize programme as the operator edits it in the 奖项设置 window: the prizes in the order
// they are drawn and the one selected in the list. Every change that would leave a prize the
// draw cannot take is refused with the reason, so that what the list shows can always be
// stored. No widgets.
#include <string>
#include <vector>

#include "engine/PrizeProgramme.h"

namespace lottery {

class ProgrammeEditor {
  public:
    const PrizeProgramme& Prizes() const { return prizes_; }
    // The selected prize's index, -1 for none.
    int Selected() const { return selected_; }

    // Starts over from a programme (the stored one, or a preset), its first prize selected.
    void Load(PrizeProgramme prizes);
    // An index out of range selects none.
    void Select(int index);

    // Each gives the reason it was refused (GBK), naming the prize, and then changes nothing;
    // empty when it was done.
    //
    // Inserts a prize after the selected one (at the end when none is) and selects it.
    std::string Add(ProgrammePrize prize);
    // Gives the selected prize a new name, count and presses.
    std::string Change(ProgrammePrize prize);
    // Removes the selected prize; the one after it, else the one before, is selected.
    std::string Remove();
    // Moves the selected prize one place earlier or later in the draw (-1 or 1); it stays
    // selected.
    std::string Move(int step);

    // Why the programme cannot be stored (GBK), naming the prize; empty when it can.
    std::string Fault() const { return EditorFault(prizes_); }
    static std::string EditorFault(const PrizeProgramme& prizes);

  private:
    PrizeProgramme prizes_;
    int selected_ = -1;
};

// A prize as its line in the list shows it: "三等奖　20名，每次5名". GBK.
std::string ProgrammeLine(const ProgrammePrize& prize);

// The eight classic plans (first 3 or 5, second 5 or 10, third 15 or 20), the largest first,
// and how the preset box names one: "经典：一等奖5 二等奖10 三等奖20" (GBK).
std::vector<PrizePlan> ClassicPlans();
std::string ClassicPlanName(const PrizePlan& plan);

// A count as typed into a box: a whole number, else 0 (which no prize may have).
int TypedCount(const std::string& gbkText);

}  // namespace lottery
