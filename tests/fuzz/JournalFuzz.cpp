// The journal as a restart reads it: whatever the file holds, the draw offered for restoring
// has no ticket twice, none of those left out, only tickets of its list, only slots of the board,
// and a pool that is exactly the rest of the list. Lines are sealed with their check (first byte
// odd), so that the records themselves get fuzzed and not only the check.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "Check.h"
#include "engine/DrawEngine.h"
#include "engine/Recovery.h"
#include "journal/Journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lottery;
    if (size == 0) {
        return 0;
    }
    const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string bytes;
    if ((data[0] & 1) != 0) {
        std::size_t begin = 0;
        while (begin <= in.size()) {
            std::size_t end = in.find('\n', begin);
            if (end == std::string_view::npos) {
                end = in.size();
            }
            std::string_view line = in.substr(begin, end - begin);
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            bytes += std::string(line) + "\t#" + Sha256Hex(line).substr(0, 8) + "\r\n";
            begin = end + 1;
        }
    } else {
        bytes = in;
    }

    const auto records = ParseJournal(bytes);
    for (const JournalRecord& r : records) {
        CHECK(r.draw >= 1);
    }
    const RecoveryCheck check = FindUnfinished(records);
    if (!check.draw) {
        return 0;
    }
    CHECK(check.refused.empty());
    const UnfinishedDraw& d = *check.draw;
    CHECK(d.count >= 1);
    CHECK(d.stage >= 1 && d.stage <= 8);
    CHECK(!d.board.empty());
    std::set<int> drawn;
    for (int t : d.drawn) {
        CHECK(t >= 1 && t <= d.count);
        CHECK(drawn.insert(t).second);
        CHECK(!std::binary_search(d.excluded.begin(), d.excluded.end(), t));
    }
    const auto slots = BoardSlots();
    std::set<int> onBoard;
    for (const auto& [slot, pick] : d.board) {
        CHECK(drawn.count(pick.first) == 1);
        CHECK(onBoard.insert(pick.first).second);
        bool known = false;
        for (const ControlRef& s : slots) {
            known = known || s.control == slot;
        }
        CHECK(known);
    }
    // The engine builds the pool only for a count that is the list's: lists are far smaller.
    if (d.count <= 100'000) {
        const auto pool = RestoredPool(d);
        CHECK(pool.size() + d.drawn.size() + d.excluded.size() ==
              static_cast<std::size_t>(d.count));
        const std::set<int> out(d.excluded.begin(), d.excluded.end());
        for (int t : pool) {
            CHECK(drawn.count(t) == 0 && out.count(t) == 0);
        }
    }
    return 0;
}
