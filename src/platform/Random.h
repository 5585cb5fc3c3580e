#pragma once
// Random integers for the draw. No widgets, no clock.
#include <cstdint>
#include <random>

namespace lottery {

class Random {
  public:
    virtual ~Random() = default;
    // An integer in [a, b], both ends included. Negative bounds count as 0; reversed bounds
    // are swapped.
    virtual int Between(int a, int b) = 0;
    // Seeds the generator from an unpredictable source; called once at start.
    virtual void Seed() {}
};

// Every integer of the range has the same chance (rejection sampling, no modulo bias).
class UniformRandom : public Random {
  public:
    explicit UniformRandom(std::uint64_t seed = 0) : engine_(seed) {}
    int Between(int a, int b) override;
    void Seed() override;

  private:
    std::mt19937_64 engine_;
};

// Applies the bound rules; returns the normalised pair.
struct Bounds {
    int low;
    int high;
};
Bounds NormaliseBounds(int a, int b);

}  // namespace lottery
