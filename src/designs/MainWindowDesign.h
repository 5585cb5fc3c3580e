#pragma once
// The main window as designed: every control, its place, size and designed text.
#include <vector>

#include "platform/Model.h"

namespace lottery {

std::vector<Control> MainWindowDesign();

}  // namespace lottery
