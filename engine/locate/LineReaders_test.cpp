// The line readers on lines of rendered characters drawn into the gray image and
// the edge maps, loaded through LoadCurrentLine as the code search loads them.
//
// Owner letters are taken from the letters whose tests are built (E, F, H, J, L, T);
// the size-type letter is T.
#include "engine/locate/CharRecognition.h"
#include "engine/locate/ContainerCode.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineReaders.h"
#include "engine/locate/LineTable.h"
#include "tests/support/LineFixtures.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::LineStyle;

std::vector<bool> LastFramed(std::size_t n) {
    std::vector<bool> framed(n, false);
    framed[n - 1] = true;
    return framed;
}

std::string Statuses(int n) {
    std::string s;
    for (int p = 0; p < n; ++p) s += std::to_string(CurrentLine.charStatus[p]) + " ";
    return s;
}

struct DrawnCase {
    const char* name;
    const char* drawn; // as painted
    int (*reader)();
    bool lastFramed;
    const char* text; // as read
    int result;
};

void PrintTo(const DrawnCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawnLineTest : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnLineTest, ReadsToItsText) {
    const DrawnCase& c = GetParam();
    const LineStyle style;
    const std::string drawn = c.drawn;
    fixtures::ResetLineImages(style.paper);
    fixtures::DrawLine(drawn, 100, 40, style, c.lastFramed ? LastFramed(drawn.size()) : std::vector<bool>{});
    LoadCurrentLine(0);
    EXPECT_EQ(CurrentLine.charPolarity[0], POLARITY_INK_DARKER);
    EXPECT_EQ(c.reader(), c.result) << Statuses(CurrentLine.charCount);
    EXPECT_STREQ(CurrentLine.text, c.text) << Statuses(CurrentLine.charCount);
}

const DrawnCase kDrawn[] = {
    {"CodeLine", "HTEJ2468035", ReadCodeLine, true, "HTEJ2468035", LINE_USABLE},
    {"SerialLine", "3058120", ReadSerialLine, true, "3058120", LINE_USABLE},
    {"OwnerLine", "FELJ", ReadOwnerLine, false, "FELJ", LINE_USABLE},
    {"SizeType", "22T6", ReadSizeTypeLine, false, "22T6", LINE_USABLE},
};

INSTANTIATE_TEST_SUITE_P(Lines, DrawnLineTest, ::testing::ValuesIn(kDrawn),
                         [](const ::testing::TestParamInfo<DrawnCase>& info) { return info.param.name; });

} // namespace
} // namespace qenta::QENTA_GEOMETRY
