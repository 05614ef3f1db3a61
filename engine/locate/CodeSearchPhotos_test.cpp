// End to end: synthetic side photographs read by RecognizeImage.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/ContainerCode.h"
#include "tests/support/JpegRoundTrip.h"
#include "tests/support/SyntheticPhotos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using qenta::testing::CodeLayout;
using qenta::testing::PhotoPlan;
using qenta::testing::RenderPhoto;
using qenta::testing::StandardPhotoSet;
using qenta::testing::SyntheticPhoto;

// Photographs of the standard set read right when this was recorded; the test fails
// when fewer are read. Raise them as the engine improves. Missed when recorded, never
// as a wrong code (the check digit refuses them), both by the digit classifier:
// - Liberation Sans Bold '1' (flag and foot bar) fits the '1' and the '2' tests, and
//   that pair goes to '2' by rule: seeds 7 (its check digit) and 23 give no code, and
//   the size types of seeds 8, 15 and 20 end in "2" for "1", which the 3-of-4 rule
//   takes as a listed code.
// - DejaVu Sans Bold '4' at cap height 36: the stem below its bar and the bar's end
//   are shorter than the stroke is wide and thin away, and the closed triangle left is
//   a '0': seeds 9 and 13 give no code, the size types of seeds 1 and 5 start with "0".
constexpr int RecordedCodesRead = 20;
constexpr int RecordedSizeTypesRead = 15;

void Recognize(const SyntheticPhoto& photo) {
    std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
    ResetResultRecord(TaskResult, 2, 0);
    RecognizeImage(SideSearchTopLeft, SideSearchBottomRight);
}

class SyntheticPhotographs : public ::testing::Test {
protected:
    void SetUp() override {
        if (RearCamera) GTEST_SKIP() << "side photographs";
        SearchSteps = EngineSearchSteps();
    }
};

TEST_F(SyntheticPhotographs, GeneratorDrawsValidCodesDeterministically) {
    const PhotoPlan plan{7, CodeLayout::OneLine, false, qenta::testing::DejaVuSansBold, 36};
    SyntheticPhoto a, b;
    ASSERT_TRUE(RenderPhoto(plan, a));
    ASSERT_TRUE(RenderPhoto(plan, b));
    EXPECT_EQ(a.pixels, b.pixels);
    ASSERT_EQ(a.code.size(), 11u);
    EXPECT_EQ(ComputeCheckDigit(a.code.c_str()), static_cast<std::uint8_t>(a.code[10]));
    EXPECT_GE(MatchSizeType(a.sizeType.c_str()), 4);
    // Both polarities: a dark wall for light ink.
    SyntheticPhoto light;
    ASSERT_TRUE(RenderPhoto({7, CodeLayout::OneLine, true, qenta::testing::DejaVuSansBold, 36}, light));
    long dark = 0, bright = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        bright += a.pixels[i];
        dark += light.pixels[i];
    }
    EXPECT_LT(dark, bright);
}

// The JPEG sets are the drawn photographs sent through the camera's encoding: each
// pixel stays near its drawn gray, nearer at a higher quality, and the round trip is
// the same every time.
TEST_F(SyntheticPhotographs, JpegRoundTripKeepsThePhotographNearlyAsDrawn) {
    SyntheticPhoto drawn;
    ASSERT_TRUE(RenderPhoto(StandardPhotoSet()[3], drawn));
    auto meanChange = [&](int quality) {
        SyntheticPhoto photo = drawn;
        qenta::testing::JpegRoundTrip(photo, quality);
        EXPECT_EQ(photo.pixels.size(), drawn.pixels.size());
        EXPECT_EQ(photo.code, drawn.code);
        long sum = 0;
        for (std::size_t i = 0; i < photo.pixels.size(); ++i) sum += std::abs(photo.pixels[i] - drawn.pixels[i]);
        return static_cast<double>(sum) / static_cast<double>(photo.pixels.size());
    };
    const double at90 = meanChange(90), at60 = meanChange(60);
    EXPECT_GT(at90, 0.0);
    EXPECT_LT(at90, at60);
    EXPECT_LT(at60, 4.0);
    SyntheticPhoto once = drawn, again = drawn;
    qenta::testing::JpegRoundTrip(once, 75);
    qenta::testing::JpegRoundTrip(again, 75);
    EXPECT_EQ(once.pixels, again.pixels);
}

TEST_F(SyntheticPhotographs, StandardSetIsRead) {
    int withCode = 0, codesRead = 0, sizeTypesRead = 0, wrongCodes = 0;
    for (const PhotoPlan& plan : StandardPhotoSet()) {
        SyntheticPhoto photo;
        ASSERT_TRUE(RenderPhoto(plan, photo)) << plan.font;
        Recognize(photo);
        SCOPED_TRACE(photo.code);
        if (photo.code.empty()) {
            EXPECT_EQ(TaskResult.codeStatus, 0) << "seed " << plan.seed;
            EXPECT_STREQ(TaskResult.code, "") << "seed " << plan.seed;
            continue;
        }
        ++withCode;
        const bool codeRight = photo.code == TaskResult.code;
        codesRead += codeRight ? 1 : 0;
        if (!codeRight && TaskResult.code[0] != '\0') ++wrongCodes;
        if (codeRight && photo.sizeType == TaskResult.sizeType) ++sizeTypesRead;
        std::printf("seed %2u layout %d %s: want %s %s, read \"%s\" \"%s\"\n", plan.seed, static_cast<int>(plan.layout),
                    plan.lightInk ? "light" : "dark ", photo.code.c_str(), photo.sizeType.c_str(), TaskResult.code,
                    TaskResult.sizeType);
    }
    std::printf("read %d of %d codes, %d size types\n", codesRead, withCode, sizeTypesRead);
    EXPECT_EQ(wrongCodes, 0);
    EXPECT_GE(codesRead, RecordedCodesRead);
    EXPECT_GE(sizeTypesRead, RecordedSizeTypesRead);
}

// Everything the search leaves behind, to compare two runs on the same photograph.
struct SearchTrace {
    std::vector<std::uint8_t> bytes;
    void Take() {
        bytes.clear();
        Append(&TaskResult, sizeof TaskResult);
        Append(TDBuf, sizeof TDBuf);
        Append(BWBuf, sizeof BWBuf);
        Append(BWWorkBuf, sizeof BWWorkBuf);
        Append(GradientMap, sizeof GradientMap);
        Append(&CurrentLine, sizeof CurrentLine);
        Append(&LineCount, sizeof LineCount);
    }
    void Append(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

TEST_F(SyntheticPhotographs, ResultDoesNotDependOnThePhotographBefore) {
    const auto set = StandardPhotoSet();
    SyntheticPhoto second;
    ASSERT_TRUE(RenderPhoto(set[set.size() / 2], second));
    Recognize(second);
    SearchTrace alone;
    alone.Take();
    for (const std::size_t before : {std::size_t{0}, set.size() - 5, set.size() - 1}) {
        SCOPED_TRACE(before);
        SyntheticPhoto first;
        ASSERT_TRUE(RenderPhoto(set[before], first));
        Recognize(first);
        Recognize(second);
        SearchTrace after;
        after.Take();
        EXPECT_TRUE(after.bytes == alone.bytes);
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
