#pragma once
// The hint on the draw screen that the buttons live in the top bar, which only slides down
// when the pointer touches the top edge. It shows until the bar is opened once, at any start.
#include "platform/Model.h"
#include "settings/Settings.h"

namespace lottery {

class TopBarHint {
  public:
    TopBarHint(Model& model, Settings& settings) : model_(model), settings_(settings) {}
    // At start, on a stage `stageWidth` wide: shows the hint, centred, unless the bar was
    // opened at an earlier start.
    void Create(int stageWidth);
    // The bar slid down: the hint goes, for this run and the next ones.
    void BarOpened();

  private:
    Model& model_;
    Settings& settings_;
    bool shown_ = false;
};

}  // namespace lottery
