/*
 * Writes small and full-size images to temporary files, reads them back as bytes and compares them
 * with offsets and sizes given as plain numbers, so that the writer's own constants are not its
 * only measure. The parameterized test checks the whole layout for widths around a multiple of 4;
 * the single tests cover the default stride, overwriting, refused arguments, images without pixels
 * and the header encoder alone. Paths come from TempPath, and files are removed once they have
 * been read.
 */
#include "contract/HandoverBitmap.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qenta {
namespace {

// A file that cannot be opened gives an empty vector, and the test of refused images uses this to
// see that none was created.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The top byte is made unsigned before its shift, since 0x80 or more would reach the sign bit of
// an int. Example: 36 57 07 00 in hex reads as 0x00075736, which is 481078.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// ctest runs every test in its own process, in parallel: keep their files apart.
std::string TempPath(const char* name) {
    return ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
}

// The row length and file size are stated for each case rather than computed with HandoverRowBytes
// and HandoverFileSize, so an error in those formulas shows.
struct SizeCase {
    int width;
    int height;
    std::size_t rowBytes;
    std::uint32_t fileSize;
};

// Printed and named by its fields: printed as bytes, the padding after fileSize would
// make the test's description differ from run to run.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << ", rows of " << c.rowBytes << " bytes, file of " << c.fileSize;
}

class HandoverBitmapSizes : public ::testing::TestWithParam<SizeCase> {};

// A recognizer reads whole padded rows, so the row length and the file size must be
// exactly those of the format, and pad bytes zero.
TEST_P(HandoverBitmapSizes, WritesHeaderPaletteAndBottomUpPaddedRows) {
    const SizeCase c = GetParam();
    const int stride = c.width + 5; // a gap whose bytes must never reach the file
    std::vector<std::uint8_t> gray(static_cast<std::size_t>(stride) * c.height, 0xEE);
    // Neighbouring columns and rows get different values, so a shifted or swapped row is noticed:
    // row 2, column 300 holds (14 + 300) % 251 = 63.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) gray[y * stride + x] = static_cast<std::uint8_t>((y * 7 + x) % 251);

    const std::string path = TempPath("handover.qnt");
    // For the 0 x 0 case the vector is empty and data() may be null, which the writer accepts for
    // an image without pixels.
    ASSERT_TRUE(WriteHandoverBitmap(path.c_str(), gray.data(), c.width, c.height, stride));
    const std::vector<std::uint8_t> file = ReadAll(path);
    std::remove(path.c_str());

    // Fatal, because the checks below index the bytes without a bounds check.
    ASSERT_EQ(file.size(), c.fileSize);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), c.fileSize);
    EXPECT_EQ(Le32(file, 6), 0u); // both reserved words
    EXPECT_EQ(Le32(file, 10), 1078u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(Le32(file, 22), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(Le16(file, 26), 1);
    EXPECT_EQ(Le16(file, 28), 8);
    // Offsets 30, 34 and so on to 50 are the six 4-byte fields that end the info header; the
    // palette starts at 54.
    for (std::size_t at = 30; at < 54; at += 4) EXPECT_EQ(Le32(file, at), 0u) << "info header offset " << at;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t entry = Le32(file, 54 + 4 * i);
        // Blue, green and red all equal the index and the fourth byte is 0, so entry 200 reads as
        // 0x00C8C8C8.
        ASSERT_EQ(entry, static_cast<std::uint32_t>(i | i << 8 | i << 16)) << "palette entry " << i;
    }
    for (int i = 0; i < c.height; ++i) {
        const std::size_t rowStart = 1078 + i * c.rowBytes;
        // With 3 rows, file row 0 is image row 2 and file row 2 is image row 0.
        const int imageRow = c.height - 1 - i;
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(file[rowStart + x], gray[imageRow * stride + x]) << "file row " << i << " column " << x;
        for (std::size_t x = c.width; x < c.rowBytes; ++x)
            ASSERT_EQ(file[rowStart + x], 0) << "pad byte " << x << " of file row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, HandoverBitmapSizes,
                         ::testing::Values(SizeCase{599, 3, 600, 600 * 3 + 1078}, // one pad byte
                                           SizeCase{600, 3, 600, 600 * 3 + 1078}, // no pad
                                           SizeCase{601, 3, 604, 604 * 3 + 1078}, // three pad bytes
                                           SizeCase{1, 2, 4, 4 * 2 + 1078},
                                           SizeCase{800, 600, 800, 481078}, // a rear photograph
                                           SizeCase{0, 0, 0, 1078}),        // headers and palette only
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             // Gives names such as 599x3. GoogleTest requires them to be unique
                             // within the suite and free of characters such as '-', so two cases
                             // of the same size would need another field in the name.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(HandoverBitmap, DefaultStrideIsTheWidth) {
    const std::uint8_t gray[2 * 3] = {1, 2, 3, 4, 5, 6};
    const std::string path = TempPath("stride.qnt");
    ASSERT_TRUE(WriteHandoverBitmap(path.c_str(), gray, 3, 2));
    const std::vector<std::uint8_t> file = ReadAll(path);
    std::remove(path.c_str());
    ASSERT_EQ(file.size(), 1078u + 8);
    const std::vector<std::uint8_t> pixels(file.begin() + 1078, file.end());
    // Each row of 3 is padded to 4 bytes and the second row comes first, which makes 8 bytes after
    // the headers.
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));
}

TEST(HandoverBitmap, TruncatesAnEarlierLargerFile) {
    const std::string path = TempPath("again.qnt");
    std::vector<std::uint8_t> big(600 * 800, 9);
    ASSERT_TRUE(WriteHandoverBitmap(path.c_str(), big.data(), 600, 800));
    const std::uint8_t small[4] = {7, 7, 7, 7};
    // The first file has 481078 bytes and this one 1078 + 2 * 4 = 1086; without truncation the old
    // length would remain.
    ASSERT_TRUE(WriteHandoverBitmap(path.c_str(), small, 2, 2));
    EXPECT_EQ(ReadAll(path).size(), 1078u + 8);
    std::remove(path.c_str());
}

TEST(HandoverBitmap, RefusesWhatItCannotWrite) {
    const std::uint8_t gray[16] = {};
    const std::string path = TempPath("refused.qnt");
    // A leftover file of the same name would make the check for an absent file fail.
    std::remove(path.c_str());
    EXPECT_FALSE(WriteHandoverBitmap(path.c_str(), gray, -4, 2));
    EXPECT_FALSE(WriteHandoverBitmap(path.c_str(), gray, 4, -2));
    EXPECT_FALSE(WriteHandoverBitmap(path.c_str(), gray, 4, 2, 3)); // stride shorter than a row
    EXPECT_FALSE(WriteHandoverBitmap(path.c_str(), nullptr, 4, 2));
    EXPECT_TRUE(ReadAll(path).empty()) << "a refused image must not create the file";
    // The arguments are valid here, so it is the opening of the file that fails, for want of the
    // directory.
    EXPECT_FALSE(WriteHandoverBitmap((TempPath("no-such-dir/") + "x.qnt").c_str(), gray, 4, 2));
}

// An image without columns reads no pixel, so, like one without rows, it needs none:
// the file is the same whether the rows are given or not.
TEST(HandoverBitmap, AnImageWithoutPixelsNeedsNoPixelBuffer) {
    const std::uint8_t gray[3 * 8] = {};
    // Columns missing, rows missing, or both. The stride of 0 is allowed since it is not below the
    // width of 0.
    const struct { int width, height, stride; } sizes[] = {{0, 3, 8}, {0, 1, 0}, {0, 0, 8}, {5, 0, 8}};
    for (const auto& s : sizes) {
        const std::string given = TempPath("given.qnt");
        const std::string none = TempPath("none.qnt");
        ASSERT_TRUE(WriteHandoverBitmap(given.c_str(), gray, s.width, s.height, s.stride))
            << s.width << "x" << s.height;
        ASSERT_TRUE(WriteHandoverBitmap(none.c_str(), nullptr, s.width, s.height, s.stride))
            << s.width << "x" << s.height;
        const std::vector<std::uint8_t> file = ReadAll(none);
        EXPECT_EQ(file, ReadAll(given)) << s.width << "x" << s.height;
        ASSERT_EQ(file.size(), 1078u);
        // The size counts no pixel bytes, yet the header keeps the width and height as given, such
        // as 0 x 3.
        EXPECT_EQ(Le32(file, 2), 1078u);
        EXPECT_EQ(Le32(file, 18), static_cast<std::uint32_t>(s.width));
        EXPECT_EQ(Le32(file, 22), static_cast<std::uint32_t>(s.height));
        std::remove(given.c_str());
        std::remove(none.c_str());
    }
}

TEST(HandoverBitmap, HeaderEncodingMatchesTheFormulas) {
    std::uint8_t header[HandoverPixelOffset];
    ASSERT_TRUE(EncodeHandoverHeader(header, 598, 800));
    const std::vector<std::uint8_t> bytes(header, header + sizeof header);
    // 598 is no multiple of 4, so this holds only if the size is computed from the padded row of
    // 600 bytes.
    EXPECT_EQ(Le32(bytes, 2), 600u * 800 + 1078);
    EXPECT_EQ(HandoverRowBytes(598), 600);
    EXPECT_EQ(HandoverFileSize(800, 600), 481078);
    EXPECT_FALSE(EncodeHandoverHeader(header, -1, 1));
}

} // namespace
} // namespace qenta
