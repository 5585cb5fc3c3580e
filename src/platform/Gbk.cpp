/*
 * Converts text between GBK and UTF-8 (and from UTF-16) through iconv, and walks GBK byte strings
 * one character at a time, so that an ASCII byte serving as a trail byte is never taken for a
 * separator or a cut point. Each conversion direction gets its own converter per thread, built on
 * first use. Text that is all ASCII skips iconv and is copied as it is. The boundary, search and
 * split functions all build on GbkCharLength, walking forward from a byte known to start a
 * character.
 */
#include "platform/Gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace lottery {

namespace {

// One converter per direction and thread: iconv_open is far dearer than a conversion.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("iconv cannot convert between GBK and UTF-8");
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of in; a sequence that cannot be converted becomes `replacement`
    // (skipping `skip` input bytes), or fails when strict.
    std::optional<std::string> Convert(std::string_view in, bool strict, std::size_t skip) {
        // Resets the shift state, so that a conversion that stopped early on an earlier call does
        // not carry into this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        // No conversion here writes more than three bytes for two (GBK or UTF-16 to UTF-8);
        // twice the input would hold a large text's worth of memory for nothing.
        out.reserve(in.size() + in.size() / 2 + 8);
        char buffer[4096];
        char* src = const_cast<char*>(in.data());
        std::size_t left = in.size();
        while (left > 0) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            // iconv moves src and left past what it converted. The buffer is emptied into out
            // after every call, so E2BIG only means the buffer filled and the loop calls again.
            std::size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (errno == E2BIG) {
                continue;
            }
            if (strict) {
                return std::nullopt;
            }
            // EILSEQ or EINVAL: replace one character and go on.
            out.push_back('?');
            // GbkToUtf8 passes 1, so a bad GBK byte becomes one '?' and conversion resumes at the
            // next byte.
            std::size_t step = skip;
            if (skip == 0) {  // UTF-8 input: skip the whole sequence
                auto c = static_cast<unsigned char>(*src);
                step = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            }
            // Keeps src inside the input. For example, a UTF-8 sequence E4 B8 cut off at the end
            // gives a step of 3, which is reduced to the 2 bytes left.
            step = std::min(step, left);
            src += step;
            left -= step;
        }
        return out;
    }

  private:
    iconv_t cd_;
};

// The first call on a thread builds the converter. When iconv lacks the pair, that call throws
// runtime_error.
Converter& ToGbk() {
    thread_local Converter c("GBK", "UTF-8");
    return c;
}

Converter& ToUtf8() {
    thread_local Converter c("UTF-8", "GBK");
    return c;
}

bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsGbkBoundary(std::string_view s, std::size_t pos, std::size_t known) {
    if (pos == 0 || pos >= s.size()) {
        return pos <= s.size();
    }
    // Find a sure boundary at or before pos: just after a byte that cannot belong to a
    // double-byte character, or the known one.
    std::size_t start = pos;
    // A byte below 0x40 always stands alone, so the position just after it is a sure start. For
    // example, with "1\x81\x40" and pos 2, start stops at 1; the walk then steps from 1 to 3,
    // which misses 2, so the answer is false.
    while (start > known && static_cast<unsigned char>(s[start - 1]) >= 0x40) {
        --start;
    }
    std::size_t i = start;
    while (i < pos) {
        i += GbkCharLength(s, i);
    }
    return i == pos;
}

std::size_t FindGbkChar(std::string_view s, char c, std::size_t from) {
    // Walks from the start even before `from`, because only the start of the string is sure to be
    // a boundary; `from` need not be one.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = GbkCharLength(s, i);
        if (n == 1 && i >= from && s[i] == c) {
            return i;
        }
        i += n;
    }
    return std::string_view::npos;
}

std::vector<std::string> SplitGbk(std::string_view s, char c) {
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (std::size_t at; (at = FindGbkChar(s, c, begin)) != std::string_view::npos;
         begin = at + 1) {
        pieces.emplace_back(s.substr(begin, at - begin));
    }
    // There is always one piece more than there are separators, so an empty string gives one empty
    // piece.
    pieces.emplace_back(s.substr(begin));
    return pieces;
}

bool IsWholeGbk(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = GbkCharLength(s, i);
        // A single byte at or above 0x80 is either a lead byte with no valid trail or a stray
        // byte.
        if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) {
            return false;
        }
        i += n;
    }
    return true;
}

std::size_t GbkCutLength(std::string_view s, std::size_t limit) {
    if (limit >= s.size()) {
        return s.size();
    }
    // A limit that is not a boundary sits on the trail byte of a character whose lead byte is at
    // limit-1. For example, "1\x81\x40" with limit 2 gives 1.
    return IsGbkBoundary(s, limit) ? limit : limit - 1;
}

std::string Utf8ToGbk(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    // Convert returns nullopt only when strict, so this dereference always has a value.
    return *ToGbk().Convert(utf8, false, 0);
}

std::optional<std::string> Utf8ToGbkStrict(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    return ToGbk().Convert(utf8, true, 0);
}

std::string GbkToUtf8(std::string_view gbk) {
    if (IsAscii(gbk)) {
        return std::string(gbk);
    }
    return *ToUtf8().Convert(gbk, false, 1);
}

std::optional<std::string> Utf16ToUtf8(std::string_view utf16, bool bigEndian) {
    thread_local Converter le("UTF-8", "UTF-16LE");
    thread_local Converter be("UTF-8", "UTF-16BE");
    return (bigEndian ? be : le).Convert(utf16, true, 0);
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned int lo = 0x80;
        unsigned int hi = 0xBF;  // bounds of the second byte
        // These ranges refuse C0 and C1 (overlong forms), E0 with a second byte below A0, ED with
        // a second byte above 9F (surrogates), and F4 with a second byte above 8F (values past
        // U+10FFFF).
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // This length check comes before any continuation byte is read, so every index stays
        // inside the string.
        if (i + len > n) {
            return false;
        }
        const auto second = static_cast<unsigned char>(s[i + 1]);
        if (second < lo || second > hi) {
            return false;
        }
        for (std::size_t k = 2; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += len;
    }
    return true;
}

}  // namespace lottery
