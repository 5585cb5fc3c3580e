#pragma once
// Right-drag positioning of the nine large elements, with their places kept in the
// positions file for the next start.
#include "mainwindow/MainState.h"
#include "platform/Model.h"
#include "platform/Services.h"
#include "settings/Settings.h"

namespace lottery {

class Dragging {
  public:
    Dragging(Model& model, Services& services, Settings& settings, MainState& main);
    // Hooks the right press and release of every draggable control and its follow timer.
    void Connect();

  private:
    void Follow(const ControlRef& control);
    void Release(const ControlRef& control);

    Model& model_;
    Services& services_;
    MainState& main_;
    Settings& settings_;
};

}  // namespace lottery
