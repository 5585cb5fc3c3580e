#include "engine/Evening.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>

#include "engine/DrawSession.h"
#include "lists/RosterLines.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

struct DrawWinners {
    const JournalRecord* build = nullptr;
    std::map<std::string, Winner> board;  // slot: winner, as the records fill it
    std::vector<Winner> won;              // taken off the board by a reset
    std::vector<Winner> replaced;         // absent winners a redraw replaced
    bool abandoned = false;
};

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

long long RecordSeconds(std::string_view t) {
    // "YYYY-MM-DD HH:MM:SS"
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' ||
        t[16] != ':') {
        return -1;
    }
    const auto field = [t](std::size_t at, std::size_t n) {
        const std::string_view digits = t.substr(at, n);
        return AllDigits(digits) ? std::stoi(std::string(digits)) : -1;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60) {
        return -1;
    }
    // Date arithmetic only: no clock is read.
    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    if (!ymd.ok()) {
        return -1;  // a 31 February is no time
    }
    const std::chrono::sys_days date{ymd};
    return static_cast<long long>(date.time_since_epoch().count()) * 86400 + hour * 3600 +
           minute * 60 + second;
}

Tonight TonightsWinners(const std::vector<JournalRecord>& records, std::string_view now,
                        std::string_view list, std::string_view keptList) {
    Tonight out;
    std::vector<DrawWinners> draws;
    std::map<long long, std::size_t> byNumber;
    for (const JournalRecord& r : records) {
        out.lastDraw = std::max(out.lastDraw, r.draw);
        if (r.kind == RecordKind::Rejoin) {
            draws.clear();
            byNumber.clear();
            continue;
        }
        if (r.kind == RecordKind::Build) {
            byNumber[r.draw] = draws.size();
            draws.push_back({&r, {}, {}, {}, false});
            continue;
        }
        const auto at = byNumber.find(r.draw);
        if (at == byNumber.end()) {
            continue;
        }
        DrawWinners& d = draws[at->second];
        switch (r.kind) {
            case RecordKind::Redraw:
                // Called and not in the hall: not called again tonight either.
                d.replaced.push_back({r.oldTicket, r.oldShown});
                [[fallthrough]];
            case RecordKind::Pick:
            case RecordKind::Extra:
                if (!r.slot.empty()) {
                    d.board[r.slot] = {r.ticket, r.shown};
                }
                break;
            case RecordKind::Reset:
                // Only what the reset cleared: a press it cut short never reached the board.
                for (const auto& [slot, shown] : r.board) {
                    if (const auto held = d.board.find(slot); held != d.board.end()) {
                        d.won.push_back(held->second);
                    }
                }
                d.board.clear();
                break;
            case RecordKind::Abandon:
                d.abandoned = true;
                d.board.clear();
                break;
            default:
                break;
        }
    }

    // Most first presses of an evening come with no winner yet: the list is neither split nor
    // hashed for them.
    if (std::all_of(draws.begin(), draws.end(), [](const DrawWinners& d) {
            return d.won.empty() && d.board.empty() && d.replaced.empty();
        })) {
        return out;
    }
    const long long nowSeconds = RecordSeconds(now);
    const std::vector<std::string> lines = SplitLines(list);
    // The names are needed only for winners of a list that has changed since.
    std::optional<std::vector<std::string>> names;
    const auto namesOnList = [&]() -> const std::vector<std::string>& {
        if (!names) {
            names = RosterNames(lines);
            for (std::string& name : *names) {
                name = Trimmed(name);
            }
        }
        return *names;
    };
    const std::string listSha = Sha256Hex(list);
    const std::string keptSha = Sha256Hex(keptList);
    std::optional<std::vector<std::string>> keptLines;
    // Winners, and absent winners a redraw replaced, who won nothing.
    std::set<int> found;
    std::set<int> absent;
    const auto inList = [&lines](int ticket) {
        return ticket >= 1 && ticket <= static_cast<int>(lines.size());
    };
    for (const DrawWinners& d : draws) {
        const long long started = RecordSeconds(d.build->time);
        // A time that cannot be read counts as tonight: leaving out too many is one answer
        // away from mended, a second prize is not.
        if (nowSeconds >= 0 && started >= 0 && nowSeconds - started >= kEveningHours * 3600LL) {
            continue;
        }
        std::vector<Winner> won = d.won;
        std::size_t firstReplaced = won.size();
        if (!d.abandoned) {
            for (const auto& [slot, winner] : d.board) {
                won.push_back(winner);
            }
            firstReplaced = won.size();
            won.insert(won.end(), d.replaced.begin(), d.replaced.end());
        }
        for (std::size_t k = 0; k < won.size(); ++k) {
            const Winner& w = won[k];
            std::set<int>& into = k < firstReplaced ? found : absent;
            if (d.build->sha256 == listSha) {
                if (inList(w.ticket)) {
                    into.insert(w.ticket);
                }
                continue;
            }
            std::string line;
            std::string name;
            if (d.build->sha256 == keptSha) {
                if (!keptLines) {
                    keptLines = SplitLines(keptList);
                }
                if (w.ticket >= 1 && w.ticket <= static_cast<int>(keptLines->size())) {
                    line = (*keptLines)[static_cast<std::size_t>(w.ticket - 1)];
                    name = Trimmed(NameOnLine(line, w.ticket));
                }
            } else if (d.build->mode == "姓名"_gbk && !AllDigits(w.shown)) {
                name = Trimmed(w.shown);
            }
            if (!line.empty() && inList(w.ticket) &&
                lines[static_cast<std::size_t>(w.ticket - 1)] == line) {
                into.insert(w.ticket);
                continue;
            }
            if (name.empty()) {
                out.unmatched.push_back(w.shown);
                continue;
            }
            std::vector<int> same;
            const std::vector<std::string>& onList = namesOnList();
            for (std::size_t i = 0; i < onList.size(); ++i) {
                if (onList[i] == name) {
                    same.push_back(static_cast<int>(i) + 1);
                }
            }
            if (same.size() == 1) {
                into.insert(same.front());
            } else if (same.size() > 1) {
                out.unmatched.push_back(w.shown);
            }
            // Not on the list at all: nobody to leave out.
        }
    }
    for (int t : absent) {
        out.absent += found.insert(t).second ? 1 : 0;
    }
    out.tickets.assign(found.begin(), found.end());
    return out;
}

void LeaveOut(std::vector<int>& pool, const std::vector<int>& out) {
    std::erase_if(pool, [&out](int t) { return std::binary_search(out.begin(), out.end(), t); });
}

}  // namespace lottery
