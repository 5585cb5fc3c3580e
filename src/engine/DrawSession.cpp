#include "engine/DrawSession.h"

#include "lists/RosterLines.h"
#include "platform/Text.h"

namespace lottery {

const std::vector<std::string>& DrawSession::Lines(const std::string& text) {
    if (linesStale_) {
        lines_ = SplitLines(text);
        linesStale_ = false;
    }
    return lines_;
}

void DrawSession::TakeList(const std::vector<std::string>& lines) {
    people.clear();
    people.reserve(lines.size());
    for (std::string& name : RosterNames(lines)) {
        people.push_back({std::move(name)});
    }
}

const std::string& DrawSession::NameOf(int ticket) const {
    static const std::string kNobody;
    if (ticket < 1 || ticket > static_cast<int>(people.size())) {
        return kNobody;
    }
    return people[static_cast<std::size_t>(ticket - 1)].name;
}

std::string DrawSession::Shown(int ticket) const {
    const std::string& name = NameOf(ticket);
    if (mode == DisplayMode::Number || name.empty()) {
        return NumberToText(ticket);
    }
    return name;
}

void DrawSession::FillPool(int count) {
    pool.clear();
    pool.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 1; i <= count; ++i) {
        pool.push_back(i);
    }
}

int DrawSession::TakeAt(std::size_t position) {
    const int ticket = pool[position];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(position));
    return ticket;
}

void DrawSession::Place(const std::string& slot, int ticket, std::string shown) {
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

}  // namespace lottery
