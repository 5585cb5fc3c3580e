#include "mainwindow/TopBarHint.h"

#include "designs/Controls.h"

namespace lottery {

void TopBarHint::Create(int stageWidth) {
    const ControlRef hint = TopBarHintLine();
    shown_ = !settings_.TopBarOpened();
    if (shown_) {
        // Above the year line of every shipped layout, where the bar itself will come down.
        model_.Move(hint, (stageWidth - model_.At(hint).width) / 2, 0);
    }
    model_.SetVisible(hint, shown_);
}

void TopBarHint::BarOpened() {
    if (!shown_) {
        return;
    }
    shown_ = false;
    model_.SetVisible(TopBarHintLine(), false);
    settings_.WriteTopBarOpened();
}

}  // namespace lottery
