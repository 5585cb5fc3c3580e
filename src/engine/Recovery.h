#pragma once
// What a restart restores: the last draw of the journal, checked record by record, so that a
// damaged or hand-made journal never puts a winner on the board twice or reopens a draw that
// ended. No widgets.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/PrizeProgramme.h"

#include "journal/Journal.h"

namespace lottery {

// A draw that did not end and was not given up, as the journal knows it.
struct UnfinishedDraw {
    long long draw = 0;
    int count = 0;           // participants when the pool was built
    std::string sha256;      // of their text
    int stage = 0;           // the stage the last complete press filled
    std::vector<int> drawn;  // every ticket out of the pool, in order
    // Tonight's earlier winners, left out of the pool from its start; ascending.
    std::vector<int> excluded;
    std::map<std::string, std::pair<int, std::string>> board;  // slot: ticket, text shown
    // A last press only part of whose picks reached the disk: the program stopped while
    // writing them, before the hall saw any. They are left out, so the press is drawn again.
    int droppedStage = 0;
    int droppedPicks = 0;
    std::string droppedPrize;  // the prize of that press (GBK)
    // The prize programme of a draw on a programme's board, as its start recorded it; none
    // for the classic board.
    std::optional<PrizeProgramme> programme;
    // Prizes added on the night, known by their winners' places, and how many of the board's
    // winners won them.
    PrizeProgramme extras;
    int extraWinners = 0;
    // The draw's proof record; none in a journal of an older version.
    std::optional<JournalRecord> proof;
};

struct RecoveryCheck {
    // The draw to offer; nothing when the last draw ended, was given up or reset, or is
    // refused.
    std::optional<UnfinishedDraw> draw;
    // The last draw when it ended and its board was not cleared since: what 保存 can write
    // again after a restart.
    std::optional<UnfinishedDraw> ended;
    // Why the last draw's records cannot be restored (GBK); empty when nothing was refused.
    std::string refused;
};

RecoveryCheck FindUnfinished(const std::vector<JournalRecord>& records);

// The pool of a restored draw: the tickets 1 to count that were neither left out nor drawn,
// in order.
std::vector<int> RestoredPool(const UnfinishedDraw& draw);

}  // namespace lottery
