#pragma once
// Which screen the draw fills. No widgets needed.
#include <string>
#include <vector>

#include "platform/Services.h"

namespace lottery {

// The stored screen when it is attached, else the primary one (else the first); nullptr
// when there is no screen at all.
const ScreenInfo* ChooseScreen(const std::vector<ScreenInfo>& screens, const std::string& stored);

// The menu text of a screen: its number, name and size, as "屏幕2  HDMI-1  1920×1080" (GBK).
std::string ScreenCaption(int number, const ScreenInfo& screen);

}  // namespace lottery
