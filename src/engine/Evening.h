#pragma once
// Tonight's winners, read from the journal, so that a party of several draws gives nobody a
// second prize, across a restart too. No widgets, no clock: "now" is the services' local time.
//
// Tonight is every draw after the last Rejoin record (the operator's "all take part again" at
// a reset, or a new evening begun at a first press), whatever the clock says: a clock put
// forward or a wrong time zone never lets a winner back. Its winners are those on its board
// when it was reset or when the journal ends (an ended draw keeps its board until the next
// reset), those the hall saw big when a reset came, and redraw winners in place of the absent
// ones, who stay out too. The four special-prize picks that reach no slot won nothing. A draw
// given up at a restart (Abandon) was declared void, and its board does not count.
//
// Each draw's Exclude record names, on its own list, the winners before it; the journal keeps
// the last draw's list. So tonight's winners are that record's and the last draw's own,
// found on the list in the box by person (工号, else the name with the columns both lines
// have), through any number of list changes. Draws before a last draw without that record
// are read winner by winner: by ticket while their list is the same text, else by the name
// the board showed. A person the list cannot tell apart, and a winner shown by number from a
// list that is gone, are reported, not left out.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/Journal.h"

namespace lottery {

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
// the last draw (both GBK).
Tonight TonightsWinners(const std::vector<JournalRecord>& records, std::string_view list,
                        std::string_view keptList);

// The start time of tonight's last draw when it began on another evening than `now` (times
// as the records write them, "2026-12-31 20:15:00"); an evening runs from 06:00 to 06:00, so a
// party past midnight is one evening. Nothing when either time cannot be read.
std::optional<std::string> EarlierEvening(const std::vector<JournalRecord>& records,
                                          std::string_view now);

// Takes the `out` tickets (ascending) out of a pool in ascending order.
void LeaveOut(std::vector<int>& pool, const std::vector<int>& out);

// Seconds since 1970 of a record's time ("YYYY-MM-DD HH:MM:SS"); -1 when it is not one.
long long RecordSeconds(std::string_view time);

}  // namespace lottery
