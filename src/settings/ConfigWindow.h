#pragma once
// The configuration window's logic: creation, prize counts, display mode, sound pickers,
// titles, download pages, close; and the participant list's import and save.
#include "engine/DrawState.h"
#include "platform/Model.h"
#include "platform/Services.h"
#include "settings/Settings.h"

namespace lottery {

class ConfigWindow {
  public:
    ConfigWindow(Model& model, Services& services, DrawState& state);
    void Connect();
    // The window's creation handler.
    void Create();

  private:
    Model& model_;
    Services& services_;
    DrawState& state_;
    Settings settings_;
};

}  // namespace lottery
