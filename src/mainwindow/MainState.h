#pragma once
#include <string>

namespace lottery {

// State of the main window that lives outside its controls.
struct MainState {
    std::string backgroundMusicPath;  // GBK
    bool dragFollowEnabled = false;
};

}  // namespace lottery
