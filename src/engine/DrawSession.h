#pragma once
// The draw in hand, as data: who takes part, who is still in the pool, who won which slot of
// the board, and how far the draw has gone. The engine changes it; the board, the export,
// the journal's records and restore read it, never the captions that mirror it. One
// instance, owned by the program, touched only on the user-interface thread.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/PrizeProgramme.h"

namespace lottery {

enum class DisplayMode { Number, Name };

// One person on the list. The ticket is the line number (from 1), as list files expect.
struct Participant {
    using Fields = std::vector<std::pair<std::string, std::string>>;

    std::string name;  // GBK; empty where the line names nobody

    // The other columns of the person's line, (header, value) in the line's order: a
    // spreadsheet's 工号, 部门 and the rest.
    const Fields& Columns() const;
    // What tells a namesake from the others of the name (the department, the staff number
    // or the ticket); empty for a name nobody else has.
    const std::string& Apart() const;

    void SetColumns(Fields fields);
    void SetApart(std::string apart);

  private:
    // Held only by a line with columns or a namesake: a list of a hundred thousand bare
    // names costs a pointer a person for them, not two empty fields.
    struct Details {
        Fields fields;
        std::string apart;
    };
    Details& Own();
    std::unique_ptr<Details> details_;
};

// A filled slot of the board.
struct Winner {
    int ticket = 0;
    std::string shown;  // what the hall saw: the name, or the ticket's number (GBK)
};

// Counts a press or a redraw as running for as long as it is in scope.
class Busy {
  public:
    explicit Busy(int& count) : count_(count) { ++count_; }
    ~Busy() { --count_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    int& count_;
};

class DrawSession {
  public:
    // The participant lines of the list box's `text`, split once per change of the box: the
    // lines of the last split until ListEdited() says the text changed.
    const std::vector<std::string>& Lines(const std::string& text);
    void ListEdited() { linesStale_ = true; }
    // Lets the lines go until they are next asked for, split again then: the list's people
    // are what the evening draws from, and lines of 100,000 names are megabytes.
    void ForgetLines() {
        lines_ = std::vector<std::string>();  // `= {}` would keep the capacity
        linesStale_ = true;
    }
    // The lines of the text just put in the box, split by whoever put it there.
    void TakeLines(std::vector<std::string> lines) {
        lines_ = std::move(lines);
        linesStale_ = false;
    }

    // Takes the lines as the participants: ticket k is line k.
    void TakeList(const std::vector<std::string>& lines);
    // The name of a ticket; empty outside the list.
    const std::string& NameOf(int ticket) const;
    // What the drums and the board show for a ticket: its name in name mode, a namesake's
    // with what tells it apart ("李娜（销售部）"), else (or when it has none) its number, so
    // that a winner is never announced as a blank.
    std::string Shown(int ticket) const;

    // Every ticket from 1 to `count` in the pool, in ascending order: the order the draw's
    // formula counts positions in.
    void FillPool(int count);
    // Takes the ticket at `position` (from 0) out of the pool.
    int TakeAt(std::size_t position);

    // Puts a winner into a slot of the board; ticket 0 empties the slot.
    void Place(const std::string& slot, int ticket, std::string shown);
    // The winner in a slot, or none.
    const Winner* WinnerAt(const std::string& slot) const;

    std::vector<Participant> people;
    // Tickets not drawn yet, in ascending order.
    std::vector<int> pool;
    DisplayMode mode = DisplayMode::Name;
    PrizePlan plan;
    // The settings file's prize programme; none draws the plan as the classic board does.
    std::optional<PrizeProgramme> programme;
    // Why the settings file's programme could not be used (GBK), until the stage said so.
    std::string programmeFault;
    // What the next draw draws: the stored programme, else the plan's.
    PrizeProgramme Programme() const { return programme ? *programme : ClassicProgramme(plan); }
    // Whether the draw fills the designed board of 36 slots (the plan of 5, 10 and 20
    // prizes), rather than the board of its programme.
    bool OnClassicBoard() const { return Programme() == ClassicProgramme({5, 10, 20}); }
    // Whether the draw has ended: the special prize drawn on the classic board; every place
    // of the programme drawn, or nobody left to draw, on a programme's board.
    bool Over() const;
    // Whether a draw has begun and not ended.
    bool Underway() const { return stage > 0 && !Over(); }
    // 0 before the first press of a draw. On the classic board 1 to 7 the stage filled last,
    // 8 when it is over; on a programme's board the presses made.
    int stage = 0;
    // Lowest pool position a rolling tick picks from; 0 until a pool was built.
    int rollLowerBound = 0;
    // Counts resets, so that a press can tell that one came while it paused.
    int resets = 0;
    // The filled slots of the board, by slot name; the winners of prizes added on the night
    // too, at their programme keys.
    std::map<std::string, Winner> board;
    // Prizes added on the night (加抽) in the order drawn, and how many of the board's
    // winners won them.
    PrizeProgramme extras;
    int extraWinners = 0;
    // The board's winners of the programme itself.
    int ProgrammeDrawn() const { return static_cast<int>(board.size()) - extraWinners; }
    // What a programme's board shows: the programme, then the prizes added on the night.
    PrizeProgramme BoardProgramme() const;
    // Winners the hall has seen big or on the drums that are not on the board yet, by slot:
    // a reset in that moment counts them with the board's.
    std::map<std::string, Winner> revealed;
    void Reveal(const std::vector<std::string>& slots, const std::vector<int>& tickets,
                const std::vector<std::string>& shown);
    // Empties the board for a new draw.
    void ClearBoard() {
        board.clear();
        revealed.clear();
        extras.clear();
        extraWinners = 0;
    }
    // The journal's number of the draw under way; 0 before the first pool build.
    long long draw = 0;
    // Presses and redraws running, nested ones included.
    int busy = 0;

  private:
    std::vector<std::string> lines_;
    bool linesStale_ = true;
};

}  // namespace lottery
