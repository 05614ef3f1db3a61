// Heads of the letters whose tests are still to be written: each refuses every glyph
// until its own file replaces the line here.
#include "engine/letters/LetterClassifier.h"

namespace qenta::QENTA_GEOMETRY {

// clang-format off
std::int16_t IsLetterU() { return 0; }
std::int16_t IsLetterV() { return 0; }
std::int16_t IsLetterW() { return 0; }
// clang-format on

} // namespace qenta::QENTA_GEOMETRY
