// End to end: synthetic rear photographs read by RecognizeFaceImage with the default
// search window.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CodeSearch.h"
#include "engine/locate/ContainerCode.h"
#include "engine/locate/FaceSearch.h"
#include "tests/support/SyntheticPhotos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using qenta::testing::Camera;
using qenta::testing::CodeLayout;
using qenta::testing::PhotoPlan;
using qenta::testing::RenderPhoto;
using qenta::testing::StandardRearPhotoSet;
using qenta::testing::SyntheticPhoto;

// Photographs of the standard rear set read right when this was recorded; the test
// fails when fewer are read. Raise them as the engine improves. Missed when recorded:
// seeds 101, 106 and 107 have a strong-edge level of 102 to 112, for which no
// threshold lies between 72 and the level minus 40, so nothing is searched; seeds 104,
// 114, 116 and 118 give no code, never a wrong one: their lines are found with eleven
// boxes, but one character is misread (the framed check digit 4 as 0, T as Y, 1 as 2).
// Four size types read with one wrong place (45G1 as 05G1, 42G1 as 42G2), which the
// 3-of-4 rule accepts.
constexpr int RecordedCodesRead = 13;
constexpr int RecordedSizeTypesRead = 9;

// The default settings: rows 140 to 600 - 250, columns 220 to 800 - 100.
const PackedPoint DefaultTopLeft = PackPoint(140, 220);
const PackedPoint DefaultBottomRight = PackPoint(350, 700);

int Recognize(const SyntheticPhoto& photo, PackedPoint tl = DefaultTopLeft, PackedPoint br = DefaultBottomRight) {
    std::memcpy(GrayImage, photo.pixels.data(), sizeof GrayImage);
    ResetResultRecord(TaskResult, 1, 0);
    return RecognizeFaceImage(tl, br);
}

class RearPhotographs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RearCamera) GTEST_SKIP() << "rear photographs";
        FaceSteps = EngineFaceSteps();
    }
};

TEST_F(RearPhotographs, GeneratorDrawsRearFacesOfTheRearGeometry) {
    const PhotoPlan plan{101, CodeLayout::RearFace, false, qenta::testing::DejaVuSansBold, 26, Camera::Rear};
    SyntheticPhoto a, b;
    ASSERT_TRUE(RenderPhoto(plan, a));
    ASSERT_TRUE(RenderPhoto(plan, b));
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.width, ImageWidth);
    EXPECT_EQ(a.height, ImageHeight);
    ASSERT_EQ(a.pixels.size(), sizeof GrayImage);
    ASSERT_EQ(a.code.size(), 11u);
    EXPECT_EQ(ComputeCheckDigit(a.code.c_str()), static_cast<std::uint8_t>(a.code[10]));
    // Everything of the code and its size type lies inside the window: outside it, in
    // the rows of the window, the wall is all there is.
    long inside = 0, beside = 0;
    for (int r = 140; r <= 350; ++r)
        for (int c = 1; c < ImageWidth - 1; ++c) {
            const int d = std::abs(a.pixels[r * ImageWidth + c + 1] - a.pixels[r * ImageWidth + c - 1]);
            if (d < 80) continue;
            (c >= 220 && c <= 700 ? inside : beside) += 1;
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(beside, 0);
}

TEST_F(RearPhotographs, StandardSetIsRead) {
    int withCode = 0, codesRead = 0, sizeTypesRead = 0;
    for (const PhotoPlan& plan : StandardRearPhotoSet()) {
        SyntheticPhoto photo;
        ASSERT_TRUE(RenderPhoto(plan, photo)) << plan.font;
        const int result = Recognize(photo);
        if (photo.code.empty()) {
            EXPECT_EQ(TaskResult.codeStatus, CODE_NONE) << "seed " << plan.seed;
            EXPECT_STREQ(TaskResult.code, "") << "seed " << plan.seed;
            continue;
        }
        ++withCode;
        EXPECT_EQ(result, FACE_SEARCH_DONE) << "seed " << plan.seed;
        const bool codeRight = photo.code == TaskResult.code;
        codesRead += codeRight ? 1 : 0;
        EXPECT_TRUE(codeRight || TaskResult.code[0] == '\0') << "seed " << plan.seed << " read a wrong code";
        EXPECT_EQ(TaskResult.codeStatus, codeRight ? CODE_CONFIRMED : CODE_NONE);
        if (codeRight && photo.sizeType == TaskResult.sizeType) ++sizeTypesRead;
        std::printf("seed %3u %s cap %d: want %s %s, read \"%s\" \"%s\"\n", plan.seed,
                    plan.lightInk ? "light" : "dark ", plan.capHeight, photo.code.c_str(), photo.sizeType.c_str(),
                    TaskResult.code, TaskResult.sizeType);
    }
    std::printf("read %d of %d codes, %d size types\n", codesRead, withCode, sizeTypesRead);
    EXPECT_GE(codesRead, RecordedCodesRead);
    EXPECT_GE(sizeTypesRead, RecordedSizeTypesRead);
}

TEST_F(RearPhotographs, WindowPastTheImageReadsAsTheWholeImage) {
    SyntheticPhoto photo;
    ASSERT_TRUE(RenderPhoto(StandardRearPhotoSet()[2], photo));
    Recognize(photo, PackPoint(0, 0), PackPoint(ImageHeight - 1, ImageWidth - 1));
    const ResultRecord whole = TaskResult;
    ASSERT_STREQ(whole.code, photo.code.c_str());
    const PackedPoint outside[][2] = {
        {PackPoint(-40, -60), PackPoint(ImageHeight + 10, ImageWidth + 300)},
        {PackPoint(-32768, -32768), PackPoint(32767, 32767)},
    };
    for (const auto& window : outside) {
        Recognize(photo, window[0], window[1]);
        EXPECT_EQ(std::memcmp(&TaskResult, &whole, sizeof whole), 0);
    }
}

// Everything the search leaves behind, to compare two runs on the same photograph.
std::vector<std::uint8_t> SearchTrace() {
    std::vector<std::uint8_t> bytes;
    const auto append = [&](const void* p, std::size_t n) {
        const std::size_t at = bytes.size();
        bytes.resize(at + n);
        std::memcpy(bytes.data() + at, p, n);
    };
    append(&TaskResult, sizeof TaskResult);
    append(TDBuf, sizeof TDBuf);
    append(BWBuf, sizeof BWBuf);
    append(BWWorkBuf, sizeof BWWorkBuf);
    append(GradientMap, sizeof GradientMap);
    append(&CurrentLine, sizeof CurrentLine);
    append(&LineCount, sizeof LineCount);
    return bytes;
}

TEST_F(RearPhotographs, ResultDoesNotDependOnThePhotographBefore) {
    const auto set = StandardRearPhotoSet();
    SyntheticPhoto second;
    ASSERT_TRUE(RenderPhoto(set[2], second));
    Recognize(second);
    const std::vector<std::uint8_t> alone = SearchTrace();
    for (const std::size_t before : {std::size_t{7}, set.size() - 2}) {
        SCOPED_TRACE(before);
        SyntheticPhoto first;
        ASSERT_TRUE(RenderPhoto(set[before], first));
        // The earlier photograph searched over the whole image.
        Recognize(first, PackPoint(0, 0), PackPoint(ImageHeight - 1, ImageWidth - 1));
        Recognize(second);
        EXPECT_TRUE(SearchTrace() == alone);
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
