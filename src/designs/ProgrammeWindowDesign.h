#pragma once
// The window "奖项设置", where the operator edits the evening's prize programme.
#include <vector>

#include "platform/Model.h"

namespace lottery {

std::vector<Control> ProgrammeWindowDesign();

}  // namespace lottery
