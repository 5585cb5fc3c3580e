#include "platform/Random.h"

#include <utility>

namespace lottery {

Bounds NormaliseBounds(int a, int b) {
    if (a < 0) {
        a = 0;
    }
    if (b < 0) {
        b = 0;
    }
    if (a > b) {
        std::swap(a, b);
    }
    return {a, b};
}

int UniformRandom::Between(int a, int b) {
    const Bounds r = NormaliseBounds(a, b);
    const std::uint64_t span = static_cast<std::uint64_t>(r.high) - r.low + 1;
    // Accept only draws below the largest multiple of span, so every value is equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
    std::uint64_t x;
    do {
        x = engine_();
    } while (x > limit);
    return r.low + static_cast<int>(x % span);
}

void UniformRandom::Seed() {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device()};
    engine_.seed(seq);
}

}  // namespace lottery
