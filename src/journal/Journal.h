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
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Services.h"

namespace lottery {

// Exclude follows a draw's start and proof when tonight's earlier winners stay out of its
// pool; Rejoin, written at a reset, lets every earlier winner take part again. Extra is a
// winner of a prize added on the night (加抽), written like a pick, also after the draw's
// end. Older versions skip these kinds, as they skip any line they do not know.
enum class RecordKind { Build, Pick, Redraw, Reset, End, Abandon, Proof, Exclude, Rejoin, Extra };

struct JournalRecord {
    RecordKind kind = RecordKind::Pick;
    std::string time;
    long long draw = 0;  // counts the pool builds, from 1
    // Build: the pool of a new draw.
    int count = 0;
    std::string plan;    // "5/10/20"
    std::string mode;    // "姓名" or "序号" (GBK)
    std::string sha256;  // of the participant text, hex
    // Pick, Extra and Redraw: where a ticket went and what the board shows for it. A pick that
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
    // Proof, written with the start record before any pick (see DrawProof.h): the list's
    // fingerprint, the generator, the commitment and the seed in hex, and the outside value
    // (GBK, may be empty).
    std::string fingerprint;
    std::string algorithm;
    std::string commitment;
    std::string outside;
    std::string seed;
    // Exclude: the tickets left out of the pool, ascending, written as ranges ("3,17,40-44").
    std::vector<int> excluded;

    bool operator==(const JournalRecord&) const = default;
};

// One line, CRLF included.
std::string FormatRecord(const JournalRecord& record);
// Nothing when the line is torn, altered or not a record.
std::optional<JournalRecord> ParseRecord(std::string_view line);
// The records of a journal's bytes that pass their check, in order.
std::vector<JournalRecord> ParseJournal(std::string_view bytes);

std::string Sha256Hex(std::string_view bytes);

// Ascending tickets as ranges: {3, 17, 40, 41, 42} gives "3,17,40-42"; "" for none.
std::string TicketRanges(const std::vector<int>& tickets);
// The tickets of such a text; nothing unless each number and range is ascending, above the
// one before, and the whole holds no more than kMaxRangeTickets.
std::optional<std::vector<int>> ParseTicketRanges(std::string_view text);
inline constexpr std::size_t kMaxRangeTickets = 1'000'000;

class Journal {
  public:
    explicit Journal(Services& services) : services_(services) {}

    std::string Path() const;
    // "date/本次抽奖名单.txt" keeps the participant text the last draw was built from, byte
    // for byte, so that a draw renumbered or edited in the box can still be restored.
    std::string ListPath() const;
    // Written again with the next record when it could not be written now.
    void KeepList(std::string_view text);
    std::string KeptList() const;
    // The records of the file; of a file too large to read, those of its last part.
    std::vector<JournalRecord> Read() const;
    // Read at start: a file too large to read is moved aside under a name of its own and
    // its last draws written in its place, and the operator is told.
    std::vector<JournalRecord> Open();
    // Appends the records with one flush to the disk. Records that could not be written are
    // kept and written before the next ones, so that a disk full for a moment loses none
    // and the file never holds a draw without its start. The first failure of a run tells
    // the operator that the draw goes on unrecorded; false then.
    bool Append(std::vector<JournalRecord> records);
    // The number the next pool build gets; keeps the file to its last draws first.
    long long StartDraw();

    // Takes the last records of the file out of it (a press a crash cut short, never shown);
    // false when the file could not be written.
    bool DropLast(std::size_t records);

    // How many draws the file keeps.
    static constexpr int kKeptDraws = 20;
    // Far more than the kept draws ever take (a draw of 36 winners is a few kilobytes).
    static constexpr std::size_t kMaxBytes = 8u * 1024u * 1024u;
    // Draw numbers stop counting up here (18 digits).
    static constexpr long long kMaxDraw = 999'999'999'999'999'999;

  private:
    struct Bytes {
        std::string text;  // whole lines only
        bool cut = false;  // the file's beginning was left out
    };
    Bytes ReadBytes() const;
    // Replaces the file by its lines from `from` to `to`; a file too large to read is kept
    // under another name first. False when the file could not be replaced.
    bool Rewrite(const Bytes& bytes, std::size_t from, std::size_t to = std::string::npos);

    Services& services_;
    bool warned_ = false;
    // Formatted lines that did not reach the disk yet.
    std::vector<std::string> pending_;
    // The list copy that could not be written yet.
    std::optional<std::string> pendingList_;
    long long lastDraw_ = 0;
};

}  // namespace lottery
