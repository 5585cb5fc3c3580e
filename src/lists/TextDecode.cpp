/*
 * Turns raw file bytes into GBK text. DecodeText picks the encoding in a fixed order: a UTF-8
 * mark; a UTF-16 mark or the UTF-16 pattern of zero bytes; then zero bytes anywhere, which mean
 * binary; then valid non-ASCII UTF-8; anything else is taken as GBK unchanged. Every result that
 * is not already GBK passes through Utf8ToGbkReporting. That function tries one strict conversion
 * of the whole text. Only when it fails does it walk the text line by line, then character by
 * character, to record the characters GBK cannot hold. EncodingName gives the label shown to the
 * operator for each detected encoding.
 */
#include "lists/TextDecode.h"

#include <algorithm>

#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

// Cap on recorded foreign characters; entries already in the caller's vector count toward it, and
// the search stops once it is reached.
constexpr std::size_t kForeignShown = 5;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool IsAscii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// UTF-16 without a mark shows as a zero byte beside nearly every ASCII character.
bool LooksLikeUtf16(std::string_view bytes, bool& bigEndian) {
    // An odd length cannot be whole UTF-16 code units, and fewer than two bytes hold none.
    if (bytes.size() < 2 || bytes.size() % 2 != 0) {
        return false;
    }
    std::size_t zeroEven = 0;
    std::size_t zeroOdd = 0;
    // Only the first 4096 bytes are sampled, so a large file costs no more to test.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 4096);
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\0') {
            (i % 2 == 0 ? zeroEven : zeroOdd)++;
        }
    }
    // Zeros at both even and odd places fit neither byte order, so the bytes are not taken as
    // UTF-16 and later fall to the zero-byte refusal in DecodeText.
    if (zeroEven > 0 && zeroOdd > 0) {
        return false;
    }
    // ASCII 'A' is 41 00 in little-endian (zero at an odd index) and 00 41 in big-endian (zero at
    // an even index).
    bigEndian = zeroEven > 0;
    // Worked example: a 100-byte sample holds 50 code units, so 13 or more zero bytes are needed
    // (13*4=52 ≥ 50).
    return (zeroEven + zeroOdd) * 4 >= n / 2;  // at least a quarter of the characters
}

// Each UTF-8 sequence of the text, one at a time.
template <typename Visit>
void ForEachUtf8(std::string_view s, Visit visit) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length; a stray continuation byte is visited alone, and a
        // sequence cut off by the end is clipped rather than read past it.
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        len = std::min(len, s.size() - i);
        visit(s.substr(i, len));
        i += len;
    }
}

}  // namespace

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Gbk:
            return "GBK";
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf8Bom:
            return "UTF-8（带 BOM）";
        case TextEncoding::Utf16Le:
            return "UTF-16 LE";
        case TextEncoding::Utf16Be:
            return "UTF-16 BE";
    }
    // Reached only for a value outside the enumeration; each named value returns above.
    return "";
}

bool Utf8ToGbkReporting(std::string_view utf8, std::string& gbk,
                        std::vector<ForeignCharacter>& foreign, int firstLine) {
    // Common case: a single strict conversion, with no line scanning.
    if (auto converted = Utf8ToGbkStrict(utf8)) {
        gbk = std::move(*converted);
        return true;
    }
    // Rare: find what cannot be held, line by line, to tell the operator where it is.
    int line = firstLine;
    std::size_t begin = 0;
    while (begin <= utf8.size() && foreign.size() < kForeignShown) {
        std::size_t end = utf8.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) {
            end = utf8.size();
        }
        const std::string_view piece = utf8.substr(begin, end - begin);
        // Each line is tried whole first, so only lines that fail are split into characters.
        if (!Utf8ToGbkStrict(piece)) {
            ForEachUtf8(piece, [&](std::string_view one) {
                if (foreign.size() < kForeignShown && !Utf8ToGbkStrict(one)) {
                    foreign.push_back({line, std::string(one)});
                }
            });
        }
        if (end == utf8.size()) {
            break;
        }
        // CRLF counts as one break so line numbers match an editor's; a lone CR or LF advances by
        // one.
        begin = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++line;
    }
    // Guarantees every refusal carries at least one entry the caller can report, even when no
    // single character failed on its own.
    if (foreign.empty()) {
        foreign.push_back({firstLine, "?"});  // not well-formed UTF-8
    }
    return false;
}

DecodedText DecodeText(std::string_view bytes) {
    DecodedText out;
    // A view of the bytes where they are UTF-8 already: a copy would double a large list.
    std::string_view utf8;
    std::string fromUtf16;
    bool bigEndian = false;
    // The UTF-8 mark decides the encoding and is dropped from the text.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        out.encoding = TextEncoding::Utf8Bom;
        utf8 = bytes.substr(3);
        // A zero byte is well-formed UTF-8 but no text: the same refusal as without the mark.
        if (!IsValidUtf8(utf8) || utf8.find('\0') != std::string_view::npos) {
            out.status = DecodedText::Status::NotText;
            return out;
        }
    } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF") ||
               LooksLikeUtf16(bytes, bigEndian)) {
        // Recomputed because LooksLikeUtf16 is skipped when a mark matched; FF FE means
        // little-endian and FE FF big-endian.
        const bool marked = StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF");
        if (marked) {
            bigEndian = bytes[0] == '\xFE';
        }
        out.encoding = bigEndian ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
        auto converted = Utf16ToUtf8(bytes.substr(marked ? 2 : 0), bigEndian);
        // A zero byte after conversion is a U+0000 character, refused as not text just like a zero
        // byte elsewhere.
        if (!converted || converted->find('\0') != std::string::npos) {
            out.status = DecodedText::Status::NotText;
            return out;
        }
        fromUtf16 = std::move(*converted);
        // fromUtf16 owns the converted bytes and utf8 only views them, so it must stay alive until
        // the conversion at the end.
        utf8 = fromUtf16;
    } else if (bytes.find('\0') != std::string_view::npos) {
        out.status = DecodedText::Status::NotText;
        return out;
    } else if (!IsAscii(bytes) && IsValidUtf8(bytes)) {
        out.encoding = TextEncoding::Utf8;
        utf8 = bytes;
    } else {
        // Taken byte for byte with no check of GBK validity; the encoding stays Gbk.
        out.gbk = bytes;
        return out;
    }
    // On refusal the status says why, foreign holds the characters, gbk is left empty, and the
    // detected encoding is still reported.
    if (!Utf8ToGbkReporting(utf8, out.gbk, out.foreign)) {
        out.status = DecodedText::Status::Foreign;
        out.gbk.clear();
    }
    return out;
}

}  // namespace lottery
