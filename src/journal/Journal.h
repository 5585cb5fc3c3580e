#pragma once
// The winners journal: every pick is on the disk before the hall sees it, so that a crash,
// a power cut or a closed lid loses no winner. No widgets, no clock (times come from the
// services).
//
// The file "date/抽奖记录.txt" is GBK with CRLF like every file of the program, one record a
// line, fields separated by tabs and labelled for a person to read ("票号=17"); "%" and
// control characters inside a field are written as %XX. Each line ends with "#" and the
// first eight hex digits of the SHA-256 of the rest: a line torn by a crash fails the check
// and is ignored, never misread. The file keeps the last draws only.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Services.h"

namespace lottery {

enum class RecordKind { Build, Pick, Redraw, Reset, End, Abandon };

struct JournalRecord {
    RecordKind kind = RecordKind::Pick;
    std::string time;
    int draw = 0;  // counts the pool builds
    // Build: the pool of a new draw.
    int count = 0;
    std::string plan;    // "5/10/20"
    std::string mode;    // "姓名" or "序号" (GBK)
    std::string sha256;  // of the participant text, hex
    // Pick and Redraw: where a ticket went and what the board shows for it. A pick that
    // reaches no slot (the special-prize press keeps only its first) has an empty slot.
    int stage = 0;
    std::string slot;  // the slot label's control name

    int ticket = 0;
    std::string shown;
    // Redraw: who was replaced.
    int oldTicket = 0;
    std::string oldShown;
    // Reset: the board it cleared, control name and text.
    std::vector<std::pair<std::string, std::string>> board;

    bool operator==(const JournalRecord&) const = default;
};

// One line, CRLF included.
std::string FormatRecord(const JournalRecord& record);
// Nothing when the line is torn, altered or not a record.
std::optional<JournalRecord> ParseRecord(std::string_view line);
// The records of a journal's bytes that pass their check, in order.
std::vector<JournalRecord> ParseJournal(std::string_view bytes);

std::string Sha256Hex(std::string_view bytes);

// A draw that did not end and was not reset, as far as the journal knows it.
struct UnfinishedDraw {
    int draw = 0;
    int count = 0;           // participants when the pool was built
    std::string sha256;      // of their text
    int stage = 0;           // the stage the last pick filled
    std::vector<int> drawn;  // every ticket out of the pool, in order
    std::map<std::string, std::pair<int, std::string>> board;  // slot: ticket, text shown
};
std::optional<UnfinishedDraw> FindUnfinished(const std::vector<JournalRecord>& records);

class Journal {
  public:
    explicit Journal(Services& services) : services_(services) {}

    std::string Path() const;
    // "date/本次抽奖名单.txt" keeps the participant text the last draw was built from, byte
    // for byte, so that a draw renumbered or edited in the box can still be restored.
    std::string ListPath() const;
    void KeepList(std::string_view text) const;
    std::string KeptList() const;
    std::vector<JournalRecord> Read() const;
    // Appends the records with one flush to the disk. The first failure of a run tells the
    // operator that the draw goes on unrecorded; false then.
    bool Append(std::vector<JournalRecord> records);
    // The number the next pool build gets; keeps the file to its last draws first.
    int StartDraw();

    // How many draws the file keeps.
    static constexpr int kKeptDraws = 20;

  private:
    Services& services_;
    bool warned_ = false;
};

}  // namespace lottery
