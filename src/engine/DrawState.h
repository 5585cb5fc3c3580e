#pragma once
// The draw's shared state: one instance, owned by the program, touched only on the
// user-interface thread.
#include <map>
#include <string>
#include <vector>

namespace lottery {

enum class DisplayMode { Number, Name };

struct PrizePlan {
    int first = 0;
    int second = 0;
    int third = 0;
    int Total() const { return first + second + third; }
};

struct DrawState {
    // Ticket numbers not drawn yet, in order; shown as their decimal texts.
    std::vector<int> pool;
    // The name of each ticket (index 0 is ticket 1), from the participant lines as they
    // were when the pool was last built.
    std::vector<std::string> names;
    DisplayMode mode = DisplayMode::Name;
    PrizePlan plan;
    // 0 before the first press of a draw, 1 to 7 the stage filled last, 8 when it is over.
    int stage = 0;
    // Lowest pool position a rolling tick picks from; 0 until a pool was built.
    int rollLowerBound = 0;
    // Counts resets, so that a press can tell that one came while it paused.
    int resets = 0;
    // The ticket behind each filled slot of the board, by slot name.
    std::map<std::string, int> boardTickets;
    // The journal's number of the draw under way; 0 before the first pool build.
    long long draw = 0;
    // Presses and redraws running, nested ones included.
    int busy = 0;
};

}  // namespace lottery
