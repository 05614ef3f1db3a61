// Random and mutated headers and files for the bitmap readers: none may crash them, and
// every answer must agree with what the file holds.
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BitmapFiles.h"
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

std::uint8_t RgbNoise(int row, int col, int k) {
    return static_cast<std::uint8_t>(row * 131 + col * 7 + k * 85 + 3);
}

// Valid files of a kind are mostly small; one in fullEvery is within a few pixels of the
// whole image, where the rows run up to the buffer's last byte.
class Generator {
public:
    enum class Kind { Gray, Rgb };
    Generator(unsigned seed, Kind kind, int fullEvery) : rng_(seed), kind_(kind), fullEvery_(fullEvery) {}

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

    Bytes Valid() {
        const bool full = Pick(fullEvery_) == 0;
        const int width = full ? ImageWidth - Pick(4) : 1 + Pick(48);
        const int height = full ? ImageHeight - Pick(3) : 1 + Pick(48);
        return kind_ == Kind::Gray ? test::MakeGrayBmp(width, height, Noise, Byte())
                                   : test::MakeRgbBmp(width, height, RgbNoise, Byte());
    }

    // Random bytes, often with a header that gets past the bit count.
    Bytes Garbage() {
        Bytes b(Pick(1300));
        for (std::uint8_t& v : b) v = Byte();
        if (b.size() >= 54 && Pick(2)) test::PutLe(b, 28, 2, kind_ == Kind::Gray ? 8 : 24);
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
    Kind kind_;
    int fullEvery_;
};

bool IsNearlyFull(std::int32_t width, std::int32_t height) {
    return width > ImageWidth - 4 && height > ImageHeight - 3;
}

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

// One run over generated files: the scratch file, the problems found (the first 20 are
// reported) and the text the reader must print, checked against standard output.
class FuzzRun {
public:
    FuzzRun() : path_(dir_.File("fuzz.bmp")) { testing::internal::CaptureStdout(); }

    // Writes the next file; answers its path.
    const char* Write(const Bytes& bytes) {
        test::WriteBytes(path_, bytes);
        return path_.c_str();
    }
    void ExpectText(const char* text) { expectedOutput_ += text; }
    void Problem(int file, const std::string& what) {
        if (problems_.size() < 20) problems_.push_back("file " + std::to_string(file) + ": " + what);
    }
    // A wrong result is a problem that makes the rest of the file's checks moot.
    bool ResultIs(int file, int result, int expected) {
        if (result != expected)
            Problem(file, "result " + std::to_string(result) + ", expected " + std::to_string(expected));
        return result == expected;
    }
    // Reports the first image row for which rowIsRight fails.
    template <class RowCheck> void CheckRows(int file, const std::string& what, RowCheck rowIsRight) {
        for (int r = 0; r < ImageHeight; ++r) {
            if (!rowIsRight(r)) {
                Problem(file, what + " in row " + std::to_string(r));
                return;
            }
        }
    }
    // Ends the capture, reports the problems and compares what was printed; answers it.
    std::string Finish() {
        const std::string output = testing::internal::GetCapturedStdout();
        for (const std::string& p : problems_) ADD_FAILURE() << p;
        EXPECT_EQ(output, expectedOutput_);
        return output;
    }

private:
    test::ScopedTempDir dir_;
    std::string path_;
    std::vector<std::string> problems_;
    std::string expectedOutput_;
};

// Sizes no reader could leave, so that a refusal that must not touch them is seen to.
void SetFormerSizes() {
    BmpWidth = FormerWidth;
    BmpHeight = FormerHeight;
    BmpRowBytes = FormerRowBytes;
}

TEST(BitmapFilesFuzz, RandomAndMutatedFiles) {
    std::uint8_t markerRow[ImageWidth];
    std::memset(markerRow, Marker, sizeof markerRow);
    Generator generator(20261216, Generator::Kind::Gray, 32);
    int accepted = 0, acceptedFull = 0, tooLarge = 0;

    FuzzRun run;
    for (int i = 0; i < Iterations; ++i) {
        const Bytes bytes = generator.Next();
        const char* path = run.Write(bytes);
        std::memset(BmpImage, Marker, sizeof BmpImage);
        SetFormerSizes();

        const int result = ReadGrayBmp(path);
        const Expected expected = Judge(bytes);
        run.ExpectText(expected.text);
        if (!run.ResultIs(i, result, expected.result)) continue;

        int rowsRead = 0, rowBytes = 0;
        if (result == 0) {
            ++accepted;
            const auto width = static_cast<std::int32_t>(test::GetLe(bytes, 18, 4));
            const auto height = static_cast<std::int32_t>(test::GetLe(bytes, 22, 4));
            rowBytes = (width + 3) / 4 * 4;
            rowsRead = height;
            if (IsNearlyFull(width, height)) ++acceptedFull;
            if (BmpWidth != width || BmpHeight != height || BmpRowBytes != rowBytes)
                run.Problem(i, "globals do not hold the accepted header's size");
            if (BmpWidth < 1 || BmpWidth > ImageWidth || BmpHeight < 1 || BmpHeight > ImageHeight)
                run.Problem(i, "accepted size outside the image");
            const std::size_t offset = test::GetLe(bytes, 10, 4);
            for (int r = 0; r < height; ++r) {
                const std::uint8_t* fileRow = &bytes[offset + static_cast<std::size_t>(height - 1 - r) * rowBytes];
                if (std::memcmp(BmpImage[r], fileRow, rowBytes) != 0) run.Problem(i, "row " + std::to_string(r));
            }
        } else if (result == 2) {
            ++tooLarge;
            if (BmpHeight != static_cast<std::int32_t>(test::GetLe(bytes, 22, 4)) || BmpRowBytes != FormerRowBytes)
                run.Problem(i, "globals after a size refusal");
        } else if (BmpWidth != FormerWidth || BmpHeight != FormerHeight || BmpRowBytes != FormerRowBytes) {
            run.Problem(i, "globals changed by a refused file");
        }

        // Nothing outside the rows read (and their padded width) may change.
        run.CheckRows(i, "a change outside the file's rows", [&](int r) {
            const int from = r < rowsRead ? rowBytes : 0;
            return std::memcmp(BmpImage[r] + from, markerRow, ImageWidth - from) == 0;
        });
    }
    const std::string output = run.Finish();

    // The generator must reach every kind of answer, or the test proves little.
    EXPECT_GT(accepted, Iterations / 10);
    EXPECT_GT(acceptedFull, Iterations / 300);
    EXPECT_GT(tooLarge, Iterations / 50);
    EXPECT_NE(output.find("Not GrayImage!"), std::string::npos);
    RecordProperty("accepted", accepted);
    RecordProperty("accepted_full", acceptedFull);
    RecordProperty("too_large", tooLarge);
}

// LoadGrayImage hands the work image exactly what ReadGrayBmp read, on a blank ground,
// and leaves it alone when the file is refused.
TEST(BitmapFilesFuzz, LoadGrayImageTakesOnlyTheFile) {
    static std::uint8_t expected[ImageHeight][ImageWidth];
    static std::uint8_t former[ImageHeight][ImageWidth];
    for (int r = 0; r < ImageHeight; ++r)
        for (int c = 0; c < ImageWidth; ++c) former[r][c] = Noise(c, r);
    // Fewer files: every one is checked over both whole buffers.
    constexpr int Files = 400;
    Generator generator(20261217, Generator::Kind::Gray, 8);
    int accepted = 0;

    FuzzRun run;
    for (int i = 0; i < Files; ++i) {
        const Bytes bytes = generator.Next();
        const char* path = run.Write(bytes);
        std::memset(BmpImage, Marker, sizeof BmpImage);
        std::memcpy(GrayImage, former, sizeof GrayImage);

        const int result = LoadGrayImage(path);
        const Expected judged = Judge(bytes);
        run.ExpectText(judged.text);
        if (!run.ResultIs(i, result, judged.result)) continue;

        // BmpImage: the file's padded rows on a cleared buffer, whatever the answer.
        std::memset(expected, 0, sizeof expected);
        if (result == 0) {
            ++accepted;
            const auto width = static_cast<std::int32_t>(test::GetLe(bytes, 18, 4));
            const auto height = static_cast<std::int32_t>(test::GetLe(bytes, 22, 4));
            const std::size_t rowBytes = (width + 3) / 4 * 4;
            const std::size_t offset = test::GetLe(bytes, 10, 4);
            for (int r = 0; r < height; ++r)
                std::memcpy(expected[r], &bytes[offset + (height - 1 - r) * rowBytes], rowBytes);
        }
        if (std::memcmp(BmpImage, expected, sizeof expected) != 0) run.Problem(i, "BmpImage");
        if (std::memcmp(GrayImage, result == 0 ? expected : former, sizeof GrayImage) != 0)
            run.Problem(i, result == 0 ? "GrayImage is not what was read" : "GrayImage changed by a refused file");
    }
    run.Finish();
    EXPECT_GT(accepted, Files / 10);
    RecordProperty("accepted", accepted);
}

#if QENTA_REAR_CAMERA

// What ReadRgbBmp must answer for a file: the result, the complaint, and the sizes it
// leaves in the globals (Former... when it must not touch them).
struct ExpectedRgb {
    int result;
    const char* text;
    std::int32_t width, height, rowBytes;
};

ExpectedRgb JudgeRgb(const Bytes& b) {
    if (b.size() < 54) return {1, "", FormerWidth, FormerHeight, FormerRowBytes};
    if (test::GetLe(b, 28, 2) != 24) return {1, "不是24位彩色BMP图象!\n", FormerWidth, FormerHeight, FormerRowBytes};
    const auto height = static_cast<std::int32_t>(test::GetLe(b, 22, 4));
    const auto width = static_cast<std::int32_t>(test::GetLe(b, 18, 4));
    if (height < 1 || height > ImageHeight) return {1, "图象高度越界!\n", FormerWidth, height, FormerRowBytes};
    if (width < 1 || width > ImageWidth) return {1, "图象宽度越界!\n", width, height, FormerRowBytes};
    const std::int32_t rowBytes = (3 * width + 3) / 4 * 4;
    if (test::GetLe(b, 10, 4) > 0x7FFFFFFF) return {1, "", width, height, rowBytes};
    return {0, "", width, height, rowBytes};
}

// Colour files read into RgbImage, then the green channel copied to BmpImage: the rows
// the file holds (a short file's last row in part) land bottom row first, nothing else
// changes, and BmpImage is the green byte of every RgbImage pixel.
TEST(BitmapFilesFuzz, RgbFilesAndTheirGreenChannel) {
    static std::uint8_t expected[ImageHeight][RgbRowBytes];
    // Fewer files: RgbImage is three times a gray image, and every one is checked whole.
    constexpr int Files = 400;
    Generator generator(20261218, Generator::Kind::Rgb, 8);
    int accepted = 0, acceptedFull = 0, cutShort = 0;

    FuzzRun run;
    for (int i = 0; i < Files; ++i) {
        const Bytes bytes = generator.Next();
        const char* path = run.Write(bytes);
        std::memset(RgbImage, Marker, sizeof RgbImage);
        std::memset(BmpImage, Marker ^ 0xFF, sizeof BmpImage);
        SetFormerSizes();

        const int result = ReadRgbBmp(path);
        const ExpectedRgb judged = JudgeRgb(bytes);
        run.ExpectText(judged.text);
        if (!run.ResultIs(i, result, judged.result)) continue;
        if (BmpWidth != judged.width || BmpHeight != judged.height || BmpRowBytes != judged.rowBytes)
            run.Problem(i, "globals " + std::to_string(BmpWidth) + " x " + std::to_string(BmpHeight) + ", rows of " +
                               std::to_string(BmpRowBytes));

        std::memset(expected, Marker, sizeof expected);
        if (result == 0) {
            ++accepted;
            if (IsNearlyFull(judged.width, judged.height)) ++acceptedFull;
            const std::size_t offset = test::GetLe(bytes, 10, 4);
            for (int k = 0; k < judged.height; ++k) {
                const std::size_t from = offset + static_cast<std::size_t>(k) * judged.rowBytes;
                const std::size_t have = from >= bytes.size() ? 0 : bytes.size() - from;
                const std::size_t n = have < static_cast<std::size_t>(judged.rowBytes) ? have : judged.rowBytes;
                if (n > 0) std::memcpy(expected[judged.height - 1 - k], &bytes[from], n);
                if (n < static_cast<std::size_t>(judged.rowBytes)) {
                    ++cutShort;
                    break;
                }
            }
        }
        if (std::memcmp(RgbImage, expected, sizeof expected) != 0) run.Problem(i, "RgbImage");

        // The copy covers the whole buffer; checked on every tenth file to keep the run short.
        if (i % 10 == 0) {
            CopyGreenChannel();
            run.CheckRows(i, "not the green channel", [&](int r) {
                for (int c = 0; c < ImageWidth; ++c)
                    if (BmpImage[r][c] != expected[r][3 * c + 1]) return false;
                return true;
            });
        }
    }
    const std::string output = run.Finish();
    EXPECT_GT(accepted, Files / 10);
    EXPECT_GT(acceptedFull, Files / 100);
    EXPECT_GT(cutShort, Files / 50);
    EXPECT_NE(output.find("图象宽度越界!"), std::string::npos);
    EXPECT_NE(output.find("图象高度越界!"), std::string::npos);
    RecordProperty("accepted", accepted);
    RecordProperty("accepted_full", acceptedFull);
    RecordProperty("cut_short", cutShort);
}

#endif

} // namespace
} // namespace qenta::QENTA_GEOMETRY
