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
    std::map<std::string, Winner> board;     // slot: winner, as the records fill it
    std::vector<Winner> won;                 // taken off the board by a reset
    std::vector<Winner> replaced;            // absent winners a redraw replaced
    const JournalRecord* exclude = nullptr;  // the earlier winners it left out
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

Tonight TonightsWinners(const std::vector<JournalRecord>& records, std::string_view list,
                        std::string_view keptList) {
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
            draws.push_back({&r, {}, {}, {}, nullptr, false});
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
            case RecordKind::Exclude:
                d.exclude = &r;
                break;
            case RecordKind::Reset:
                // Only what the reset cleared: a press it cut short was never seen.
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
    const std::vector<std::string> lines = SplitLines(list);
    // People are looked up only for winners of a list that has changed since.
    std::optional<PersonFinder> finder;
    const auto people = [&]() -> const PersonFinder& {
        if (!finder) {
            finder.emplace(lines);
        }
        return *finder;
    };
    const std::string listSha = Sha256Hex(list);
    const std::string keptSha = keptList.empty() ? std::string() : Sha256Hex(keptList);
    const std::vector<std::string> keptLines =
        keptSha.empty() || keptSha == listSha ? std::vector<std::string>() : SplitLines(keptList);
    // Winners, and absent winners a redraw replaced, who won nothing.
    std::set<int> found;
    std::set<int> absent;
    const auto inList = [&lines](int ticket) {
        return ticket >= 1 && ticket <= static_cast<int>(lines.size());
    };
    // Puts the person of ticket `ticket` of a draw's list into `into`: `shown` is what the
    // board showed, `byName` whether that is a name.
    const auto findWinner = [&](const std::string& sha, int ticket, const std::string& shown,
                                bool byName, std::set<int>& into) {
        if (sha == listSha) {
            if (inList(ticket)) {
                into.insert(ticket);
            }
            return;
        }
        std::vector<int> same;
        if (sha == keptSha && ticket >= 1 && ticket <= static_cast<int>(keptLines.size())) {
            const std::string& line = keptLines[static_cast<std::size_t>(ticket - 1)];
            if (inList(ticket) && lines[static_cast<std::size_t>(ticket - 1)] == line) {
                into.insert(ticket);
                return;
            }
            same = people().Find(line, ticket);
        } else if (byName && !AllDigits(shown)) {
            same = people().FindName(Trimmed(shown));
        } else {
            out.unmatched.push_back(shown);
            return;
        }
        if (same.size() == 1) {
            into.insert(same.front());
        } else if (same.size() > 1) {
            out.unmatched.push_back(shown);
        }
        // Not on the list at all: nobody to leave out.
    };

    // The last draw's own list is kept: its Exclude record carries the draws before it.
    std::size_t from = 0;
    std::size_t carriedAbsent = 0;
    for (std::size_t k = draws.size(); k-- > 0;) {
        const DrawWinners& last = draws[k];
        if (last.build->sha256 != keptSha || last.exclude == nullptr) {
            continue;
        }
        std::set<int> carried;
        for (int ticket : last.exclude->excluded) {
            const bool kept = ticket >= 1 && ticket <= static_cast<int>(keptLines.size());
            findWinner(
                keptSha, ticket,
                kept ? Trimmed(NameOnLine(keptLines[static_cast<std::size_t>(ticket - 1)], ticket))
                     : NumberToText(ticket),
                false, carried);
        }
        // Replaced winners are distinct people, all among those carried.
        for (std::size_t before = 0; before < k; ++before) {
            carriedAbsent += draws[before].abandoned ? 0 : draws[before].replaced.size();
        }
        carriedAbsent = std::min(carriedAbsent, carried.size());
        found.insert(carried.begin(), carried.end());
        from = k;
        break;
    }
    for (std::size_t k = from; k < draws.size(); ++k) {
        const DrawWinners& d = draws[k];
        std::vector<Winner> won = d.won;
        std::size_t firstReplaced = won.size();
        if (!d.abandoned) {
            for (const auto& [slot, winner] : d.board) {
                won.push_back(winner);
            }
            firstReplaced = won.size();
            won.insert(won.end(), d.replaced.begin(), d.replaced.end());
        }
        for (std::size_t i = 0; i < won.size(); ++i) {
            findWinner(d.build->sha256, won[i].ticket, won[i].shown, d.build->mode == "姓名"_gbk,
                       i < firstReplaced ? found : absent);
        }
    }
    out.absent = carriedAbsent;
    for (int t : absent) {
        out.absent += found.insert(t).second ? 1 : 0;
    }
    out.tickets.assign(found.begin(), found.end());
    return out;
}

std::optional<std::string> EarlierEvening(const std::vector<JournalRecord>& records,
                                          std::string_view now) {
    const JournalRecord* last = nullptr;
    for (const JournalRecord& r : records) {
        if (r.kind == RecordKind::Build) {
            last = &r;
        } else if (r.kind == RecordKind::Rejoin) {
            last = nullptr;
        }
    }
    if (last == nullptr) {
        return std::nullopt;
    }
    const long long then = RecordSeconds(last->time);
    const long long at = RecordSeconds(now);
    // An evening runs from 06:00 to 06:00.
    const auto evening = [](long long seconds) { return (seconds - 6 * 3600) / 86400; };
    if (then < 0 || at < 0 || evening(then) == evening(at)) {
        return std::nullopt;
    }
    return last->time;
}

void LeaveOut(std::vector<int>& pool, const std::vector<int>& out) {
    std::erase_if(pool, [&out](int t) { return std::binary_search(out.begin(), out.end(), t); });
}

}  // namespace lottery
