#pragma once
// Checks the draws of a journal against the participant list, as a guest would: the seed
// against its commitment, the list against its fingerprint, and every pick and redraw
// against the formula of DrawProof.h. No widgets; scripts/verify-draw.py does the same and
// prints the same.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DrawSession.h"
#include "journal/Journal.h"

namespace lottery {

struct DrawCheckResult {
    bool agrees = false;
    // What was checked, the winners and the first disagreement, in UTF-8, lines ended by LF.
    std::string report;
};

// Every draw of the records that has a proof, or only the draw numbered `only`. The list
// is GBK text as the draw split it.
DrawCheckResult CheckDraws(const std::vector<JournalRecord>& records, std::string_view listGbk,
                           std::optional<long long> only = std::nullopt);

// The certificate of draw `draw` for a person to read (GBK, CRLF): fingerprint, commitment,
// seed, outside value, programme, and every pick in order with its place in the pool; the
// names are those of the participants (index 0 is ticket 1). Empty when the draw has no proof.
std::string DrawCertificate(const std::vector<JournalRecord>& records, long long draw,
                            const std::vector<Participant>& people);

// A list file as GBK: UTF-8 (with or without its mark) is converted, GBK taken as it is.
std::string ListFileAsGbk(std::string_view bytes);

}  // namespace lottery
