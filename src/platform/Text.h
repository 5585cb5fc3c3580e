#pragma once
// Text services on GBK byte strings. Positions and lengths count bytes from 1; find, split
// and replace never match inside a double-byte character. No widgets needed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lottery {

// An ASCII letter in lower case; every other byte as it is.
inline char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Each piece before a separator, also an empty one; the rest after the last separator only
// when it is not empty. An empty text gives no pieces.
std::vector<std::string> Split(std::string_view text, std::string_view separator);

// Lines of a text broken by CRLF, LF or a lone CR, with the rules of Split: empty lines in
// between count, a break at the very end adds none, an empty text has none. CR and LF are
// never part of a double-byte character.
std::vector<std::string> SplitLines(std::string_view text);

// The same text with every line break written as CRLF.
std::string WithCrlf(std::string_view text);

// The GBK text of a box after the operator edited what it shows (UTF-8, lines broken by
// LF): lines the edit left alone keep their bytes, even those that could not be shown; the
// lines it touched are converted. `oldGbk` (CRLF) is what `oldShown` showed. Nothing when
// a touched line holds a character GBK cannot.
std::optional<std::string> EditedText(std::string_view oldGbk, std::string_view oldShown,
                                      std::string_view newShown);

// 1-based position of the first occurrence of sub at or after `from`, or -1. A `from` below
// 1 means 1. With ignoreCase, ASCII letters compare without case.
int Find(std::string_view text, std::string_view sub, int from = 1, bool ignoreCase = false);

// `length` bytes from 1-based position `from` (clamped to the text).
std::string Mid(std::string_view text, int from, int length);

inline int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

std::string NumberToText(long long value);
// A count in Chinese numerals as a heading says it, GBK: 十五, 一百零五, 两 for 2 alone.
// 0 to 9999; anything else in digits.
std::string CountInWords(int value);
// Reals as "%.13g" writes them: 530.0 gives "530".
std::string RealToText(double value);

// Leading blanks skipped, the numeric prefix read; no number gives 0.
double TextToNumber(std::string_view text);
long long TextToInteger(std::string_view text);

// Toward zero, saturating at the ends of the range; NaN gives 0.
long long RealToInteger(double value);

}  // namespace lottery
