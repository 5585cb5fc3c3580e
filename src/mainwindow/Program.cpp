#include "mainwindow/Program.h"

#include "mainwindow/MainWindowDesign.h"
#include "settings/ConfigWindowDesign.h"

namespace lottery {

Program::Program(Model& model, Services& services)
    : model_(model), services_(services), engine_(model, services, state_) {
    model_.AddWindow(MainWindowDesign());
    model_.AddWindow(ConfigWindowDesign());
    engine_.Connect();
}

void Program::Start() {
    // Until the configuration window loads the stored plan, the draw runs the full one.
    state_.plan = {5, 10, 20};
    services_.Rng().Seed();
    engine_.TakeRosterAtStart();
}

}  // namespace lottery
