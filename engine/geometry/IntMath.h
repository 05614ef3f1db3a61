// Integer helpers shared by every stage.
#pragma once

namespace qenta {

constexpr int Abs(int v) {
    return v < 0 ? -v : v;
}
constexpr int Min(int a, int b) {
    return a < b ? a : b;
}
constexpr int Max(int a, int b) {
    return a > b ? a : b;
}

} // namespace qenta
