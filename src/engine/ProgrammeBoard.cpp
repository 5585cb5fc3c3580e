/*
 * Lays out the winners board for a prize programme inside the designed board frame, and the drums
 * or grid that roll a press. Show switches between the designed board and the programme board,
 * saving the frame's and title's sizes on the first switch so that ShowClassic can restore them.
 * Lay measures the stage, splits the programme into pages with BoardPages, sizes the frame and
 * fills one page's heading and cell labels. It keeps each cell's slot key in cellSlots_ for
 * SlotOfCell and LabelOf, and orders pages by when they are drawn so Turn can page back. Rollers
 * picks centred drums for small presses and a grid for larger ones.
 */
#include "engine/ProgrammeBoard.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "designs/Controls.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// Tests for the UTF-8 bytes of 榜 at the start of the name; controls named so are left out of the
// classic contents, so switching boards never shows or hides them with the designed ones.
bool IsProgrammeLabel(const std::string& name) {
    return name.rfind("榜", 0) == 0;
}

// The board's controls that belong to the designed board, below its title.
std::vector<ControlRef> ClassicContents(const Model& model) {
    // Only direct children of the frame count, in the model's order; the winners title stays
    // visible on both boards.
    std::vector<ControlRef> contents;
    for (const std::string& name : model.Order(kMainWindow)) {
        const ControlRef ref = Main(name.c_str());
        if (model.At(ref).parent == BoardFrame().control && ref != WinnersTitle() &&
            !IsProgrammeLabel(name)) {
            contents.push_back(ref);
        }
    }
    return contents;
}

// Every heading and cell label is hidden, not only those the last page used, so each page starts
// from a blank board.
void HideProgrammeLabels(Model& model) {
    for (int row = 1; row <= kBoardRows; ++row) {
        model.SetVisible(BoardHeadingLabel(row), false);
    }
    for (int k = 1; k <= kBoardRows * kBoardColumns; ++k) {
        model.SetVisible(BoardCellLabel(k), false);
    }
    model.SetVisible(BoardPageLabel(), false);
}

Box BoxOf(const Control& c) {
    return {c.left, c.top, c.width, c.height};
}

}  // namespace

std::vector<BoardPage> BoardPages(const PrizeProgramme& programme, int columns, int rowsPerPage) {
    // At least one column and two rows per page, so a heading always has room for a row of places
    // under it.
    columns = std::max(1, columns);
    rowsPerPage = std::max(2, rowsPerPage);
    std::vector<BoardPage> pages(1);
    // Prizes are walked from the last to the first, so the prize drawn last stands at the top of
    // the first page.
    for (std::size_t i = programme.size(); i-- > 0;) {
        const int count = programme[i].count;
        // A prize starts on the next page when it would fit whole there and not here, and
        // so does a heading that would stand alone at the foot of a page.
        const std::size_t rows = 1 + static_cast<std::size_t>((count + columns - 1) / columns);
        const std::size_t page = static_cast<std::size_t>(rowsPerPage);
        const std::size_t used = pages.back().size();
        // With 5 columns, 6 rows per page and the programme [A 20, B 3]: B comes first and uses 2
        // rows. A needs 5 rows, which would make 7, and 5 fits on one page, so A opens page 2 and
        // the pages are [B], [A].
        if (used > 0 && (used + 2 > page || (used + rows > page && rows <= page))) {
            pages.emplace_back();
        }
        pages.back().push_back({i, true, false, 0, 0});
        for (int first = 1; first <= count; first += columns) {
            // A prize longer than a page breaks here and repeats its heading, marked continued, on
            // the new page.
            if (pages.back().size() == static_cast<std::size_t>(rowsPerPage)) {
                pages.emplace_back();
                pages.back().push_back({i, true, true, 0, 0});
            }
            // The last row takes only what is left: 7 places in 5 columns give rows of 5 and 2.
            pages.back().push_back({i, false, false, first, std::min(columns, count - first + 1)});
        }
    }
    return pages;
}

// Looks for the place row covering `place`; a place found on no page falls back to the first page.
std::size_t PageOf(const std::vector<BoardPage>& pages, std::size_t prize, int place) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const BoardRow& row : pages[p]) {
            if (!row.heading && row.prize == prize && place >= row.first &&
                place < row.first + row.places) {
                return p;
            }
        }
    }
    return 0;
}

// Drums are numbered 1 to 5 and kept symmetric about drum 3, so a press of one to four rolls in
// the middle; any other count uses all five.
std::vector<int> DrumsFor(int count) {
    switch (count) {
        case 1:
            return {3};
        case 2:
            return {2, 4};
        case 3:
            return {2, 3, 4};
        case 4:
            return {1, 2, 4, 5};
        default:
            return {1, 2, 3, 4, 5};
    }
}

GridLayout LayOutGrid(const Box& area, int count, double ems) {
    GridLayout best;
    count = std::max(1, count);
    ems = std::max(1.0, ems);
    int bestColumns = 1;
    // Every column count from 1 to `count` is tried. The letter size is capped by 70% of a cell's
    // height and by its width divided by the name's ems plus half an em. Only a strictly larger
    // size wins, so ties keep fewer columns.
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        const double cellWidth = static_cast<double>(area.width) / columns;
        const double cellHeight = static_cast<double>(area.height) / rows;
        const int letters =
            static_cast<int>(std::floor(std::min(cellHeight * 0.7, cellWidth / (ems + 0.5))));
        if (letters > best.letters) {
            best.letters = letters;
            bestColumns = columns;
        }
    }
    // For 7 cells in 1000×400 with ems 4: one column gives 40, two give 70, three give min(93, 74)
    // = 74 and four give 55, so three columns of 333×133 are laid out in rows of 3, 3 and 1.
    const int rows = (count + bestColumns - 1) / bestColumns;
    const int cellWidth = area.width / bestColumns;
    const int cellHeight = area.height / rows;
    // The rows centred in the area's height, a last short row centred in its width.
    const int top = area.top + (area.height - rows * cellHeight) / 2;
    for (int k = 0; k < count; ++k) {
        const int row = k / bestColumns;
        const int inRow = std::min(bestColumns, count - row * bestColumns);
        // A short last row is shifted right by half its unused width: one cell of 333 in 1000
        // starts 333 in from the area's left.
        const int left = area.left + (area.width - inRow * cellWidth) / 2;
        best.cells.push_back(
            {left + (k % bestColumns) * cellWidth, top + row * cellHeight, cellWidth, cellHeight});
    }
    return best;
}

double ProgrammeBoard::NameEms() const {
    double widest = 4;
    // Names are measured only in Name mode, where a participant's Apart() text adds its width and
    // two ems. The result runs from 4 to 8, so one long name cannot shrink every column.
    if (session_.mode == DisplayMode::Name) {
        for (const Participant& p : session_.people) {
            double ems = TextEms(p.name);
            if (!p.Apart().empty()) {
                ems += TextEms(p.Apart()) + 2;
            }
            widest = std::max(widest, ems);
        }
    }
    return std::min(widest, 8.0);
}

ProgrammeBoard::Metrics ProgrammeBoard::Measure() const {
    const Control& stage = model_.At(MainWindowRef());
    const Control& frame = model_.At(BoardFrame());
    Metrics m;
    // Names the back of the hall reads: a thirty-sixth of the stage's height, never below
    // 24 pixels on a stage of 1080.
    m.letters = std::max(18, static_cast<int>(std::lround(stage.height / 36.0)));
    // A cell is the name's width plus one em: letters of 30 and names of 4 ems give 150 pixels.
    m.cellWidth = static_cast<int>(std::lround(m.letters * (NameEms() + 1)));
    // As wide as the room up to the drums and the start button when they are to the right,
    // and at least the designed board's width.
    int right = stage.width;
    std::vector<ControlRef> beside = {StartButton()};
    for (int k = 1; k <= kDrums; ++k) {
        beside.push_back(DrumLabel(k));
    }
    for (const ControlRef& ref : beside) {
        const Control& c = model_.At(ref);
        // Only the button and the drums to the right of the frame's left edge limit the board's
        // width.
        if (c.left > frame.left) {
            right = std::min(right, c.left);
        }
    }
    const int pad = m.letters / 2;
    // The room never drops below the designed frame's width less padding; Show saves classicFrame_
    // before Lay first calls this.
    const int room = std::max(classicFrame_.width, right - frame.left - pad) - 2 * pad;
    // Columns and rows are clamped to kBoardColumns and kBoardRows, so a page never asks for more
    // heading or cell labels than HideProgrammeLabels hides.
    m.columns = std::clamp(room / std::max(1, m.cellWidth), 1, kBoardColumns);
    const int rowHeight = m.letters * 3 / 2;
    const int height = stage.height - std::max(0, frame.top) - pad;
    const int title = model_.At(WinnersTitle()).top + model_.At(WinnersTitle()).height;
    // The rows left below the title after two letters' height of margin, with at least 3 so a
    // heading and a row of places always fit.
    m.rowsPerPage = std::clamp((height - title - m.letters * 2) / rowHeight, 3, kBoardRows);
    return m;
}

void ProgrammeBoard::ShowClassic() {
    if (!programmeShown_) {
        return;
    }
    // Only sizes are restored; Lay moves neither the frame nor the title.
    programmeShown_ = false;
    HideProgrammeLabels(model_);
    for (const ControlRef& ref : ClassicContents(model_)) {
        model_.SetVisible(ref, true);
    }
    model_.Move(BoardFrame(), std::nullopt, std::nullopt, classicFrame_.width,
                classicFrame_.height);
    model_.Move(WinnersTitle(), std::nullopt, std::nullopt, classicTitle_.width,
                classicTitle_.height);
}

void ProgrammeBoard::Show(std::optional<std::size_t> prize, int place) {
    if (session_.OnClassicBoard()) {
        ShowClassic();
        // The classic board counts as one page, so Turn has nothing to turn to.
        page_ = latest_ = 0;
        pages_ = 1;
        drawnOrder_ = {0};
        return;
    }
    if (!programmeShown_) {
        // The sizes are saved only when the board switches, before Lay first resizes it, so
        // ShowClassic brings back the designed sizes and not a programme layout.
        const Control& frame = model_.At(BoardFrame());
        classicFrame_ = {frame.width, frame.height};
        const Control& title = model_.At(WinnersTitle());
        classicTitle_ = {title.width, title.height};
        for (const ControlRef& ref : ClassicContents(model_)) {
            model_.SetVisible(ref, false);
        }
        programmeShown_ = true;
    }
    // With no place given, the board opens on the next press's page, or on the first prize once
    // every winner is drawn.
    if (!prize) {
        if (const auto next = NextPress(session_.Programme(), session_.ProgrammeDrawn())) {
            prize = next->prize;
            place = next->first;
        } else {
            prize = 0;
            place = 1;
        }
    }
    Lay(0, std::make_pair(*prize, place));
    // `latest_` marks the current press's page; Turn without anyPage cannot go beyond it to pages
    // not yet drawn.
    latest_ = page_;
}

// Re-lays the board on the page of a place just won; `latest_` stays where Show set it.
void ProgrammeBoard::Reveal(std::size_t prize, int place) {
    if (programmeShown_) {
        Lay(0, std::make_pair(prize, place));
    }
}

// Returns the index of `page` in drawnOrder_, or drawnOrder_.size() when it is not there.
std::size_t ProgrammeBoard::Position(std::size_t page) const {
    const auto at = std::find(drawnOrder_.begin(), drawnOrder_.end(), page);
    return static_cast<std::size_t>(at - drawnOrder_.begin());
}

// drawnOrder_ lists pages from the most recently drawn, so a positive delta goes back through the
// evening. Without anyPage the current press's page is the lower bound: with order [2, 0, 1] and
// latest_ 0, turning by -1 from page 0 is refused.
bool ProgrammeBoard::Turn(int delta, bool anyPage) {
    const long long to = static_cast<long long>(Position(page_)) + delta;
    const long long first = anyPage ? 0 : static_cast<long long>(Position(latest_));
    if (!programmeShown_ || delta == 0 || to < first ||
        to >= static_cast<long long>(drawnOrder_.size())) {
        return false;
    }
    Lay(drawnOrder_[static_cast<std::size_t>(to)]);
    return true;
}

void ProgrammeBoard::Lay(std::size_t page, std::optional<std::pair<std::size_t, int>> place) {
    // Pages are recomputed on every call from the current stage size and programme.
    const PrizeProgramme programme = session_.BoardProgramme();
    const Metrics m = Measure();
    const std::vector<BoardPage> pages = BoardPages(programme, m.columns, m.rowsPerPage);
    pages_ = pages.size();
    // Clamped to the last page, since a page number from an earlier layout may no longer exist.
    page_ = std::min(place ? PageOf(pages, place->first, place->second) : page, pages_ - 1);
    // A prize's places are drawn in order and the prizes in the programme's: a page stands
    // in the evening where its first place was drawn. A prize long enough for two pages has
    // its later places on the later page, while later prizes stand on earlier pages.
    std::vector<std::pair<std::pair<std::size_t, int>, std::size_t>> drawn;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // A page with no place rows keeps {programme.size(), 0}, larger than any real place, so it
        // sorts first.
        std::pair<std::size_t, int> first{programme.size(), 0};
        for (const BoardRow& row : pages[p]) {
            if (!row.heading) {
                first = std::min(first, std::make_pair(row.prize, row.first));
            }
        }
        drawn.emplace_back(first, p);
    }
    // Sorted from the latest-drawn first place down: for the BoardPages example, page 0 (B, prize
    // 1) comes before page 1 (A, prize 0), giving [0, 1].
    std::sort(drawn.begin(), drawn.end(), std::greater<>());
    drawnOrder_.clear();
    for (const auto& [first, p] : drawn) {
        drawnOrder_.push_back(p);
    }

    const int pad = m.letters / 2;
    // The height comes from the fullest page, and the footer is added only for several pages, so
    // the frame keeps one size while it is paged.
    const int width = m.columns * m.cellWidth + 2 * pad;
    const Control& titleControl = model_.At(WinnersTitle());
    const int top = titleControl.top + titleControl.height + pad / 2;
    const int rowHeight = m.letters * 3 / 2;
    std::size_t rowsShown = 0;
    for (const BoardPage& p : pages) {
        rowsShown = std::max(rowsShown, p.size());
    }
    const int footer = pages.size() > 1 ? m.letters : 0;
    const int height = top + static_cast<int>(rowsShown) * rowHeight + footer + pad;
    model_.Move(BoardFrame(), std::nullopt, std::nullopt, width, height);
    model_.Move(WinnersTitle(), std::nullopt, std::nullopt, width - 6, std::nullopt);

    HideProgrammeLabels(model_);
    cellSlots_.clear();
    int y = top;
    // Headings and cells are numbered from 1 on each page; cellSlots_[k - 1] holds the slot key of
    // BoardCellLabel(k), which SlotOfCell and LabelOf rely on.
    int heading = 0;
    for (const BoardRow& row : pages[page_]) {
        const ProgrammePrize& p = programme[row.prize];
        if (row.heading) {
            const ControlRef label = BoardHeadingLabel(++heading);
            model_.SetFont(label, {"黑体", m.letters * 4 / 5, true});
            // A heading after a page break reads (续); the first heading gives the prize's full
            // number of winners.
            model_.SetCaption(
                label, p.name + (row.continued ? "（续）"_gbk
                                               : "（共"_gbk + NumberToText(p.count) + "名）"_gbk));
            model_.Move(label, pad, y, width - 2 * pad, rowHeight);
            model_.SetVisible(label, true);
        } else {
            for (int k = 0; k < row.places; ++k) {
                cellSlots_.push_back(ProgrammeSlot(p, row.first + k));
                const ControlRef label = BoardCellLabel(static_cast<int>(cellSlots_.size()));
                const Winner* winner = session_.WinnerAt(cellSlots_.back());
                model_.SetFont(label, {"宋体", m.letters, true});
                // A place with no winner in the session shows 待抽奖.
                model_.SetCaption(label, winner != nullptr ? winner->shown : "待抽奖"_gbk);
                model_.Move(label, pad + k * m.cellWidth, y, m.cellWidth, rowHeight);
                model_.SetVisible(label, true);
            }
        }
        y += rowHeight;
    }
    if (pages.size() > 1) {
        model_.SetFont(BoardPageLabel(), {"黑体", m.letters * 3 / 5, false});
        model_.SetCaption(BoardPageLabel(),
                          "第 "_gbk + NumberToText(static_cast<int>(page_) + 1) + " / "_gbk +
                              NumberToText(static_cast<int>(pages.size())) + " 页"_gbk);
        // The page label, such as "第 2 / 3 页", fills the footer at the bottom of the frame.
        model_.Move(BoardPageLabel(), pad, height - pad - footer, width - 2 * pad, footer);
        model_.SetVisible(BoardPageLabel(), true);
    }
}

std::optional<std::string> ProgrammeBoard::SlotOfCell(int k) const {
    // `k` counts the shown page's cells from 1; the classic board has none.
    if (!programmeShown_ || k < 1 || k > static_cast<int>(cellSlots_.size())) {
        return std::nullopt;
    }
    return cellSlots_[static_cast<std::size_t>(k - 1)];
}

std::optional<ControlRef> ProgrammeBoard::LabelOf(const std::string& slot) const {
    if (!programmeShown_) {
        // The designed board has no place for a prize added on the night.
        return slot.find('|') == std::string::npos ? std::optional(Main(slot.c_str()))
                                                   : std::nullopt;
    }
    // On the programme board only the shown page's places have a label; any other slot gives none.
    const auto at = std::find(cellSlots_.begin(), cellSlots_.end(), slot);
    if (at == cellSlots_.end()) {
        return std::nullopt;
    }
    return BoardCellLabel(static_cast<int>(at - cellSlots_.begin()) + 1);
}

std::optional<std::pair<std::size_t, int>> ProgrammeBoard::Locate(const std::string& slot) const {
    // Only a programme key can be located: "幸运奖|7" gives the index of 幸运奖 and 7.
    const std::size_t bar = slot.rfind('|');
    if (bar == std::string::npos) {
        return std::nullopt;
    }
    const long long place = TextToInteger(std::string_view(slot).substr(bar + 1));
    const PrizeProgramme programme = session_.BoardProgramme();
    for (std::size_t i = 0; i < programme.size(); ++i) {
        // The key is rebuilt and compared whole, so the name must match exactly, the text after
        // the bar must be the number exactly as written, and the place must lie within the prize's
        // count.
        if (place >= 1 && place <= programme[i].count &&
            ProgrammeSlot(programme[i], static_cast<int>(place)) == slot) {
            return std::make_pair(i, static_cast<int>(place));
        }
    }
    return std::nullopt;
}

std::vector<ControlRef> ProgrammeBoard::Rollers(int count) {
    std::vector<ControlRef> rollers;
    // Up to kDrums winners roll on the drums DrumsFor picks, which are returned in drum order; the
    // grid is hidden first.
    if (count <= kDrums) {
        for (int k = 1; k <= kGridCells; ++k) {
            model_.SetVisible(GridCell(k), false);
        }
        const std::vector<int> drums = DrumsFor(count);
        for (int k = 1; k <= kDrums; ++k) {
            const bool rolls = std::find(drums.begin(), drums.end(), k) != drums.end();
            model_.SetVisible(DrumLabel(k), rolls);
            if (rolls) {
                rollers.push_back(DrumLabel(k));
            }
        }
        return rollers;
    }
    // A larger press hides every drum and rolls on grid cells instead.
    for (int k = 1; k <= kDrums; ++k) {
        model_.SetVisible(DrumLabel(k), false);
    }
    // Right of the board when it stands on the left, between the titles and the start
    // button when it is below them.
    const Control& stage = model_.At(MainWindowRef());
    const int margin = std::max(8, stage.height / 60);
    const Box board = BoxOf(model_.At(BoardFrame()));
    const Box button = BoxOf(model_.At(StartButton()));
    // The area starts a fifth of the way down the stage at full width; the next steps narrow it.
    Box area{margin, stage.height / 5, stage.width - 2 * margin, 0};
    if (board.left < stage.width / 2) {
        area.left = board.left + board.width + margin;
        area.width = stage.width - margin - area.left;
    }
    for (const ControlRef& title : {CompanyTitle(), YearTitle()}) {
        const Box t = BoxOf(model_.At(title));
        // Only titles in the top third of the stage push the area down.
        if (t.top < stage.height / 3) {
            area.top = std::max(area.top, t.top + t.height + margin);
        }
    }
    int bottom = stage.height - margin;
    // The start button sets the bottom only when it lies more than a quarter of the stage below
    // the area's top; the height never drops under a quarter of the stage.
    if (button.top > area.top + stage.height / 4) {
        bottom = button.top - margin;
    }
    area.height = std::max(stage.height / 4, bottom - area.top);
    const GridLayout grid = LayOutGrid(area, count, NameEms());
    for (int k = 1; k <= kGridCells; ++k) {
        const ControlRef cell = GridCell(k);
        // Cells past `count` are hidden, so at most kGridCells cells are shown and returned.
        if (k > count) {
            model_.SetVisible(cell, false);
            continue;
        }
        const Box& at = grid.cells[static_cast<std::size_t>(k - 1)];
        model_.SetFont(cell, {"宋体", grid.letters, true});
        model_.Move(cell, at.left, at.top, at.width, at.height);
        model_.SetVisible(cell, true);
        rollers.push_back(cell);
    }
    return rollers;
}

// Undoes Rollers: every grid cell hidden and every drum shown again, whichever ones DrumsFor had
// hidden.
void ProgrammeBoard::DrumsBack() {
    for (int k = 1; k <= kGridCells; ++k) {
        model_.SetVisible(GridCell(k), false);
    }
    for (int k = 1; k <= kDrums; ++k) {
        model_.SetVisible(DrumLabel(k), true);
    }
}

}  // namespace lottery
