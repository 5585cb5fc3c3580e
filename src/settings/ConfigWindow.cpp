#include "settings/ConfigWindow.h"

namespace lottery {

ConfigWindow::ConfigWindow(Model& model, Services& services, DrawState& state)
    : model_(model), services_(services), state_(state), settings_(services) {}

void ConfigWindow::Connect() {}

void ConfigWindow::Create() {
    // Until the stored plan is loaded here, the draw runs the full one.
    state_.plan = {5, 10, 20};
}

}  // namespace lottery
