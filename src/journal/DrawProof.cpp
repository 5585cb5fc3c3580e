/*
 * Holds the hashing and generator behind a draw's proof: SHA-256 of raw bytes and of the
 * participant lines, hex conversion both ways, and a pick stream. PickGenerator keys HMAC-SHA-256
 * with the seed over the outside value, the fingerprint and a counter. Word cuts each 32-byte
 * block into four words, and Next turns words into unbiased positions. Every call to Next,
 * SkipPicks or Between advances the same stream, so picks must be taken in journal order to
 * reproduce a draw.
 */
#include "journal/DrawProof.h"

#include <nettle/hmac.h>
#include <nettle/sha2.h>

namespace lottery {

std::string Sha256(std::string_view bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::string digest(SHA256_DIGEST_SIZE, '\0');
    sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest.data()));
    return digest;
}

// The LF after every line, the last included, keeps lists apart: ["a"] hashes "a\n" and ["a", ""]
// hashes "a\n\n".
std::string ListFingerprint(const std::vector<std::string>& lines) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    const std::uint8_t lf = '\n';
    for (const std::string& line : lines) {
        sha256_update(&ctx, line.size(), reinterpret_cast<const std::uint8_t*>(line.data()));
        sha256_update(&ctx, 1, &lf);
    }
    std::string digest(SHA256_DIGEST_SIZE, '\0');
    sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest.data()));
    return digest;
}

std::string Commitment(std::string_view seed) {
    return Sha256(seed);
}

std::string ToHex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // High nibble first, so the byte 0xA7 gives "a7".
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 15]);
    }
    return hex;
}

std::optional<std::string> FromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string bytes;
    // Odd lengths were refused above, so hex[i + 1] is always in range.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]);
        const int lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}

PickGenerator::PickGenerator(std::string_view seed, std::string_view outsideUtf8,
                             std::string_view fingerprint)
    : key_(seed), message_(std::string(outsideUtf8) + std::string(fingerprint)) {}

std::uint64_t PickGenerator::Word() {
    // used_ starts at 4, so the first call computes block 0 before any word is read.
    if (used_ == 4) {
        std::string message = message_;
        for (int shift = 56; shift >= 0; shift -= 8) {
            message.push_back(static_cast<char>((counter_ >> shift) & 0xFF));
        }
        // The counter is appended before it is incremented, so blocks come from c = 0, 1, 2 in
        // turn.
        ++counter_;
        hmac_sha256_ctx ctx;
        hmac_sha256_set_key(&ctx, key_.size(), reinterpret_cast<const std::uint8_t*>(key_.data()));
        hmac_sha256_update(&ctx, message.size(),
                           reinterpret_cast<const std::uint8_t*>(message.data()));
        hmac_sha256_digest(&ctx, sizeof block_, block_);
        used_ = 0;
    }
    std::uint64_t w = 0;
    for (int i = 0; i < 8; ++i) {
        // Word used_ is bytes used_*8 to used_*8+7 of the block, big-endian.
        w = (w << 8) | block_[used_ * 8 + i];
    }
    ++used_;
    return w;
}

std::size_t PickGenerator::Next(std::size_t count) {
    ++picks_;
    if (count == 0) {
        return 0;
    }
    const auto m = static_cast<std::uint64_t>(count);
    // 2^64 mod m; words from 2^64 minus it upwards would favour the low positions.
    const std::uint64_t rest = (UINT64_MAX % m + 1) % m;
    std::uint64_t w;
    do {
        w = Word();
    } while (rest != 0 && w > UINT64_MAX - rest);
    return static_cast<std::size_t>(w % m);
}

void PickGenerator::SkipPicks(std::size_t picks, std::size_t count) {
    // The pool shrinks by one each pick, so picks = 2 and count = 10 call Next(10), then Next(9).
    // Stopping at count keeps the pool from reaching 0.
    for (std::size_t j = 0; j < picks && j < count; ++j) {
        Next(count - j);
    }
}

int PickGenerator::Between(int a, int b) {
    const Bounds r = NormaliseBounds(a, b);
    // The span is taken in 64 bits, so the full int range gives 2^32 without overflow.
    const std::uint64_t span = static_cast<std::uint64_t>(r.high) - r.low + 1;
    return r.low + static_cast<int>(Next(static_cast<std::size_t>(span)));
}

}  // namespace lottery
