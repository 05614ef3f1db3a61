// The line assembly is built apart from the measurement. Until its definitions are
// linked in, these weak ones keep the test binaries linking; the real ones replace
// them. Tests of the measurement put their own assembly in place through
// CodeLineAssemblerOverride and SizeTypeLineAssemblerOverride.
#include "engine/locate/LineMeasure.h"

namespace qenta::QENTA_GEOMETRY {

__attribute__((weak)) int AssembleCodeLine(int, int, int, int, int) {
    return MEASURE_REJECTED;
}
__attribute__((weak)) int AssembleSizeTypeLine(int, int, int, int, int) {
    return MEASURE_REJECTED;
}

} // namespace qenta::QENTA_GEOMETRY
