/*
 * Keeps one draw as data: the participants, the pool of undrawn tickets and the board of filled
 * slots, plus the participant lines cached between edits of the list box. TakeList turns lines
 * into Participants, ticket k being line k. Only when the list has columns does it give each
 * namesake a label that tells them apart. Shown then renders a ticket as its name, its name with
 * that label, or its number. FillPool lays tickets 1 to count out in ascending order, and TakeAt
 * removes one by position while keeping that order; Reveal records winners the hall has seen, and
 * Place moves them onto the board.
 */
#include "engine/DrawSession.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string_view>

#include "lists/RosterLines.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

const std::vector<std::string>& DrawSession::Lines(const std::string& text) {
    // The split happens only at first use or after ListEdited or ForgetLines. At any other time
    // `text` is ignored, so every change of the box must be reported through ListEdited, or old
    // lines come back.
    if (linesStale_) {
        lines_ = SplitLines(text);
        linesStale_ = false;
    }
    return lines_;
}

const Participant::Fields& Participant::Columns() const {
    static const Fields kNone;
    // Participants without columns share one static empty vector, so reading them needs no Details
    // allocation.
    return details_ ? details_->fields : kNone;
}

const std::string& Participant::Apart() const {
    static const std::string kNone;
    return details_ ? details_->apart : kNone;
}

Participant::Details& Participant::Own() {
    if (!details_) {
        details_ = std::make_unique<Details>();
    }
    return *details_;
}

void Participant::SetColumns(Fields fields) {
    // An empty value on a participant that has no Details is dropped, which keeps bare names at
    // one null pointer. Once Details exists, an empty value is stored, replacing the old one.
    if (!fields.empty() || details_) {
        Own().fields = std::move(fields);
    }
}

void Participant::SetApart(std::string apart) {
    if (!apart.empty() || details_) {
        Own().apart = std::move(apart);
    }
}

namespace {

// The value of each person's column headed with `word`, when every one has a different one.
std::optional<std::vector<std::string>> AllDifferent(const std::vector<Participant*>& namesakes,
                                                     std::string_view word) {
    std::vector<std::string> values;
    std::set<std::string> seen;
    for (const Participant* p : namesakes) {
        std::string value = FieldValue(p->Columns(), word);
        // Any empty value, or any repeat among the namesakes, rejects the whole column. For
        // example, departments A, B, A fail, and the caller falls back to staff numbers.
        if (value.empty() || !seen.insert(value).second) {
            return std::nullopt;
        }
        values.push_back(std::move(value));
    }
    return values;
}

}  // namespace

void DrawSession::TakeList(const std::vector<std::string>& lines) {
    people.clear();
    people.reserve(lines.size());
    std::vector<std::string> names = RosterNames(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Participant& p = people.emplace_back();
        p.name = std::move(names[i]);
        p.SetColumns(FieldsOnLine(lines[i]));
    }
    // A list of bare names shows its namesakes bare, as it always has: they are named on the
    // stage before the draw, and the number mode tells them apart.
    if (std::none_of(people.begin(), people.end(),
                     [](const Participant& p) { return !p.Columns().empty(); })) {
        return;
    }
    // Namesakes found by the hashes of the names first: a list of a hundred thousand costs
    // a sort of numbers, not a map of every name.
    std::vector<std::size_t> hashes(people.size());
    for (std::size_t i = 0; i < people.size(); ++i) {
        // The same TrimmedView form is hashed here and used below as the byName key, so the two
        // groupings agree.
        hashes[i] = std::hash<std::string_view>()(TrimmedView(people[i].name));
    }
    std::vector<std::size_t> sorted = hashes;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> shared;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Keeps each hash that occurs twice or more, once: sorted 3, 5, 5, 5, 9 gives {5}.
        // `shared` therefore stays sorted, which binary_search below needs.
        if (sorted[i] == sorted[i - 1] && (shared.empty() || shared.back() != sorted[i])) {
            shared.push_back(sorted[i]);
        }
    }
    // The views and pointers aim into `people`, which is not resized while byName is in use.
    std::map<std::string_view, std::vector<Participant*>> byName;  // views into `people`
    for (std::size_t i = 0; i < people.size(); ++i) {
        // Empty names never group. Different names that share a hash land under separate keys, and
        // a group of one is skipped below.
        if (!people[i].name.empty() &&
            std::binary_search(shared.begin(), shared.end(), hashes[i])) {
            byName[TrimmedView(people[i].name)].push_back(&people[i]);
        }
    }
    // Namesakes are told apart by their departments where those differ, else by their staff
    // numbers, else by their tickets.
    static const std::string kDepartment = "部门"_gbk;
    static const std::string kStaff = "工号"_gbk;
    for (const auto& [name, namesakes] : byName) {
        if (namesakes.size() < 2) {
            continue;
        }
        if (const auto departments = AllDifferent(namesakes, kDepartment)) {
            for (std::size_t k = 0; k < namesakes.size(); ++k) {
                namesakes[k]->SetApart((*departments)[k]);
            }
        } else if (const auto staff = AllDifferent(namesakes, kStaff)) {
            for (std::size_t k = 0; k < namesakes.size(); ++k) {
                namesakes[k]->SetApart(kStaff + (*staff)[k]);
            }
        } else {
            for (Participant* p : namesakes) {
                // The pointer's offset in `people` plus one is the ticket: the person on the third
                // line gets 3 and the ticket suffix.
                p->SetApart(NumberToText(p - people.data() + 1) + "号"_gbk);
            }
        }
    }
}

const std::string& DrawSession::NameOf(int ticket) const {
    static const std::string kNobody;
    // Ticket 0, negative tickets and tickets past the list all return one static empty string,
    // which Shown turns into the number.
    if (ticket < 1 || ticket > static_cast<int>(people.size())) {
        return kNobody;
    }
    return people[static_cast<std::size_t>(ticket - 1)].name;
}

std::string DrawSession::Shown(int ticket) const {
    const std::string& name = NameOf(ticket);
    // Number mode and nameless tickets show digits. Past this test the ticket indexes `people` in
    // range, because NameOf found a non-empty name there.
    if (mode == DisplayMode::Number || name.empty()) {
        return NumberToText(ticket);
    }
    const std::string& apart = people[static_cast<std::size_t>(ticket - 1)].Apart();
    return apart.empty() ? name : name + "（"_gbk + apart + "）"_gbk;
}

void DrawSession::FillPool(int count) {
    pool.clear();
    // A zero or negative count leaves the pool empty.
    pool.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 1; i <= count; ++i) {
        pool.push_back(i);
    }
}

int DrawSession::TakeAt(std::size_t position) {
    // `position` must be below pool.size(). Erasing shifts the tail rather than swapping it, which
    // keeps the pool ascending, the order the formula counts positions in.
    const int ticket = pool[position];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(position));
    return ticket;
}

void DrawSession::Reveal(const std::vector<std::string>& slots, const std::vector<int>& tickets,
                         const std::vector<std::string>& shown) {
    // Pairs the three vectors index by index, up to the shortest. A slot revealed already is
    // overwritten.
    for (std::size_t k = 0; k < slots.size() && k < tickets.size() && k < shown.size(); ++k) {
        revealed[slots[k]] = {tickets[k], shown[k]};
    }
}

void DrawSession::Place(const std::string& slot, int ticket, std::string shown) {
    // A slot that is placed or emptied is no longer only revealed, so a reset does not count its
    // winner both there and on the board.
    revealed.erase(slot);
    if (ticket > 0) {
        board[slot] = {ticket, std::move(shown)};
    } else {
        board.erase(slot);
    }
}

const Winner* DrawSession::WinnerAt(const std::string& slot) const {
    const auto held = board.find(slot);
    return held == board.end() ? nullptr : &held->second;
}

bool DrawSession::Over() const {
    // On the classic board only the stage counts. A programme's board ends after its first press,
    // once the pool is empty or NextPress finds no place left for the programme's own winners;
    // prizes added on the night are left out of that count.
    if (OnClassicBoard()) {
        return stage >= 8;
    }
    return stage > 0 && (pool.empty() || !NextPress(Programme(), ProgrammeDrawn()).has_value());
}

PrizeProgramme DrawSession::BoardProgramme() const {
    // Prizes added on the night follow the programme, in the order they were drawn.
    PrizeProgramme all = Programme();
    all.insert(all.end(), extras.begin(), extras.end());
    return all;
}

}  // namespace lottery
