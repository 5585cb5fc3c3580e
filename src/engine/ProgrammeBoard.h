#pragma once
// The board of a prize programme, in the board's frame in place of the designed slots: its
// prizes from the one drawn last to the one drawn first, each under a heading with its true
// count, its places in rows, paged when they outrun the stage. And what rolls a press: as
// many drums as it has winners, or a grid when it has more winners than drums. Lays out the
// model's controls; no widgets.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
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
    // page of the next place to draw. That page is the latest one.
    void Show(std::optional<std::size_t> prize = std::nullopt, int place = 1);
    // The page of place `place` of prize `prize`, the latest page staying as it is.
    void Reveal(std::size_t prize, int place);
    // Turns the board through its pages in the order they were drawn, the latest first:
    // `delta` pages back in the evening (positive) or forward (negative), never further
    // forward than the latest page unless `anyPage` (after the draw, when the prizes added on
    // the night may be further up). False when there is no such page.
    bool Turn(int delta, bool anyPage);
    // Whether the page shown is an earlier part of the evening than the latest page.
    bool TurnedBack() const { return Position(page_) > Position(latest_); }
    // The page shown (from 0) and how many there are: one on the designed board.
    std::size_t Page() const { return page_; }
    std::size_t Pages() const { return pages_; }
    // Shows page `page` (from 0) of a programme's board, the latest page staying as it is.
    void ShowPage(std::size_t page) {
        if (programmeShown_) {
            Lay(page);
        }
    }

    // The place of the programme's board a cell label (1 to rows × columns) shows now.
    std::optional<std::string> SlotOfCell(int k) const;
    // The label that shows a place now: its designed slot, or its cell on the page shown;
    // none when the place is on another page.
    std::optional<ControlRef> LabelOf(const std::string& slot) const;
    // Which prize of the board (with those added on the night) and which place a
    // programme's slot is; none for a slot of the designed board or one the board lacks.
    std::optional<std::pair<std::size_t, int>> Locate(const std::string& slot) const;

    // Makes ready the labels that roll a press of `count` winners and gives them in order:
    // its drums, or the grid's first `count` cells; the others are hidden.
    std::vector<ControlRef> Rollers(int count);
    // The five drums as designed, the grid hidden.
    void DrumsBack();

  private:
    void ShowClassic();
    // Lays out page `page` of the programme's board; with `place` (a prize and its place),
    // the page of that place instead.
    void Lay(std::size_t page, std::optional<std::pair<std::size_t, int>> place = std::nullopt);
    // Where a page stands in the order the pages were drawn, the latest first.
    std::size_t Position(std::size_t page) const;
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
    std::size_t page_ = 0;
    std::size_t latest_ = 0;
    std::size_t pages_ = 1;
    // The pages in the order their first places were drawn, the latest first.
    std::vector<std::size_t> drawnOrder_ = {0};
    // The slot each cell label shows, cell by cell.
    std::vector<std::string> cellSlots_;
    // The designed size of the frame and of its title, put back for the classic board.
    Size classicFrame_;
    Size classicTitle_;
};

}  // namespace lottery
