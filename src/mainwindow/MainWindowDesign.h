#pragma once
// The main window as designed: every control, its place, size and designed text.
#include <vector>

#include "platform/Model.h"

namespace lottery {

std::vector<Control> MainWindowDesign();

inline ControlRef Main(const char* control) {
    return {kMainWindow, control};
}
inline ControlRef MainWindowRef() {
    return {kMainWindow, kMainWindow};
}

}  // namespace lottery
