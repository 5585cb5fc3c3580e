/*
 * Chooses the screen the draw fills and builds each screen's menu caption from the screen list
 * alone.
 */
#include "mainwindow/ScreenChoice.h"

#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

const ScreenInfo* ChooseScreen(const std::vector<ScreenInfo>& screens, const std::string& stored) {
    const ScreenInfo* primary = nullptr;
    // One pass: a stored-name match returns at once, even after a primary screen. With screens A,
    // B (primary) and C, a stored "C" gives C and a stored "D" gives B.
    for (const ScreenInfo& s : screens) {
        if (!stored.empty() && s.name == stored) {
            return &s;
        }
        if (s.primary && primary == nullptr) {
            primary = &s;
        }
    }
    if (primary != nullptr) {
        return primary;
    }
    return screens.empty() ? nullptr : &screens.front();
}

std::string ScreenCaption(int number, const ScreenInfo& screen) {
    std::string caption = "屏幕"_gbk + NumberToText(number) + "  " + screen.name + "  " +
                          NumberToText(screen.size.width) + "×"_gbk +
                          NumberToText(screen.size.height);
    if (screen.primary) {
        caption += "（主屏幕）"_gbk;
    }
    return caption;
}

}  // namespace lottery
