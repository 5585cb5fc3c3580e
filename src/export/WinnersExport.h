#pragma once
// Saves the prize board as a winners text file with a screenshot of the main window beside it.
#include "platform/Model.h"
#include "platform/Services.h"

namespace lottery {

class WinnersExport {
  public:
    WinnersExport(Model& model, Services& services) : model_(model), services_(services) {}
    void Save();

  private:
    Model& model_;
    Services& services_;
};

}  // namespace lottery
