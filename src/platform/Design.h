#pragma once
// Declaring a window's design as data. No widgets needed.
#include <string>
#include <string_view>

#include "platform/Model.h"

namespace lottery {

// A control of the given kind, place and size inside `parent`, with its designed text given
// in UTF-8.
Control MakeControl(std::string name, Kind kind, std::string parent, int left, int top, int width,
                    int height, std::string_view utf8Caption = {});

}  // namespace lottery
