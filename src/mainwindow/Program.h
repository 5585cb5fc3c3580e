#pragma once
// The whole program on the model: both windows, the draw, the settings, the commands.
#include "engine/DrawEngine.h"
#include "engine/DrawState.h"
#include "platform/Model.h"
#include "platform/Services.h"

namespace lottery {

class Program {
  public:
    // Declares both windows and connects every handler; nothing runs yet.
    Program(Model& model, Services& services);

    // The start: the main window's creation handler, which creates the configuration
    // window hidden first.
    void Start();

    DrawState& State() { return state_; }
    DrawEngine& Engine() { return engine_; }

  private:
    Model& model_;
    Services& services_;
    DrawState state_;
    DrawEngine engine_;
};

}  // namespace lottery
