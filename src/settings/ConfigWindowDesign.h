#pragma once
// The configuration window "配置" as designed.
#include <vector>

#include "platform/Model.h"

namespace lottery {

std::vector<Control> ConfigWindowDesign();

inline ControlRef Config(const char* control) {
    return {kConfigWindow, control};
}
inline ControlRef ConfigWindowRef() {
    return {kConfigWindow, kConfigWindow};
}

}  // namespace lottery
