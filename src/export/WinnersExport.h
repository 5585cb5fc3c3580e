#pragma once
// Saves the prize board as a winners text file with a screenshot of the main window beside it.
#include <string>

#include "platform/Model.h"
#include "platform/Services.h"

namespace lottery {

class WinnersExport {
  public:
    WinnersExport(Model& model, Services& services) : model_(model), services_(services) {}
    // Asks for a file name in the main window's save dialog; cancelling does nothing.
    void Save();

  private:
    // The winners file as the board stands now: 25 lines, all 36 slots whatever the plan.
    std::string BoardText() const;

    Model& model_;
    Services& services_;
};

}  // namespace lottery
