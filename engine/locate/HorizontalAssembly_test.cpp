// The judgement of eleven-box lines that the side and the rear assembly share, as one
// table over both.
#include "engine/locate/FaceAssembly.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "tests/support/CharBoxFixtures.h"

#include <gtest/gtest.h>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

// A code line of 22 x 36 characters from column 100, 8 blank columns apart (gap 9 from
// right to left edge).
constexpr int Left = 100;
constexpr int CharW = 22;
constexpr int CharH = 36;
constexpr int Gap = 9;

struct Assembly {
    const char* name;
    int lowLineRow; // a line whose top lies below this row may be wide only between owner and serial
    int (*assemble)(int centre);
};

const Assembly kAssemblies[] = {
    {"side", 300, [](int centre) { return AssembleCodeLine(0, CharH, CharW, centre, Gap); }},
    {"rear", 225, [](int centre) { return AssembleFaceLine(0, CharH, CharW, centre, Gap); }},
};

// Where a case's line stands.
enum class Height { High, Low, OnLowLineRow, BelowLowLineRow };

int TopRow(Height height, const Assembly& assembly) {
    switch (height) {
    case Height::High:
        return 100;
    case Height::Low:
        return 400;
    case Height::OnLowLineRow:
        return assembly.lowLineRow;
    case Height::BelowLowLineRow:
        return assembly.lowLineRow + 1;
    }
    return 0;
}

// A line of regular gaps but one, of gap columns after box gapIndex, and the result
// its assembly should give.
struct GapCase {
    const char* name;
    int gapIndex;
    int gap;
    Height height;
    int result;
};

// The line spans 312 columns plus the wide gap x; a third of it is exceeded from x = 157
// on. 5 Gp is 85; the gap after box 3 is the one between owner code and serial number.
TEST(ElevenBoxLine, JudgedByItsWidestGapInBothAssemblies) {
    const GapCase cases[] = {
        {"gap of a third of the line", 3, 156, Height::High, MEASURE_READY},
        {"gap over a third of the line", 3, 157, Height::High, MEASURE_REJECTED},
        {"low line, owner-serial gap over 5 Gp", 3, 100, Height::Low, MEASURE_READY},
        {"low line, another gap over 5 Gp", 5, 100, Height::Low, MEASURE_REJECTED},
        {"line a row below the low-line row, another gap over 5 Gp", 5, 100, Height::BelowLowLineRow, MEASURE_REJECTED},
        {"line on the low-line row, another gap over 5 Gp", 5, 100, Height::OnLowLineRow, MEASURE_READY},
        {"low line, another gap of 5 Gp", 5, 85, Height::Low, MEASURE_READY},
    };
    for (const Assembly& assembly : kAssemblies) {
        SCOPED_TRACE(assembly.name);
        for (const GapCase& tc : cases) {
            SCOPED_TRACE(tc.name);
            ResetAssemblyState();
            const int top = TopRow(tc.height, assembly);
            ExpectLineResult(RowWithWideGaps(11, top, Left, CharW, CharH, Gap, {{tc.gapIndex, tc.gap}}), tc.result,
                             [&] { return assembly.assemble(top + CharH / 2); });
        }
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
