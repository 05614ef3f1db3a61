/*
 * Puts a drawn skeleton into the engine's shared glyph state; the frame goes on before the grid is
 * saved.
 */
#include "tests/support/SkeletonFixtures.h"

#include "engine/glyph/Features.h"
#include "engine/glyph/Thinning.h"

namespace qenta::QENTA_GEOMETRY::fixtures {

void InstallSkeleton(std::initializer_list<const char*> rows) {
    LoadGlyph(rows);
    AddFrame();
    SaveCharGrid();
    GlyphMaxSide = GlyphRows > GlyphCols ? GlyphRows : GlyphCols;
    // Nothing is thinned here, so a count from an earlier glyph must not linger.
    PrunedSpurCount = 0;
    FindEndPoints();
    ComputeSkeletonBox();
}

std::int16_t InstallSkeletonWithFeatures(std::initializer_list<const char*> rows) {
    InstallSkeleton(rows);
    return ExtractSkeletonFeatures();
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
