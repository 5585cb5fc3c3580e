#pragma once
// The main window's top-bar buttons, popup menu and minor events; right-drag positioning.
#include "engine/DrawEngine.h"
#include "mainwindow/MainState.h"
#include "platform/Model.h"
#include "platform/Services.h"
#include "settings/Settings.h"

namespace lottery {

class Commands {
  public:
    Commands(Model& model, Services& services, MainState& main);
    void Connect();

  private:
    Model& model_;
    Services& services_;
    MainState& main_;
    Settings settings_;
};

}  // namespace lottery
