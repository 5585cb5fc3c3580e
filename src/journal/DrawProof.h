#pragma once
// What lets anyone check a draw afterwards: the list's fingerprint, the commitment to a
// secret seed, and the generator every final pick comes from. No widgets, no clock; the
// seed's bytes come from the caller (the system's random source in the program).
//
// The formula, written out for people in docs/verifying-a-draw.md and once more in
// scripts/verify-draw.py:
//   fingerprint = SHA-256( line_1 LF line_2 LF ... line_n LF ), the participant lines in GBK
//                 as the draw split them (ticket k is line k), each followed by one LF byte;
//   commitment  = SHA-256( seed ), the seed being 32 bytes;
//   block c     = HMAC-SHA-256( key = seed,
//                               message = outside value (UTF-8) || fingerprint (32 bytes) ||
//                                         c as 8 bytes big-endian ),  c = 0, 1, 2, ...
//   words       = each block cut into four 64-bit big-endian numbers, in order;
//   a pick from a pool of m tickets takes the next word w, skips it while
//                 w >= 2^64 - (2^64 mod m), and takes position w mod m (0 = lowest ticket
//                 of those not drawn yet).
// Every final pick and every redraw of a draw, in the order of the journal, takes the next
// pick; the rolling display has a generator of its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Random.h"

namespace lottery {

// The generator's name and version as the journal records them.
inline constexpr const char* kPickAlgorithm = "HMAC-SHA256-CTR/1";
inline constexpr std::size_t kSeedBytes = 32;
// The outside value's longest length, in characters.
inline constexpr int kOutsideValueMax = 64;

// SHA-256 of any bytes: 32 bytes.
std::string Sha256(std::string_view bytes);
// SHA-256 of the participant lines as above: 32 bytes.
std::string ListFingerprint(const std::vector<std::string>& lines);
// SHA-256 of the seed: 32 bytes.
std::string Commitment(std::string_view seed);

std::string ToHex(std::string_view bytes);
// Nothing unless the text is an even number of hex digits (either case).
std::optional<std::string> FromHex(std::string_view hex);

class PickGenerator : public Random {
  public:
    // The seed (32 bytes), the outside value in UTF-8 and the fingerprint (32 bytes).
    PickGenerator(std::string_view seed, std::string_view outsideUtf8,
                  std::string_view fingerprint);

    // The position of the next pick in a pool of `count` tickets (at least 1), from 0.
    std::size_t Next(std::size_t count);
    // Goes on after `picks` picks from a pool that had `count` tickets at the first and one
    // fewer at each next: where a draw stopped.
    void SkipPicks(std::size_t picks, std::size_t count);
    // Picks taken so far.
    std::uint64_t Picks() const { return picks_; }

    // The same stream as an integer range, so that the chance tests measure it directly.
    int Between(int a, int b) override;

  private:
    std::uint64_t Word();

    std::string key_;
    std::string message_;  // outside value and fingerprint; the counter follows
    std::uint64_t counter_ = 0;
    unsigned char block_[32] = {};
    int used_ = 4;  // words of block_ already taken
    std::uint64_t picks_ = 0;
};

}  // namespace lottery
