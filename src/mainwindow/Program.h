#pragma once
// The whole program on the model: its windows, the draw, the settings, the commands.
#include "engine/DrawEngine.h"
#include "engine/DrawSession.h"
#include "export/WinnersExport.h"
#include "mainwindow/Commands.h"
#include "mainwindow/Dragging.h"
#include "mainwindow/MainState.h"
#include "mainwindow/StartUp.h"
#include "platform/Model.h"
#include "platform/Services.h"
#include "settings/ConfigWindow.h"
#include "settings/Settings.h"

namespace lottery {

class Program {
  public:
    // Declares the windows and connects every handler; nothing runs yet.
    Program(Model& model, Services& services);

    // The main window's creation handler, which creates the configuration window hidden
    // first. The event loop runs afterwards.
    void Start() { startUp_.Create(); }
    // Once the stage has been painted: the list's people are taken, and what asks the
    // operator at start (an unfinished draw to restore) comes over the stage, never in its
    // place.
    void StageShown() { engine_.StageShown(); }

    DrawSession& Session() { return session_; }
    DrawEngine& Engine() { return engine_; }
    MainState& Main() { return main_; }

  private:
    DrawSession session_;
    MainState main_;
    // The one for the whole run, before every part that reads or writes it.
    Settings settings_;
    DrawEngine engine_;
    ConfigWindow config_;
    WinnersExport export_;
    Commands commands_;
    Dragging dragging_;
    StartUp startUp_;
};

}  // namespace lottery
