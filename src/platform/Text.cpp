#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/Gbk.h"

namespace lottery {

namespace {

// Whether sub matches the text at boundary pos, character by character: the match must end
// on a character boundary too, and without case only single-byte letters fold (the trail
// byte of a double-byte character may look like a letter, but it is not one).
bool MatchesAt(std::string_view text, std::size_t pos, std::string_view sub, bool ignoreCase) {
    std::size_t k = 0;
    while (k < sub.size()) {
        const std::size_t n = GbkCharLength(text, pos + k);
        if (k + n > sub.size()) {
            return false;
        }
        if (n == 1 && ignoreCase) {
            if (AsciiLower(text[pos + k]) != AsciiLower(sub[k])) {
                return false;
            }
        } else if (text.compare(pos + k, n, sub, k, n) != 0) {
            return false;
        }
        k += n;
    }
    return true;
}

// 0-based position of the first match at or after `start` that begins and ends on a
// character boundary, or npos.
std::size_t FindFrom(std::string_view text, std::string_view sub, std::size_t start,
                     bool ignoreCase) {
    if (sub.empty() || sub.size() > text.size()) {
        return std::string_view::npos;
    }
    const std::size_t last = text.size() - sub.size();
    if (!ignoreCase) {
        std::size_t known = 0;
        while (start <= last) {
            // glibc's memmem is much faster than a first-byte scan on digit-heavy texts.
            const void* hit =
                ::memmem(text.data() + start, text.size() - start, sub.data(), sub.size());
            if (hit == nullptr) {
                return std::string_view::npos;
            }
            const std::size_t p =
                static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
            // A byte below 0x40 never sits inside a double-byte character, so a match that
            // starts with one is always on a boundary.
            const bool starts =
                static_cast<unsigned char>(sub[0]) < 0x40 || IsGbkBoundary(text, p, known);
            if (starts) {
                known = p;
                // A sub that ends in a lone lead byte must not take half of the text's
                // next character.
                if (!IsGbkLead(static_cast<unsigned char>(sub.back())) ||
                    MatchesAt(text, p, sub, false)) {
                    return p;
                }
            } else {
                known = p + 1;  // p sits inside a double-byte character that ends here
            }
            start = p + 1;
        }
        return std::string_view::npos;
    }
    // Case-blind search: walk character by character.
    std::size_t i = 0;
    while (i <= last) {
        if (i >= start && MatchesAt(text, i, sub, true)) {
            return i;
        }
        i += GbkCharLength(text, i);
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t begin = 0;
    for (;;) {
        std::size_t p = FindFrom(text, separator, begin, false);
        if (p == std::string_view::npos) {
            break;
        }
        pieces.emplace_back(text.substr(begin, p - begin));
        begin = p + separator.size();
    }
    if (begin < text.size()) {
        pieces.emplace_back(text.substr(begin));
    }
    return pieces;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    // Room for every line at once: growing a list of 100,000 names step by step moves it
    // many times over.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(begin));
            break;
        }
        lines.emplace_back(text.substr(begin, end - begin));
        begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string WithCrlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out.push_back(c);
        }
    }
    return out;
}

namespace {

// Every piece between separators, the empty last one too.
std::vector<std::string_view> Pieces(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(begin));
            return pieces;
        }
        pieces.push_back(text.substr(begin, end - begin));
        begin = end + separator.size();
    }
}

}  // namespace

std::optional<std::string> EditedText(std::string_view oldGbk, std::string_view oldShown,
                                      std::string_view newShown) {
    const auto gbk = Pieces(oldGbk, "\r\n");
    const auto before = Pieces(oldShown, "\n");
    const auto after = Pieces(newShown, "\n");
    if (gbk.size() != before.size()) {
        // Line ends the box does not show as such: convert everything.
        return Utf8ToGbkStrict(WithCrlf(newShown));
    }
    const std::size_t most = std::min(before.size(), after.size());
    std::size_t head = 0;
    while (head < most && before[head] == after[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < most - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    std::string out;
    out.reserve(oldGbk.size() + newShown.size() - std::min(newShown.size(), oldShown.size()));
    std::size_t lines = 0;
    auto add = [&](std::string_view line) {
        if (lines++ > 0) {
            out += "\r\n";
        }
        out += line;
    };
    for (std::size_t i = 0; i < head; ++i) {
        add(gbk[i]);
    }
    for (std::size_t i = head; i < after.size() - tail; ++i) {
        const auto line = Utf8ToGbkStrict(after[i]);
        if (!line) {
            return std::nullopt;
        }
        add(*line);
    }
    for (std::size_t i = gbk.size() - tail; i < gbk.size(); ++i) {
        add(gbk[i]);
    }
    return out;
}

int Find(std::string_view text, std::string_view sub, int from, bool ignoreCase) {
    std::size_t start = from < 1 ? 0 : static_cast<std::size_t>(from - 1);
    if (start > text.size()) {
        return -1;
    }
    std::size_t p = FindFrom(text, sub, start, ignoreCase);
    return p == std::string_view::npos ? -1 : static_cast<int>(p) + 1;
}

std::string Mid(std::string_view text, int from, int length) {
    if (length <= 0) {
        return {};
    }
    std::size_t start = from < 1 ? 0 : static_cast<std::size_t>(from - 1);
    if (start >= text.size()) {
        return {};
    }
    return std::string(text.substr(start, static_cast<std::size_t>(length)));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t begin = 0;
    for (;;) {
        std::size_t p = FindFrom(text, from, begin, false);
        if (p == std::string_view::npos) {
            break;
        }
        out.append(text.substr(begin, p - begin));
        out.append(to);
        begin = p + from.size();
    }
    out.append(text.substr(begin));
    return out;
}

std::string NumberToText(long long value) {
    return std::to_string(value);
}

std::string CountInWords(int value) {
    if (value < 0 || value > 9999) {
        return NumberToText(value);
    }
    if (value == 0) {
        return "零"_gbk;
    }
    if (value == 2) {
        return "两"_gbk;  // a count of two; 二 stays in 十二, 二十 and the like
    }
    static const char* const kDigits[] = {"零", "一", "二", "三", "四",
                                          "五", "六", "七", "八", "九"};
    static const char* const kUnits[] = {"千", "百", "十", ""};
    std::string words;
    bool gap = false;  // a zero digit since the last one said
    for (int place = 0, divisor = 1000; place < 4; ++place, divisor /= 10) {
        const int digit = value / divisor % 10;
        if (digit == 0) {
            gap = !words.empty();
            continue;
        }
        if (gap) {
            words += kDigits[0];
            gap = false;
        }
        // 十五, not 一十五, when the tens lead.
        if (digit != 1 || place != 2 || !words.empty()) {
            words += kDigits[digit];
        }
        words += kUnits[place];
    }
    return Utf8ToGbk(words);
}

std::string RealToText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return buffer;
}

double TextToNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    // Take the longest prefix that looks like a decimal number; strtod on a copy of just
    // that prefix keeps "inf", "nan" and hexadecimal out.
    std::size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
        ++j;
    }
    std::size_t digitsStart = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
        ++j;
    }
    if (j < text.size() && text[j] == '.') {
        ++j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            ++j;
        }
    }
    if (j == digitsStart || (j == digitsStart + 1 && text[digitsStart] == '.')) {
        return 0.0;
    }
    if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
            ++k;
        }
        if (k < text.size() && text[k] >= '0' && text[k] <= '9') {
            while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
                ++k;
            }
            j = k;
        }
    }
    std::string prefix(text.substr(i, j - i));
    return std::strtod(prefix.c_str(), nullptr);
}

long long TextToInteger(std::string_view text) {
    return RealToInteger(TextToNumber(text));
}

long long RealToInteger(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kMax = 9.2e18;
    if (value >= kMax) {
        return std::numeric_limits<long long>::max();
    }
    if (value <= -kMax) {
        return std::numeric_limits<long long>::min();
    }
    return static_cast<long long>(value);  // truncates toward zero
}

}  // namespace lottery
