// GBK text services against a plain reference: find, split and replace match only whole
// characters, and without case fold single-byte letters only; boundaries and cuts agree.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Check.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace {

// Where each character starts, by the rule alone: a lead byte 81-FE with a trail byte
// 40-7E or 80-FE after it is one character, every other byte one of its own.
std::vector<bool> Starts(const std::string& s) {
    std::vector<bool> starts(s.size() + 1, false);
    std::size_t i = 0;
    while (i < s.size()) {
        starts[i] = true;
        const auto lead = static_cast<unsigned char>(s[i]);
        const auto trail = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        const bool pair =
            lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
        i += pair ? 2 : 1;
    }
    starts[s.size()] = true;
    return starts;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// 0-based position or npos.
std::size_t ReferenceFind(const std::string& text, const std::string& sub, std::size_t from,
                          bool ignoreCase) {
    if (sub.empty() || sub.size() > text.size()) {
        return std::string::npos;
    }
    const auto starts = Starts(text);
    for (std::size_t p = from; p + sub.size() <= text.size(); ++p) {
        if (!starts[p] || !starts[p + sub.size()]) {
            continue;
        }
        bool same = true;
        for (std::size_t k = 0; k < sub.size() && same; ++k) {
            // A byte is a letter of its own only where a character starts and the next
            // byte starts another one.
            const bool single = starts[p + k] && starts[p + k + 1];
            same =
                ignoreCase && single ? Lower(text[p + k]) == Lower(sub[k]) : text[p + k] == sub[k];
        }
        if (same) {
            return p;
        }
    }
    return std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool ignoreCase = in.ConsumeBool();
    const int from = in.ConsumeIntegralInRange<int>(-2, 64);
    const std::string sub = in.ConsumeRandomLengthString(8);
    const std::string text = in.ConsumeRemainingBytesAsString();

    const std::size_t start = from < 1 ? 0 : static_cast<std::size_t>(from - 1);
    const std::size_t expected =
        start > text.size() ? std::string::npos : ReferenceFind(text, sub, start, ignoreCase);
    const int found = lottery::Find(text, sub, from, ignoreCase);
    CHECK(found == (expected == std::string::npos ? -1 : static_cast<int>(expected) + 1));

    if (!sub.empty()) {
        std::vector<std::string> pieces;
        std::string replaced;
        std::size_t begin = 0;
        for (std::size_t p; (p = ReferenceFind(text, sub, begin, false)) != std::string::npos;
             begin = p + sub.size()) {
            pieces.push_back(text.substr(begin, p - begin));
            replaced += text.substr(begin, p - begin) + "<>";
        }
        if (begin < text.size()) {
            pieces.push_back(text.substr(begin));
        }
        replaced += text.substr(begin);
        if (text.empty()) {
            pieces.clear();
        }
        CHECK(lottery::Split(text, sub) == pieces);
        CHECK(lottery::ReplaceAll(text, sub, "<>") == replaced);
    }

    const auto starts = Starts(text);
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        CHECK(lottery::IsGbkBoundary(text, pos) == starts[pos]);
        std::size_t cut = pos;
        while (!starts[cut]) {
            --cut;
        }
        CHECK(lottery::GbkCutLength(text, pos) == cut);
    }
    return 0;
}
