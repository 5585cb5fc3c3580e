/*
 * Builds the program on a model: declares the three windows, builds each part over the shared
 * settings, session and main state, then connects handlers and links parts through callbacks.
 */
#include "mainwindow/Program.h"

#include "designs/ConfigWindowDesign.h"
#include "designs/MainWindowDesign.h"
#include "designs/ProgrammeWindowDesign.h"

namespace lottery {

namespace {
// The windows must exist before any part connects its handlers.
Model& Declared(Model& model) {
    model.AddWindow(MainWindowDesign());
    model.AddWindow(ConfigWindowDesign());
    model.AddWindow(ProgrammeWindowDesign());
    return model;
}
}  // namespace

// Declared runs inside the engine's initializer, so the windows exist before the engine and every
// later member is built.
Program::Program(Model& model, Services& services)
    : settings_(services),
      engine_(Declared(model), services, session_),
      config_(model, services, settings_, session_),
      export_(model, services, session_, engine_.Board()),
      commands_(model, services, settings_, main_, session_, export_),
      dragging_(model, services, settings_, main_),
      startUp_(model, services, settings_, main_, config_, engine_) {
    engine_.Connect();
    config_.Connect();
    config_.onPrizesChanged = [this] { engine_.ShowBoard(); };
    commands_.beforeSave = [this] { return engine_.ReadyToSave(); };
    commands_.Connect();
    dragging_.Connect();
    startUp_.Connect();
}

}  // namespace lottery
