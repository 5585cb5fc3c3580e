#pragma once
#include <string>

namespace lottery {

// State of the main window that lives outside its controls.
struct MainState {
    std::string backgroundMusicPath;  // GBK
    bool dragFollowEnabled = false;
    std::string screen;  // the name of the screen the draw fills, GBK
};

}  // namespace lottery
