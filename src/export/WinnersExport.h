#pragma once
// Saves the prize board as a winners text file with a screenshot of the main window and a
// spreadsheet of the winners beside it.
#include <string>
#include <vector>

#include "engine/DrawSession.h"
#include "export/WinnersWorkbook.h"
#include "journal/Journal.h"
#include "platform/Model.h"
#include "platform/Services.h"

namespace lottery {

class WinnersExport {
  public:
    WinnersExport(Model& model, Services& services, const DrawSession& session)
        : model_(model), services_(services), session_(session), journal_(services) {}
    // Asks for a file name in the main window's save dialog; cancelling does nothing.
    void Save();

  private:
    // The winners file as the board stands now: 25 lines, all 36 slots whatever the plan.
    std::string BoardText() const;
    // The winners on the board in its order, special prize first.
    std::vector<WinnerRow> Winners() const;

    Model& model_;
    Services& services_;
    const DrawSession& session_;
    // Read only: it knows when each winner was drawn.
    Journal journal_;
};

}  // namespace lottery
