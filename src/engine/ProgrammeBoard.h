#pragma once
// The board of a prize programme, in the board's frame in place of the designed slots: its
// prizes from the one drawn last to the one drawn first, each under a heading with its true
// count, its places in rows, paged when they outrun the stage. And what rolls a press: as
// many drums as it has winners, or a grid when it has more winners than drums. Lays out the
// model's controls; no widgets.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/DrawSession.h"
#include "engine/StageShow.h"
#include "platform/Model.h"

namespace lottery {

// A row of the board: a prize's heading, or up to a row's worth of its places.
struct BoardRow {
    std::size_t prize = 0;  // index in the programme
    bool heading = false;
    bool continued = false;  // a heading repeated at the top of a later page
    int first = 0;           // the row's first place (from 1); 0 for a heading
    int places = 0;
    bool operator==(const BoardRow&) const = default;
};
using BoardPage = std::vector<BoardRow>;

// The board's rows, the programme's last prize first, `columns` places a row, cut into pages
// of at most `rowsPerPage` rows (at least 2); a prize that goes on over a page break has its
// heading again at the top of the next page.
std::vector<BoardPage> BoardPages(const PrizeProgramme& programme, int columns, int rowsPerPage);
// The page holding place `place` of prize `prize`; 0 when none does.
std::size_t PageOf(const std::vector<BoardPage>& pages, std::size_t prize, int place);

// The drums (1 to 5) that roll a press of `count` winners (1 to 5), around the middle one.
std::vector<int> DrumsFor(int count);

// A press of more winners than drums rolls in a grid filling `area`: the cells row by row
// and the letters' height, as large as names `ems` letters wide allow.
struct GridLayout {
    int letters = 0;
    std::vector<Box> cells;
};
GridLayout LayOutGrid(const Box& area, int count, double ems);

class ProgrammeBoard {
  public:
    ProgrammeBoard(Model& model, const DrawSession& session) : model_(model), session_(session) {}

    // The board the session draws on: the designed one of the classic plan, else the
    // programme's, at the page of place `place` of prize `prize`, or when none is given the
    // page of the next place to draw.
    void Show(std::optional<std::size_t> prize = std::nullopt, int place = 1);

    // Makes ready the labels that roll a press of `count` winners and gives them in order:
    // its drums, or the grid's first `count` cells; the others are hidden.
    std::vector<ControlRef> Rollers(int count);
    // The five drums as designed, the grid hidden.
    void DrumsBack();

  private:
    void ShowClassic();
    // The place of a winner's name, the letters of the rows, the columns and the rows a page.
    struct Metrics {
        int letters = 0;
        int cellWidth = 0;
        int columns = 0;
        int rowsPerPage = 0;
    };
    Metrics Measure() const;
    // How wide a winner's text may be, in letters of one em.
    double NameEms() const;

    Model& model_;
    const DrawSession& session_;
    bool programmeShown_ = false;
    // The designed size of the frame and of its title, put back for the classic board.
    Size classicFrame_;
    Size classicTitle_;
};

}  // namespace lottery
