#pragma once
// Saves the prize board as a winners text file with a screenshot of the main window and a
// spreadsheet of the winners beside it.
#include <string>
#include <vector>

#include "engine/DrawState.h"
#include "export/WinnersWorkbook.h"
#include "journal/Journal.h"
#include "platform/Model.h"
#include "platform/Services.h"

namespace lottery {

class WinnersExport {
  public:
    WinnersExport(Model& model, Services& services, const DrawState& state)
        : model_(model), services_(services), state_(state), journal_(services) {}
    // Asks for a file name in the main window's save dialog; cancelling does nothing.
    void Save();

  private:
    // The winners file as the board stands now: 25 lines, all 36 slots whatever the plan.
    std::string BoardText() const;
    // The winners on the board in its order, special prize first.
    std::vector<WinnerRow> Winners() const;

    Model& model_;
    Services& services_;
    const DrawState& state_;
    // Read only: it knows when each winner was drawn.
    Journal journal_;
};

}  // namespace lottery
