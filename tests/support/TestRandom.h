// A small deterministic generator (xorshift) for the synthetic images, so that they
// do not depend on the standard library's distributions.
#pragma once

#include <cstdint>

namespace qenta::testing {

class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
        if (state_ == 0) state_ = 1;
    }
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int Range(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint32_t>(high - low + 1)); }
    // Roughly normal, mean 0, deviation about 1.
    double Normal() {
        double s = 0;
        for (int i = 0; i < 12; ++i) s += (Next() & 0xFFFF) / 65536.0;
        return s - 6.0;
    }

private:
    std::uint32_t state_;
};

} // namespace qenta::testing
