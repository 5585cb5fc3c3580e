#pragma once
// Tonight's winners, read from the journal, so that a party of several draws gives nobody a
// second prize, across a restart too. No widgets, no clock: "now" is the services' local time.
//
// Tonight is every draw whose start record is less than kEveningHours before now and that
// comes after the last Rejoin record (the operator's "all take part again" at a reset). Its
// winners are those on its board when it was reset or when the journal ends (an ended draw
// keeps its board until the next reset): slot picks, and redraw winners in place of the absent
// ones. A winner replaced by a redraw was not in the hall and took no prize, so takes part
// again; the four special-prize picks that reach no slot won nothing either. A draw given up
// at a restart (Abandon) was declared void, and its board does not count.
//
// Earlier winners are found in the list in the box by ticket while their draw's list is the
// same text; otherwise by their line in the list copy the journal keeps (the last draw's list)
// or, failing that, by the name the board showed: the same line at the same place, else the
// one line of that name. A name the list now has twice cannot be told apart, nor can a
// winner shown by number from a list that is gone: those are reported, not left out.
#include <string>
#include <string_view>
#include <vector>

#include "journal/Journal.h"

namespace lottery {

inline constexpr int kEveningHours = 16;

struct Tonight {
    // Tonight's winners that the list in the box has: its tickets, ascending; with them those
    // called tonight and not in the hall, whom a redraw replaced, `absent` of them.
    std::vector<int> tickets;
    std::size_t absent = 0;
    // What the board showed for winners the list cannot tell (GBK), in the order they won.
    std::vector<std::string> unmatched;
    // The highest draw number of the records: the draw a Rejoin record is written under
    // when none was started since the program began.
    long long lastDraw = 0;

    // Those who won, the absent left out.
    std::size_t Count() const { return tickets.size() - absent + unmatched.size(); }
};

// `list` is the participant text in the box, `keptList` the journal's copy of the list of
// the last draw (both GBK), `now` a time as the records write it ("2026-12-31 20:15:00").
Tonight TonightsWinners(const std::vector<JournalRecord>& records, std::string_view now,
                        std::string_view list, std::string_view keptList);

// Takes the `out` tickets (ascending) out of a pool in ascending order.
void LeaveOut(std::vector<int>& pool, const std::vector<int>& out);

// Seconds since 1970 of a record's time ("YYYY-MM-DD HH:MM:SS"); -1 when it is not one.
long long RecordSeconds(std::string_view time);

}  // namespace lottery
