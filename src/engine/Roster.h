#pragma once
// What the operator is shown to check a long participant list. No widgets needed.
#include <string>
#include <vector>

#include "platform/Services.h"

namespace lottery {

// Shows the count with the first and the last line, titled "请核对信息". Needs at least one
// line.
void ShowRosterSummary(Services& services, const std::vector<std::string>& lines);

}  // namespace lottery
