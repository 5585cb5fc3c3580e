#pragma once
// Saves the prize board as a winners text file with a screenshot of the stage and a
// spreadsheet of the winners beside it.
#include <string>
#include <vector>

#include "engine/DrawSession.h"
#include "engine/ProgrammeBoard.h"
#include "export/WinnersWorkbook.h"
#include "journal/Journal.h"
#include "platform/Model.h"
#include "platform/Services.h"

namespace lottery {

class WinnersExport {
  public:
    WinnersExport(Model& model, Services& services, const DrawSession& session,
                  ProgrammeBoard& board)
        : model_(model),
          services_(services),
          session_(session),
          board_(board),
          journal_(services) {}
    // Asks for a file name in the main window's save dialog; cancelling does nothing.
    void Save();
    // A save the program did not live to finish: its files put in place at the next start,
    // before anything else writes.
    static void FinishSaving(Services& services);

  private:
    // Where the files of a save are listed while they are put in place together.
    static std::string PlanPath(Services& services);
    // Old pictures of further pages removed at most.
    static constexpr std::size_t kMaxStalePages = 100;
    // A prize as the files list it: its name (GBK), how many win it, and the board key of
    // each of its places.
    struct FilePrize {
        std::string name;
        int count = 0;
        std::vector<std::string> keys;
    };
    // The prizes of the draw in the files' order, the top prize first: those added on the
    // night, then the designed board's four, or the programme's from its last prize to its
    // first.
    std::vector<FilePrize> Prizes() const;
    // The prizes added on the night, the latest first.
    std::vector<FilePrize> ExtraPrizes() const;
    // The winners file as the board stands now. The designed board of 36 slots gives its
    // 25 lines with every slot, drawn or not.
    std::string BoardText() const;
    // Any other programme: each prize headed with its name and count, then only the places
    // drawn, five to a line.
    std::string ProgrammeText() const;
    // A prize's heading with its count in words, then its places drawn, five to a line.
    void AppendPrize(std::vector<std::string>& lines, const FilePrize& prize) const;
    // The winners on the board in the files' order, each numbered by its place.
    std::vector<WinnerRow> Winners() const;
    // The main window as the hall sees it, a BMP; empty when it cannot be taken.
    std::string StageShot();
    // A picture of each page of the board, the page shown put back after.
    std::vector<std::string> PageShots();

    Model& model_;
    Services& services_;
    const DrawSession& session_;
    ProgrammeBoard& board_;
    // Read only: it knows when each winner was drawn.
    Journal journal_;
};

}  // namespace lottery
