#pragma once
// What the operator is shown and asked to check a participant list, at import and at the
// draw's first press. No widgets needed.
#include <string>
#include <string_view>
#include <vector>

#include "lists/RosterLines.h"
#include "platform/Services.h"

namespace lottery {

// The count with the first and the last line (GBK). Needs at least one line. `word` (UTF-8)
// names the act: "抽奖" for the list, "摇号" for the draw's first press.
std::string RosterSummary(const std::vector<std::string>& lines, std::string_view word = "抽奖");
// Shows it in a box titled "请核对信息".
void ShowRosterSummary(Services& services, const std::vector<std::string>& lines,
                       std::string_view word = "抽奖");

enum class ListChoice { Renumber, Keep, Cancel };

// Tells the operator what the check found and asks what to do: number the list anew where
// that mends it, keep it as it is, or (before a draw) not start. Asks nothing and returns
// Keep when there is no problem. Before a draw, names that only repeat need no answer and
// are not shown again: the operator was told at the import, and the hall is not.
// `rows`, for a list from a spreadsheet, is each line's row there.
ListChoice AskAboutList(Services& services, const std::vector<std::string>& lines, bool beforeDraw,
                        const std::vector<int>& rows = {});

// At import: offers to drop the lines that repeat an earlier one exactly (RepeatedLines),
// naming the first few. True when the operator chose to; asks nothing without repeats.
bool AskAboutRepeats(Services& services, const std::vector<std::string>& lines,
                     const std::vector<int>& rows = {});

}  // namespace lottery
