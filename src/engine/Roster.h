#pragma once
// What the operator is shown to check a long participant list. No widgets needed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Services.h"

namespace lottery {

// Shows the count with the first and the last line, titled "请核对信息". Needs at least one
// line. `word` (UTF-8) names the act: "抽奖" for the list, "摇号" for the draw's first press.
void ShowRosterSummary(Services& services, const std::vector<std::string>& lines,
                       std::string_view word = "抽奖");

}  // namespace lottery
