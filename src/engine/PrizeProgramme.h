#pragma once
// An evening's prize programme: the prizes in the order they are drawn, each with its name,
// how many win it and how many are drawn in one press. Its form in the settings file, and
// which winners each press draws. No widgets.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lottery {

// The classic plan: how many first, second and third prizes, besides the one special prize.
struct PrizePlan {
    int first = 0;
    int second = 0;
    int third = 0;
    int Total() const { return first + second + third; }
};

inline constexpr int kMaxPrizes = 50;
inline constexpr int kMaxPrizeCount = 500;
inline constexpr int kMaxPerPress = 50;
// What a heading shows of a prize's name: ten Chinese characters.
inline constexpr std::size_t kMaxPrizeNameBytes = 20;
// Up to this many winners a press rolls on the drums; more fill a grid on the stage.
inline constexpr int kMaxOnDrums = 5;

struct ProgrammePrize {
    std::string name;  // GBK, any text but "|" and line breaks
    int count = 1;     // 1 to kMaxPrizeCount
    int perPress = 1;  // 1 to kMaxPerPress, at most `count`
    bool operator==(const ProgrammePrize&) const = default;
};

using PrizeProgramme = std::vector<ProgrammePrize>;

// A classic plan as a programme: the third prizes first, five a press, then the second, the
// first and the special prize.
PrizeProgramme ClassicProgramme(const PrizePlan& plan);

// The settings file's section "Prize programme": "Count", then "Prize1" … "PrizeN", each
// "name|count|per press" (GBK), drawn in key order.
inline constexpr std::string_view kProgrammeSection = "Prize programme";

struct ProgrammeRead {
    // None when the section is missing or broken.
    std::optional<PrizeProgramme> programme;
    // Why a section that is there cannot be used, naming the key and its line (GBK); empty
    // when it is missing or sound.
    std::string error;
};

// Reads the section through `lookup`, which gives the value of one of its keys or none.
ProgrammeRead ReadProgramme(
    const std::function<std::optional<std::string>(std::string_view key)>& lookup);
// The keys and values that store a programme, in file order.
std::vector<std::pair<std::string, std::string>> ProgrammeKeys(const PrizeProgramme& programme);
// Why a programme cannot be drawn (GBK), or empty when it can. A programme `drawnAlready`
// (the journal's) is not held to the rules for names that came later: whole GBK, and short
// enough for a heading.
std::string ProgrammeFault(const PrizeProgramme& programme, bool drawnAlready = false);

// A programme in the journal's start of a draw: each prize's name, count and per-press count,
// all apart by "|" ("幸运奖|20|5|一等奖|3|3"; GBK); and read back, none when it is not one.
std::string ProgrammeRecord(const PrizeProgramme& programme);
std::optional<PrizeProgramme> ParseProgrammeRecord(std::string_view text);
// A classic plan as the journal writes it, "5/10/20" (first, second, third); none for any
// other text.
std::optional<PrizePlan> ParsePlanText(std::string_view text);

// All the winners of a programme.
int ProgrammeWinners(const PrizeProgramme& programme);

// One press of a programme: `count` winners of prize `prize` (an index), taking its places
// `first` … `first + count - 1` (from 1).
struct ProgrammePress {
    std::size_t prize = 0;
    int first = 1;
    int count = 0;
    bool operator==(const ProgrammePress&) const = default;
};

// The press after `drawn` winners of the programme have been drawn in order; none once
// every prize is drawn. A prize's last press takes what is left of it.
std::optional<ProgrammePress> NextPress(const PrizeProgramme& programme, int drawn);

// A place on the board of a programme: the prize's name and the place's number, as the
// classic board names its slots ("三等奖7"). GBK.
std::string PrizePlace(const ProgrammePrize& prize, int place);
// The key of such a place on the board, in the session and in the journal: the prize's name
// and the place's number with "|" between, which no name holds ("幸运奖|7"). UTF-8.
std::string ProgrammeSlot(const ProgrammePrize& prize, int place);
// The keys of `count` places from `first`.
std::vector<std::string> ProgrammeSlots(const ProgrammePrize& prize, int first, int count);

}  // namespace lottery
