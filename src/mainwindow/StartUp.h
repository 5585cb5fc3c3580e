#pragma once
// The main window's creation handler and its top-bar timer.
#include "engine/DrawEngine.h"
#include "mainwindow/MainState.h"
#include "mainwindow/TopBarHint.h"
#include "platform/Model.h"
#include "platform/Services.h"
#include "settings/ConfigWindow.h"
#include "settings/Settings.h"

namespace lottery {

class StartUp {
  public:
    StartUp(Model& model, Services& services, Settings& settings, MainState& main,
            ConfigWindow& config, DrawEngine& engine);
    void Connect();
    // Runs once, inside the creation of the main window, before the event loop.
    void Create();
    // One tick of the top-bar timer.
    void TopBarTick();

  private:
    Model& model_;
    Services& services_;
    MainState& main_;
    ConfigWindow& config_;
    DrawEngine& engine_;
    Settings& settings_;
    TopBarHint hint_;
};

}  // namespace lottery
