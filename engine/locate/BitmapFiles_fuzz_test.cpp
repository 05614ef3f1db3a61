// Random and mutated headers and files for the hand-over reader: none may crash it, and
// every answer must agree with what the file holds.
#include "engine/locate/BitmapFiles.h"
#include "engine/locate/EdgeMaps.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/TempDir.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using test::Bytes;

constexpr int Iterations = 3000;
constexpr std::uint8_t Marker = 0xA5;
constexpr std::int32_t FormerWidth = -4242, FormerHeight = -4343, FormerRowBytes = -4444;

std::uint8_t Noise(int row, int col) {
    return static_cast<std::uint8_t>(row * 131 + col * 7 + 3);
}

class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    Bytes Next() {
        switch (Pick(4)) {
        case 0:
            return Garbage();
        case 1:
            return Truncated(Mutated(Valid()));
        case 2:
            return Mutated(Valid());
        default:
            return Truncated(Valid());
        }
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Pick(256)); }

    Bytes Valid() { return test::MakeGrayBmp(1 + Pick(48), 1 + Pick(48), Noise, Byte()); }

    // Random bytes, often with a header that gets past the bit count.
    Bytes Garbage() {
        Bytes b(Pick(1300));
        for (std::uint8_t& v : b) v = Byte();
        if (b.size() >= 54 && Pick(2)) test::PutLe(b, 28, 2, 8);
        return b;
    }

    // Header fields set to values near the limits, and stray bytes anywhere in the headers.
    Bytes Mutated(Bytes b) {
        const std::int32_t interesting[] = {
            0,
            1,
            -1,
            2,
            3,
            4,
            8,
            24,
            53,
            54,
            1077,
            1078,
            1079,
            ImageWidth - 1,
            ImageWidth,
            ImageWidth + 1,
            ImageHeight - 1,
            ImageHeight,
            ImageHeight + 1,
            0xFFFF,
            0x10000,
            INT_MAX,
            INT_MIN,
            INT_MIN + 1,
        };
        const int fields[][2] = {{2, 4}, {10, 4}, {14, 4}, {18, 4}, {22, 4}, {26, 2}, {28, 2}, {30, 4}};
        for (int n = 1 + Pick(3); n > 0; --n) {
            if (Pick(3) == 0) {
                b[Pick(54)] = Byte();
            } else {
                const int* field = fields[Pick(8)];
                const std::int32_t value = interesting[Pick(sizeof interesting / sizeof interesting[0])];
                test::PutLe(b, field[0], field[1], static_cast<std::uint32_t>(value));
            }
        }
        return b;
    }

    Bytes Truncated(Bytes b) {
        b.resize(Pick(static_cast<int>(b.size()) + 1));
        return b;
    }

    std::mt19937 rng_;
};

// What the reader must answer for a file; the text is what it must print.
struct Expected {
    int result;
    const char* text;
};

Expected Judge(const Bytes& b) {
    if (b.size() < 54) return {1, ""};
    if (test::GetLe(b, 28, 2) != 8) return {1, "Not GrayImage!\n"};
    const auto height = static_cast<std::int32_t>(test::GetLe(b, 22, 4));
    const auto width = static_cast<std::int32_t>(test::GetLe(b, 18, 4));
    if (height > ImageHeight) return {2, "ImgHeight Over!\n"};
    if (width > ImageWidth) return {2, "ImgWidth Over!\n"};
    if (height <= 0 || width <= 0) return {1, ""};
    const long long need = test::GetLe(b, 10, 4) + static_cast<long long>((width + 3) / 4 * 4) * height;
    if (static_cast<long long>(b.size()) < need) return {1, ""};
    return {0, ""};
}

TEST(BitmapFilesFuzz, RandomAndMutatedFiles) {
    test::ScopedTempDir dir;
    const std::string path = dir.File("fuzz.bmp");
    Generator generator(20261216);
    std::vector<std::string> problems;
    std::string expectedOutput;
    int accepted = 0, tooLarge = 0;
    auto problem = [&](int i, const std::string& what) {
        if (problems.size() < 20) problems.push_back("file " + std::to_string(i) + ": " + what);
    };

    std::uint8_t markerRow[ImageWidth];
    std::memset(markerRow, Marker, sizeof markerRow);

    testing::internal::CaptureStdout();
    for (int i = 0; i < Iterations; ++i) {
        const Bytes bytes = generator.Next();
        test::WriteBytes(path, bytes);
        std::memset(BmpImage, Marker, sizeof BmpImage);
        BmpWidth = FormerWidth;
        BmpHeight = FormerHeight;
        BmpRowBytes = FormerRowBytes;

        const int result = ReadGrayBmp(path.c_str());
        const Expected expected = Judge(bytes);
        expectedOutput += expected.text;
        if (result != expected.result) {
            problem(i, "result " + std::to_string(result) + ", expected " + std::to_string(expected.result));
            continue;
        }

        int rowsRead = 0, rowBytes = 0;
        if (result == 0) {
            ++accepted;
            const auto width = static_cast<std::int32_t>(test::GetLe(bytes, 18, 4));
            const auto height = static_cast<std::int32_t>(test::GetLe(bytes, 22, 4));
            rowBytes = (width + 3) / 4 * 4;
            rowsRead = height;
            if (BmpWidth != width || BmpHeight != height || BmpRowBytes != rowBytes)
                problem(i, "globals do not hold the accepted header's size");
            if (BmpWidth < 1 || BmpWidth > ImageWidth || BmpHeight < 1 || BmpHeight > ImageHeight)
                problem(i, "accepted size outside the image");
            const std::size_t offset = test::GetLe(bytes, 10, 4);
            for (int r = 0; r < height; ++r) {
                const std::uint8_t* fileRow = &bytes[offset + static_cast<std::size_t>(height - 1 - r) * rowBytes];
                if (std::memcmp(BmpImage[r], fileRow, rowBytes) != 0) problem(i, "row " + std::to_string(r));
            }
        } else if (result == 2) {
            ++tooLarge;
            if (BmpHeight != static_cast<std::int32_t>(test::GetLe(bytes, 22, 4)) || BmpRowBytes != FormerRowBytes)
                problem(i, "globals after a size refusal");
        } else if (BmpWidth != FormerWidth || BmpHeight != FormerHeight || BmpRowBytes != FormerRowBytes) {
            problem(i, "globals changed by a refused file");
        }

        // Nothing outside the rows read (and their padded width) may change.
        for (int r = 0; r < ImageHeight; ++r) {
            const int from = r < rowsRead ? rowBytes : 0;
            if (std::memcmp(BmpImage[r] + from, markerRow, ImageWidth - from) != 0) {
                problem(i, "row " + std::to_string(r) + " changed outside the file's rows");
                break;
            }
        }
    }
    const std::string output = testing::internal::GetCapturedStdout();

    for (const std::string& p : problems) ADD_FAILURE() << p;
    EXPECT_EQ(output, expectedOutput);
    // The generator must reach every kind of answer, or the test proves little.
    EXPECT_GT(accepted, Iterations / 10);
    EXPECT_GT(tooLarge, Iterations / 50);
    EXPECT_NE(output.find("Not GrayImage!"), std::string::npos);
    RecordProperty("accepted", accepted);
    RecordProperty("too_large", tooLarge);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
