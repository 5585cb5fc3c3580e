#pragma once
// GBK byte strings and their conversion to and from UTF-8. No widgets needed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lottery {

inline bool IsGbkLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}
inline bool IsGbkTrail(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// Length in bytes of the character starting at i: 2 for a lead byte followed by a trail
// byte, otherwise 1. A byte below 0x40 is never part of a double-byte character, so it
// always starts a character of its own.
inline std::size_t GbkCharLength(std::string_view s, std::size_t i) {
    if (i + 1 < s.size() && IsGbkLead(static_cast<unsigned char>(s[i])) &&
        IsGbkTrail(static_cast<unsigned char>(s[i + 1]))) {
        return 2;
    }
    return 1;
}

// Whether byte position pos (0-based) starts a character, knowing that `known` (< pos, or
// 0) does. Walks back only to the nearest byte that cannot be inside a character.
bool IsGbkBoundary(std::string_view s, std::size_t pos, std::size_t known = 0);

// Largest n <= limit such that the first n bytes end on a character boundary.
std::size_t GbkCutLength(std::string_view s, std::size_t limit);

// The first ASCII byte `c` at or after `from` that is a character of its own: the "|" that
// is the second byte of 東 is no separator. npos when there is none.
std::size_t FindGbkChar(std::string_view s, char c, std::size_t from = 0);
// The pieces of `s` between such bytes `c`.
std::vector<std::string> SplitGbk(std::string_view s, char c);
// Whether every byte is ASCII or one of a GBK double-byte character.
bool IsWholeGbk(std::string_view s);

// Characters GBK cannot hold become '?'; use Utf8ToGbkStrict to refuse them instead.
std::string Utf8ToGbk(std::string_view utf8);
std::optional<std::string> Utf8ToGbkStrict(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

// UTF-16 without its byte-order mark to UTF-8; nothing when the bytes are not UTF-16.
std::optional<std::string> Utf16ToUtf8(std::string_view utf16, bool bigEndian);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool IsValidUtf8(std::string_view s);

// Chinese literals are written in UTF-8 in the sources and used as GBK: "开始抽奖"_gbk.
inline std::string operator""_gbk(const char* s, std::size_t n) {
    return Utf8ToGbk(std::string_view(s, n));
}

}  // namespace lottery
