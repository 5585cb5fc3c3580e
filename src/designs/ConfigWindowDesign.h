#pragma once
// The configuration window "配置" as designed.
#include <vector>

#include "platform/Model.h"

namespace lottery {

std::vector<Control> ConfigWindowDesign();

}  // namespace lottery
