#pragma once
// The main window as designed: every control, its place, size and designed text.
#include <string>
#include <vector>

#include "platform/Model.h"

namespace lottery {

std::vector<Control> MainWindowDesign();

// The line under the top edge that tells a new operator where the top bar is; hidden until
// start-up finds the bar was never opened.
inline constexpr const char* kTopBarHint = "顶栏提示";

// The submenu of the popup menu that offers the screens, with one item for each of the
// first few screens, all hidden until the menu lists them.
inline constexpr const char* kScreensMenu = "投影屏幕";
inline constexpr int kScreenItems = 4;
inline ControlRef ScreenItem(int index) {
    return {kMainWindow, "屏幕" + std::to_string(index + 1)};
}

}  // namespace lottery
