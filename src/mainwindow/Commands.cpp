#include "mainwindow/Commands.h"

namespace lottery {

Commands::Commands(Model& model, Services& services, MainState& main)
    : model_(model), services_(services), main_(main), settings_(services) {}

void Commands::Connect() {}

}  // namespace lottery
