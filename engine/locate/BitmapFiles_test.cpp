/*
 * Tests reading and writing BMP files through the shared globals BmpImage, RgbImage, BmpWidth,
 * BmpHeight and BmpRowBytes. The fixture fills the images with a known byte and the sizes with
 * known numbers, so a test can tell what a call changed and what it left alone. Test files are
 * built in memory, altered at chosen header offsets, written to a temporary directory and read
 * with standard output captured, as the printed refusal is part of the result. Where cases must
 * start alike, the loop runs SetUp again, or sizes and pixels of one case would carry over into
 * the next.
 */
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BitmapFiles.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMaps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using test::Bytes;
using test::GetLe;
using test::MakeGrayBmp;
using test::PutLe;

constexpr std::uint8_t Former = 0x5A; // what BmpImage held before a read
// None of the test files has these sizes, and 333 is no multiple of 4, so no padded row length can
// equal it by chance.
constexpr std::int32_t FormerWidth = 111, FormerHeight = 222, FormerRowBytes = 333;

// The cast keeps the low eight bits: Pattern(299, 499) is 2093 + 1497 + 1 = 3591, stored as 7.
// Neighbours differ by 3 along a row and by 7 down a column, so a read shifted by one pixel or one
// row shows.
std::uint8_t Pattern(int row, int col) {
    return static_cast<std::uint8_t>(row * 7 + col * 3 + 1);
}

std::uint8_t White(int, int, int) {
    return 255;
}

// Kept outside the rear-camera section because the refusal of a colour file by LoadGrayImage is
// tested in both builds, while RgbPattern exists in the rear one alone.
Bytes MakeRgbBmpOfWhite(int width, int height) {
    return test::MakeRgbBmp(width, height, White);
}

class BitmapFilesTest : public testing::Test {
protected:
    void SetUp() override {
        std::memset(BmpImage, Former, sizeof BmpImage);
        // A map value of 0 is written as a white pixel by WriteEdgeBmp, so a test marks just the
        // edges it needs.
        FillEdgesMap(0);
        BmpWidth = FormerWidth;
        BmpHeight = FormerHeight;
        BmpRowBytes = FormerRowBytes;
    }

    // Reads bytes written to a file; returns the result and what went to standard output.
    int Read(const Bytes& bytes, std::string* out) {
        // The cases of one test reuse this name, so each call replaces the file of the case
        // before.
        const std::string path = dir.File("in.bmp");
        test::WriteBytes(path, bytes);
        // The capture spans the read alone, so the text holds nothing but what ReadGrayBmp
        // printed. gtest allows one capture of standard output at a time, so each start needs its
        // matching Get.
        testing::internal::CaptureStdout();
        const int result = ReadGrayBmp(path.c_str());
        *out = testing::internal::GetCapturedStdout();
        return result;
    }

    // Looks at the whole buffer, also past the size of the file, so a stray write is found
    // wherever it lands. The answer means something only after SetUp has filled the image.
    static bool ImageUntouched() {
        for (const auto& row : BmpImage)
            for (std::uint8_t v : row)
                if (v != Former) return false;
        return true;
    }

    // Goes with result 1 of ReadGrayBmp, which leaves the sizes alone; result 2 leaves the refused
    // size behind.
    static void ExpectFormerGlobals() {
        EXPECT_EQ(BmpWidth, FormerWidth);
        EXPECT_EQ(BmpHeight, FormerHeight);
        EXPECT_EQ(BmpRowBytes, FormerRowBytes);
    }

    // gtest makes a new fixture object for each test, so tests do not see each other's files;
    // cases within one test do.
    test::ScopedTempDir dir;
};

// The same sizes run in both builds, where the limits are 600 x 800 (side) and 800 x 600 (rear),
// hence two results and two texts per line. The table passes each limit by exactly one pixel.
// Result 0 means the image was read, 2 that it is too large.
TEST_F(BitmapFilesTest, HandoverSizesAgainstTheGeometry) {
    const char* const fits = "";
    const char* const tooHigh = "ImgHeight Over!\n";
    const char* const tooWide = "ImgWidth Over!\n";
    struct Case {
        int width, height;
        int sideResult;
        const char* sideText;
        int rearResult;
        const char* rearText;
    } cases[] = {
        {599, 800, 0, fits, 2, tooHigh},    // rows of 600 bytes, one pad byte
        {600, 800, 0, fits, 2, tooHigh},    // rows of 600 bytes, no pad
        {601, 800, 2, tooWide, 2, tooHigh}, // the height is tested first
        {600, 801, 2, tooHigh, 2, tooHigh}, //
        {601, 801, 2, tooHigh, 2, tooHigh}, // only the first refusal is printed
        {799, 600, 2, tooWide, 0, fits},    //
        {800, 600, 2, tooWide, 0, fits},    //
        {801, 600, 2, tooWide, 2, tooWide}, //
        {800, 601, 2, tooWide, 2, tooHigh}, //
        {598, 300, 0, fits, 0, fits},       //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SetUp();
        std::string out;
        // The pad bytes are 0xEE, so that a copied pad can be told from bytes the read never
        // reached.
        const int result = Read(MakeGrayBmp(c.width, c.height, Pattern, 0xEE), &out);
        EXPECT_EQ(result, RearCamera ? c.rearResult : c.sideResult);
        EXPECT_EQ(out, RearCamera ? c.rearText : c.sideText);
        if (result == 0) {
            // Rows in the file are rounded up to a multiple of four bytes: 598 gives 601 / 4 =
            // 150, times 4 = 600, so two pad bytes.
            const int rowBytes = (c.width + 3) / 4 * 4;
            EXPECT_EQ(BmpWidth, c.width);
            EXPECT_EQ(BmpHeight, c.height);
            EXPECT_EQ(BmpRowBytes, rowBytes);
            int wrong = 0;
            for (int r = 0; r < ImageHeight; ++r)
                for (int col = 0; col < ImageWidth; ++col) {
                    // For 598 x 300, columns 0 to 597 of the first 300 rows hold the pattern and
                    // columns 598 and 599 the pad. Columns from 600 on, which exist in the rear
                    // build, and rows from 300 on keep the former byte.
                    const std::uint8_t want = r >= c.height    ? Former
                                              : col < c.width  ? Pattern(r, col)
                                              : col < rowBytes ? 0xEE // the pad is copied too
                                                               : Former;
                    // Differences are counted and checked once, as an expectation per pixel could
                    // print 480000 failures.
                    wrong += BmpImage[r][col] != want;
                }
            EXPECT_EQ(wrong, 0);
        } else {
            // The refused header's size stays behind, the width only when it was looked at.
            EXPECT_EQ(BmpHeight, c.height);
            // 601 x 801 is too large both ways for the side build, but the height stops the read
            // first, so BmpWidth still holds 111.
            EXPECT_EQ(BmpWidth, c.height > ImageHeight ? FormerWidth : c.width);
            EXPECT_EQ(BmpRowBytes, FormerRowBytes);
            EXPECT_TRUE(ImageUntouched());
        }
    }
}

TEST_F(BitmapFilesTest, SmallFileLeavesTheRestOfTheImage) {
    std::string out;
    ASSERT_EQ(Read(MakeGrayBmp(500, 300, Pattern), &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(BmpRowBytes, 500);
    EXPECT_EQ(BmpImage[0][0], Pattern(0, 0));
    EXPECT_EQ(BmpImage[299][499], Pattern(299, 499));
    // 500 is a multiple of 4, so the row has no pad and column 500 is the first one the read must
    // not touch.
    EXPECT_EQ(BmpImage[0][500], Former);
    EXPECT_EQ(BmpImage[299][ImageWidth - 1], Former);
    EXPECT_EQ(BmpImage[300][0], Former);
    EXPECT_EQ(BmpImage[ImageHeight - 1][ImageWidth - 1], Former);
}

TEST_F(BitmapFilesTest, PixelsStartAtTheHeadersOffset) {
    Bytes bytes = MakeGrayBmp(8, 2, Pattern);
    // The 16 filler bytes after the palette are as many as the two rows of 8 pixels, so a reader
    // that started at a fixed 1078 would get nothing but 0xCC.
    bytes.insert(bytes.begin() + 1078, 16, 0xCC);
    PutLe(bytes, 10, 4, 1078 + 16);
    std::string out;
    ASSERT_EQ(Read(bytes, &out), 0);
    EXPECT_EQ(BmpImage[0][0], Pattern(0, 0));
    EXPECT_EQ(BmpImage[1][7], Pattern(1, 7));
}

TEST_F(BitmapFilesTest, AShorterPaletteIsSkipped) {
    Bytes bytes = MakeGrayBmp(8, 2, Pattern);
    // Leaves 64 palette bytes after the 54 bytes of headers, so the pixels start at 118 and the
    // whole file has 134 bytes. It is shorter than a full palette alone would make it, and must
    // still be read.
    bytes.erase(bytes.begin() + 54 + 16 * 4, bytes.begin() + 1078); // 16 colours
    PutLe(bytes, 10, 4, 54 + 16 * 4);
    PutLe(bytes, 46, 4, 16);
    std::string out;
    ASSERT_EQ(Read(bytes, &out), 0);
    EXPECT_EQ(BmpImage[0][0], Pattern(0, 0));
    EXPECT_EQ(BmpImage[1][7], Pattern(1, 7));
}

TEST_F(BitmapFilesTest, OnlyEightBitFilesAreRead) {
    for (int bits : {1, 4, 24, 32}) {
        SetUp();
        Bytes bytes = MakeGrayBmp(40, 30, Pattern);
        // The pixels remain those of a sound 8-bit file, so a result of 1 comes from this field; a
        // result of 2 would mean that the height was looked at first.
        PutLe(bytes, 28, 2, static_cast<std::uint32_t>(bits));
        PutLe(bytes, 22, 4, 5000); // would be too high: the bit count is tested first
        std::string out;
        EXPECT_EQ(Read(bytes, &out), 1) << bits;
        EXPECT_EQ(out, "Not GrayImage!\n");
        ExpectFormerGlobals();
        EXPECT_TRUE(ImageUntouched());
    }
}

TEST_F(BitmapFilesTest, EmptyOrTruncatedFilesAreRefusedWithoutText) {
    // The file has 1078 + 40 * 30 = 2278 bytes. Each case below spoils one thing in it, so a
    // refusal can be traced to that one thing.
    const Bytes good = MakeGrayBmp(40, 30, Pattern);
    // Changes a copy, so the cases do not build on each other. The value goes through unsigned to
    // keep its bit pattern: -1 is stored as four bytes of 0xFF, which as a pixel offset lies far
    // past the end.
    auto withField = [&](int offset, std::int32_t value) {
        Bytes b = good;
        PutLe(b, offset, 4, static_cast<std::uint32_t>(value));
        return b;
    };
    // The size must not exceed that of the good file, as the end iterator is computed from it
    // without a test.
    auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"width 0", withField(18, 0)},
        {"height 0", withField(22, 0)},
        {"width -1", withField(18, -1)},
        {"height -30 (top-down)", withField(22, -30)},
        {"width and height negative", withField(22, -2147483647 - 1)},
        {"empty file", Bytes{}},
        {"file header only", cut(14)},
        {"headers cut", cut(53)},
        {"headers without palette", cut(54)},
        {"palette cut", cut(1000)},
        {"no pixel rows", cut(1078)},
        {"last row one byte short", cut(good.size() - 1)},
        {"pixel offset past the end", withField(10, 1078 + 40)},
        {"pixel offset far out", withField(10, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::string out;
        EXPECT_EQ(Read(c.bytes, &out), 1);
        EXPECT_EQ(out, "");
        ExpectFormerGlobals();
        EXPECT_TRUE(ImageUntouched());
    }
}

TEST_F(BitmapFilesTest, NegativeHeightWithTooWideAWidthIsATooWideRefusal) {
    Bytes bytes = MakeGrayBmp(40, 30, Pattern);
    PutLe(bytes, 22, 4, static_cast<std::uint32_t>(-30));
    PutLe(bytes, 18, 4, 5000);
    std::string out;
    // The upper limit of the width is tested before the sign of the height: a height of -30 alone
    // gives 1 and unchanged sizes, but here the result is 2 and both refused sizes stay in the
    // globals.
    EXPECT_EQ(Read(bytes, &out), 2);
    EXPECT_EQ(out, "ImgWidth Over!\n");
    EXPECT_EQ(BmpHeight, -30);
    EXPECT_EQ(BmpWidth, 5000);
    EXPECT_TRUE(ImageUntouched());
}

TEST_F(BitmapFilesTest, MissingFileIsRefusedWithoutText) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadGrayBmp(dir.File("absent.bmp").c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ExpectFormerGlobals();
}

TEST_F(BitmapFilesTest, GrayFileRoundTrip) {
    struct Case {
        int width, height;
    } cases[] = {{599, 17}, {600, ImageHeight}, {ImageWidth, ImageHeight}, {1, 1}, {13, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Fills the whole buffer and not just the part to be written, so the writer has to stop at
        // the right column and row by itself.
        for (int r = 0; r < ImageHeight; ++r)
            for (int col = 0; col < ImageWidth; ++col) BmpImage[r][col] = Pattern(r, col);
        // The writer takes its size from these globals. BmpRowBytes is deliberately not set to
        // match: in the first case it is still 333, and the rows in the file must come out 600
        // bytes long all the same.
        BmpWidth = c.width;
        BmpHeight = c.height;
        const std::string path = dir.File("gray.bmp");
        EXPECT_EQ(WriteGrayBmp(path.c_str()), 0);

        const Bytes bytes = test::ReadBytes(path);
        const int rowBytes = (c.width + 3) / 4 * 4;
        // 1078 is 14 bytes of file header, 40 of info header and 256 palette entries of 4 bytes.
        // This is an ASSERT because the lines below index into the bytes.
        ASSERT_EQ(bytes.size(), 1078u + static_cast<std::size_t>(rowBytes) * c.height);
        // The letters B and M, 0x42 and 0x4D, read as one little-endian number.
        EXPECT_EQ(GetLe(bytes, 0, 2), 0x4D42u);
        EXPECT_EQ(GetLe(bytes, 2, 4), bytes.size());
        EXPECT_EQ(GetLe(bytes, 6, 4), 0u);
        EXPECT_EQ(GetLe(bytes, 10, 4), 1078u);
        EXPECT_EQ(GetLe(bytes, 14, 4), 40u);
        EXPECT_EQ(GetLe(bytes, 18, 4), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(GetLe(bytes, 22, 4), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(GetLe(bytes, 26, 2), 1u);
        EXPECT_EQ(GetLe(bytes, 28, 2), 8u);
        // Six fields from compression to important colours. Zero means uncompressed, and for the
        // number of colours used it means the full 256 entries that follow.
        for (int offset = 30; offset < 54; offset += 4) EXPECT_EQ(GetLe(bytes, offset, 4), 0u) << offset;
        // Each entry holds blue, green and red equal to its index and a zero fourth byte: entry 2
        // is 0x020202.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(GetLe(bytes, 54 + 4 * i, 4), i * 0x010101u) << i;
        // Bottom row first.
        EXPECT_EQ(bytes[1078], Pattern(c.height - 1, 0));
        // One row length back from the end is the start of the last row in the file, which is row
        // 0 of the image.
        EXPECT_EQ(bytes[bytes.size() - rowBytes], Pattern(0, 0));

        // Wipes the buffer the writer took its pixels from, so the ones compared below can come
        // only from the file.
        std::memset(BmpImage, Former, sizeof BmpImage);
        std::string out;
        testing::internal::CaptureStdout();
        ASSERT_EQ(ReadGrayBmp(path.c_str()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        int wrong = 0;
        for (int r = 0; r < c.height; ++r)
            for (int col = 0; col < c.width; ++col) wrong += BmpImage[r][col] != Pattern(r, col);
        EXPECT_EQ(wrong, 0);
    }
}

// A refused header leaves its size in the globals; a dump written afterwards must stay
// inside the buffers. The writers write the part of their buffer that the size covers and
// give that size in the file's header.
TEST_F(BitmapFilesTest, WritersStayInsideTheirBuffers) {
    // Each side is limited on its own to the range from 0 to the buffer's side. 5000 x -30 becomes
    // ImageWidth x 0, which gives a file of headers and palette without any rows.
    struct Case {
        std::int32_t width, height;
        int writtenWidth, writtenHeight;
    } cases[] = {
        {ImageWidth, 900, ImageWidth, ImageHeight},
        {5000, -30, ImageWidth, 0},
        {-3, 10, 0, 10},
        {-2147483647 - 1, 2147483647, 0, ImageHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        BmpWidth = c.width;
        BmpHeight = c.height;
        const std::string gray = dir.File("gray.bmp"), edge = dir.File("edge.bmp");
        EXPECT_EQ(WriteGrayBmp(gray.c_str()), 0);
        EXPECT_EQ(WriteEdgeBmp(edge.c_str()), 0);
        // The limits apply to what is written; the globals themselves keep the refused size.
        EXPECT_EQ(BmpWidth, c.width);
        EXPECT_EQ(BmpHeight, c.height);

        const Bytes g = test::ReadBytes(gray), e = test::ReadBytes(edge);
        const int grayRow = (c.writtenWidth + 3) / 4 * 4;
        // Two roundings, first bits to whole bytes, then bytes to a multiple of four: 600 pixels
        // take 75 bytes and so 76, while 800 take 100 and need no pad.
        const int edgeRow = ((c.writtenWidth + 7) / 8 + 3) / 4 * 4;
        ASSERT_EQ(g.size(), 1078u + static_cast<std::size_t>(grayRow) * c.writtenHeight);
        // 62 is 14 + 40 bytes of headers and a palette of two 4-byte entries.
        ASSERT_EQ(e.size(), 62u + static_cast<std::size_t>(edgeRow) * c.writtenHeight);
        // The edge file was written last, and WriteEdgeBmp leaves its own row length here, not
        // that of the gray file.
        EXPECT_EQ(BmpRowBytes, edgeRow);
        for (const Bytes* b : {&g, &e}) {
            EXPECT_EQ(GetLe(*b, 2, 4), b->size());
            EXPECT_EQ(GetLe(*b, 18, 4), static_cast<std::uint32_t>(c.writtenWidth));
            EXPECT_EQ(GetLe(*b, 22, 4), static_cast<std::uint32_t>(c.writtenHeight));
        }
    }

    // The real sequence: a 900-high photograph is refused, then the gradient is dumped.
    Bytes tall = MakeGrayBmp(ImageWidth, 900, Pattern);
    std::string out;
    ASSERT_EQ(Read(tall, &out), 2);
    ASSERT_EQ(BmpHeight, 900);
    const std::string dump = dir.File("dump.bmp");
    EXPECT_EQ(WriteGrayBmp(dump.c_str()), 0);
    // The height is checked alone: the refusal came before the width was looked at, so BmpWidth is
    // still that of the last case above.
    EXPECT_EQ(GetLe(test::ReadBytes(dump), 22, 4), static_cast<std::uint32_t>(ImageHeight));
}

TEST_F(BitmapFilesTest, WritersSkipAFileThatCannotBeCreated) {
    BmpWidth = 40;
    BmpHeight = 30;
    const std::string path = dir.File("no-such-dir/x.bmp");
    EXPECT_EQ(WriteGrayBmp(path.c_str()), 0);
    EXPECT_EQ(WriteEdgeBmp(path.c_str()), 0);
    // The row length is set even though no file could be made: 40 pixels take 5 bytes, rounded up
    // to 8. The result stays 0, so a caller cannot tell from it that nothing was written.
    EXPECT_EQ(BmpRowBytes, 8);
}

TEST_F(BitmapFilesTest, EdgeFileHeadersAndAllWhiteRows) {
    BmpWidth = 600;
    BmpHeight = 3;
    const std::string path = dir.File("edge.bmp");
    EXPECT_EQ(WriteEdgeBmp(path.c_str()), 0);
    EXPECT_EQ(BmpRowBytes, 76);

    const Bytes bytes = test::ReadBytes(path);
    // clang-format off
    const Bytes headers = {
        'B', 'M', 0x22, 0x01, 0, 0,         // file size 3 * 76 + 62 = 290
        0, 0, 0, 0,                         // reserved
        62, 0, 0, 0,                        // pixel offset
        40, 0, 0, 0,                        // info header size
        0x58, 0x02, 0, 0,                   // width 600
        3, 0, 0, 0,                         // height
        1, 0, 1, 0,                         // planes, bits per pixel
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // compression .. important colours
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0,                         // palette 0: black
        255, 255, 255, 0,                   // palette 1: white
    };
    // clang-format on
    ASSERT_EQ(bytes.size(), 290u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 62), headers);
    for (int row = 0; row < 3; ++row) {
        const std::uint8_t* p = &bytes[62 + 76 * row];
        // SetUp left the map blank, so the 600 pixels are 75 bytes of one bits, and a one bit
        // selects palette entry 1, white. The 76th byte is the pad.
        EXPECT_EQ(std::count(p, p + 75, 0xFF), 75) << row;
        EXPECT_EQ(p[75], 0) << row;
    }
}

TEST_F(BitmapFilesTest, EdgePixelsAreZeroBitsLeftmostInTheHighBit) {
    const char* const map[] = {
        "..#......#...", // row 0, written last
        "#.....3.....1", // row 1, written first; a tracing mark (3) is an edge too
    };
    {
        // The edit lasts for this block and is over before the writer runs.
        const EdgeMapEdit edit(EdgeMapEdit::Both);
        EdgeMap& edges = edit.EdgesMap();
        // A dot becomes 0, a hash 1 and a digit its own value, so a trace mark such as 3 can be
        // placed in the map directly.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 13; ++c) edges[r][c] = map[r][c] == '.' ? 0 : map[r][c] == '#' ? 1 : map[r][c] - '0';
        edges[0][13] = 1; // beyond the width: not written
    }
    BmpWidth = 13;
    BmpHeight = 2;
    const std::string path = dir.File("edge.bmp");
    EXPECT_EQ(WriteEdgeBmp(path.c_str()), 0);
    // 13 pixels need two bytes, rounded up to 4.
    EXPECT_EQ(BmpRowBytes, 4);

    const Bytes bytes = test::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 62u + 2 * 4);
    const Bytes pixels(bytes.begin() + 62, bytes.end());
    // Column c is bit 7 - c % 8 of byte c / 8. In row 0, column 9 is bit 6 of the second byte, and
    // clearing it among columns 8 to 12 gives 10111000.
    const Bytes expected = {
        0b01111101, 0b11110000, 0, 0, // row 1: columns 0, 6 and 12 black; bits past column 12 zero
        0b11011111, 0b10111000, 0, 0, // row 0: columns 2 and 9 black
    };
    EXPECT_EQ(pixels, expected);
}

TEST_F(BitmapFilesTest, LoadGrayImageBlanksWhatTheFileDoesNotCover) {
    // BmpImage holds the same byte from SetUp, so a zero found below can come only from the load.
    std::memset(GrayImage, Former, sizeof GrayImage);
    const std::string path = dir.File("small.bmp");
    test::WriteBytes(path, MakeGrayBmp(13, 5, Pattern, 0xEE));
    ASSERT_EQ(LoadGrayImage(path.c_str()), 0);
    int wrong = 0;
    for (int r = 0; r < ImageHeight; ++r)
        for (int col = 0; col < ImageWidth; ++col) {
            // Rows of 13 pixels are padded to 16 bytes, so columns 13 to 15 hold the pad and the
            // blank part starts at column 16.
            const std::uint8_t want = r >= 5 ? 0 : col < 13 ? Pattern(r, col) : col < 16 ? 0xEE : 0;
            wrong += GrayImage[r][col] != want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(BitmapFilesTest, LoadGrayImageKeepsTheWorkImageOnARefusal) {
    const std::string path = dir.File("refused.bmp");
    struct Case {
        const char* what;
        Bytes bytes;
        int result;
    } cases[] = {
        {"too high", MakeGrayBmp(8, ImageHeight + 1, Pattern), 2},
        {"not 8-bit", MakeRgbBmpOfWhite(8, 4), 1},
        {"missing", Bytes{}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(GrayImage, Former, sizeof GrayImage);
        // Empty bytes stand for a file that is not there. The cases share one path, so the file of
        // the case before has to be removed.
        if (c.bytes.empty())
            std::remove(path.c_str());
        else
            test::WriteBytes(path, c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoadGrayImage(path.c_str()), c.result);
        // Ends the capture; the text is dropped, as the wording is checked in the tests of the
        // readers.
        testing::internal::GetCapturedStdout();
        // The array is walked as one run of bytes, which works because a pixel is one byte and
        // sizeof is therefore the number of pixels.
        EXPECT_EQ(std::count(&GrayImage[0][0], &GrayImage[0][0] + sizeof GrayImage, Former),
                  static_cast<long>(sizeof GrayImage));
    }
}

#if QENTA_REAR_CAMERA

// k is the place of the byte within its pixel, 0 to 2, with green at 1. The step of 101 keeps the
// three bytes of a pixel apart, so taking the wrong channel shows.
std::uint8_t RgbPattern(int row, int col, int k) {
    return static_cast<std::uint8_t>(row * 5 + col * 3 + k * 101 + 7);
}

class RgbBitmapTest : public BitmapFilesTest {
protected:
    void SetUp() override {
        // The override replaces the one of the base class, so without this call BmpImage and the
        // sizes would not be reset.
        BitmapFilesTest::SetUp();
        std::memset(RgbImage, Former, sizeof RgbImage);
    }

    int ReadRgb(const Bytes& bytes, std::string* out) {
        const std::string path = dir.File("in.bmp");
        test::WriteBytes(path, bytes);
        testing::internal::CaptureStdout();
        const int result = ReadRgbBmp(path.c_str());
        *out = testing::internal::GetCapturedStdout();
        return result;
    }

    static bool RgbUntouched() {
        const std::uint8_t* p = &RgbImage[0][0];
        return std::count(p, p + sizeof RgbImage, Former) == static_cast<long>(sizeof RgbImage);
    }
};

TEST_F(RgbBitmapTest, RowsArePaddedToFourBytes) {
    struct Case {
        int width, height, rowBytes;
    } cases[] = {
        {799, 600, 2400}, // 2397 bytes of pixels and 3 pad bytes
        {798, 600, 2396}, // 2394 and 2
        {800, 600, 2400}, // no pad
        {1, 1, 4},        //
        {5, 3, 16},       // 15 and 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SetUp();
        std::string out;
        ASSERT_EQ(ReadRgb(test::MakeRgbBmp(c.width, c.height, RgbPattern, 0xEE), &out), 0);
        EXPECT_EQ(out, "");
        EXPECT_EQ(BmpWidth, c.width);
        EXPECT_EQ(BmpHeight, c.height);
        EXPECT_EQ(BmpRowBytes, c.rowBytes);
        int wrong = 0;
        for (int r = 0; r < ImageHeight; ++r)
            for (int b = 0; b < RgbRowBytes; ++b) {
                // A byte position splits into column and channel: b = 7 is column 2, channel 1.
                // For 799 pixels the pad begins at 3 * 799 = 2397.
                const std::uint8_t want = r >= c.height     ? Former
                                          : b < 3 * c.width ? RgbPattern(r, b / 3, b % 3)
                                          : b < c.rowBytes  ? 0xEE // the pad is copied too
                                                            : Former;
                wrong += RgbImage[r][b] != want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Every refusal here returns 1, including sizes over the limit, for which the gray reader returns
// 2. The tests run in the order bit count, height, width, and a size is stored before it is
// judged. Zero and negative sizes also get a text, unlike in the gray reader.
TEST_F(RgbBitmapTest, RefusedFiles) {
    // In order, the texts say that the file is not a 24-bit colour BMP image, that the height is
    // out of bounds and that the width is.
    const char* const notRgb = "不是24位彩色BMP图象!\n";
    const char* const tooHigh = "图象高度越界!\n";
    const char* const tooWide = "图象宽度越界!\n";
    const Bytes good = test::MakeRgbBmp(40, 30, RgbPattern);
    // Starts from a copy of the good file and writes each pair as a header offset and a 4-byte
    // value; the bit count is separate because its field has two bytes.
    auto with = [&](std::initializer_list<std::pair<int, std::int32_t>> fields, int bits = 24) {
        Bytes b = good;
        PutLe(b, 28, 2, static_cast<std::uint32_t>(bits));
        for (auto [offset, value] : fields) PutLe(b, offset, 4, static_cast<std::uint32_t>(value));
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* text;
        std::int32_t height, width; // left in BmpHeight and BmpWidth
    } cases[] = {
        {"8-bit", with({}, 8), notRgb, FormerHeight, FormerWidth},
        {"32-bit, also too high", with({{22, 5000}}, 32), notRgb, FormerHeight, FormerWidth},
        {"601 high", with({{22, 601}}), tooHigh, 601, FormerWidth},
        {"801 wide", with({{18, 801}}), tooWide, 30, 801},
        {"too high and too wide", with({{22, 601}, {18, 801}}), tooHigh, 601, FormerWidth},
        {"height 0", with({{22, 0}}), tooHigh, 0, FormerWidth},
        {"height -30 (top-down)", with({{22, -30}}), tooHigh, -30, FormerWidth},
        {"width 0", with({{18, 0}}), tooWide, 30, 0},
        {"width -1", with({{18, -1}}), tooWide, 30, -1},
        {"smallest width", with({{18, -2147483647 - 1}}), tooWide, 30, -2147483647 - 1},
        {"headers cut", Bytes(good.begin(), good.begin() + 53), "", FormerHeight, FormerWidth},
        {"empty file", Bytes{}, "", FormerHeight, FormerWidth},
        {"pixel offset far out", with({{10, -1}}), "", 30, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::string out;
        EXPECT_EQ(ReadRgb(c.bytes, &out), 1);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(BmpHeight, c.height);
        EXPECT_EQ(BmpWidth, c.width);
        EXPECT_TRUE(RgbUntouched());
    }

    SetUp();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadRgbBmp(dir.File("absent.bmp").c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The sink is handed nothing but the text, so the string to append to is reached through this
// pointer. It must be set before ShowComplaint is installed.
std::string* ShownComplaints = nullptr;
void ShowComplaint(const char* text) {
    *ShownComplaints += text;
    *ShownComplaints += '|';
}

TEST_F(RgbBitmapTest, ComplaintsGoWhereTheProgramSays) {
    std::string shown;
    ShownComplaints = &shown;
    // The sink is a global, so it is put back right after the two reads; otherwise later tests
    // would find no text on standard output.
    const BmpComplaintSink saved = RgbBmpComplaintSink;
    RgbBmpComplaintSink = ShowComplaint;
    std::string out;
    EXPECT_EQ(ReadRgb(MakeGrayBmp(8, 8, Pattern), &out), 1);
    EXPECT_EQ(ReadRgb(test::MakeRgbBmp(801, 1, RgbPattern), &out), 1);
    RgbBmpComplaintSink = saved;
    EXPECT_EQ(out, "");
    EXPECT_EQ(shown, "不是24位彩色BMP图象!|图象宽度越界!|");
}

TEST_F(RgbBitmapTest, AShortFileKeepsTheRowsItLacks) {
    Bytes bytes = test::MakeRgbBmp(4, 3, RgbPattern); // rows of 12 bytes, bottom row first
    bytes.resize(bytes.size() - 12 - 5);              // the top row is missing, the middle one cut
    std::string out;
    ASSERT_EQ(ReadRgb(bytes, &out), 0);
    EXPECT_EQ(RgbImage[2][0], RgbPattern(2, 0, 0));
    EXPECT_EQ(RgbImage[1][6], RgbPattern(1, 2, 0));
    // 36 - 17 = 19 pixel bytes are left: 12 for the bottom row and 7 for the middle one, so bytes
    // 0 to 6 of row 1 are read and byte 7 is not. The result is still 0, whereas the gray reader
    // refuses a file that is one byte short.
    EXPECT_EQ(RgbImage[1][7], Former);
    EXPECT_EQ(RgbImage[0][0], Former);
}

// The library-test button: colour file, green plane, gray file.
TEST_F(RgbBitmapTest, GreenPlaneWrittenAsAGrayFile) {
    std::string out;
    ASSERT_EQ(ReadRgb(test::MakeRgbBmp(799, 600, RgbPattern, 0xEE), &out), 0);
    CopyGreenChannel();
    int wrong = 0;
    // The copy goes past the width of 799: the green byte of column 799 is byte 2398 of its row,
    // beyond the 2397 bytes of pixels, and so 0xEE.
    for (int r = 0; r < ImageHeight; ++r)
        for (int col = 0; col < ImageWidth; ++col) // the last column's green byte is the row's pad
            wrong += BmpImage[r][col] != (col < 799 ? RgbPattern(r, col, 1) : 0xEE);
    EXPECT_EQ(wrong, 0);

    const std::string gray = dir.File("gray.bmp");
    EXPECT_EQ(WriteGrayBmp(gray.c_str()), 0);
    std::memset(BmpImage, 0, sizeof BmpImage);
    testing::internal::CaptureStdout();
    ASSERT_EQ(ReadGrayBmp(gray.c_str()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(BmpWidth, 799);
    // The gray row is (799 + 3) / 4 * 4 = 800 bytes, no longer the 2400 of the colour file.
    EXPECT_EQ(BmpRowBytes, 800);
    wrong = 0;
    for (int r = 0; r < ImageHeight; ++r)
        for (int col = 0; col < 799; ++col) wrong += BmpImage[r][col] != RgbPattern(r, col, 1);
    EXPECT_EQ(wrong, 0);
}

// The button goes on after a refusal with the sizes the refused header left behind: the
// copy and the gray file stay inside RgbImage and BmpImage.
TEST_F(RgbBitmapTest, RefusedSizesStayInsideTheBuffers) {
    struct Case {
        std::int32_t width, height;
        int writtenWidth, writtenHeight;
    } cases[] = {
        {40, 900, 40, ImageHeight}, // the width was never looked at: the former 40 stays
        {40, -7, 40, 0},
        {5000, 30, ImageWidth, 30},
        {0, 30, 0, 30},
    };
    const std::string ok = dir.File("ok.bmp");
    test::WriteBytes(ok, test::MakeRgbBmp(40, 30, RgbPattern));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        SetUp();
        testing::internal::CaptureStdout();
        // Gives RgbImage real pixels and the globals the size 40 x 30 before the refusal, as the
        // refused read must leave the pixels in place.
        ASSERT_EQ(ReadRgbBmp(ok.c_str()), 0);
        Bytes bytes = test::MakeRgbBmp(40, 30, RgbPattern);
        PutLe(bytes, 18, 4, static_cast<std::uint32_t>(c.width));
        PutLe(bytes, 22, 4, static_cast<std::uint32_t>(c.height));
        const std::string refused = dir.File("refused.bmp");
        test::WriteBytes(refused, bytes);
        EXPECT_EQ(ReadRgbBmp(refused.c_str()), 1);
        testing::internal::GetCapturedStdout();

        CopyGreenChannel();
        // The last pixel of the good file arrives even when the refused height is -7 or the width
        // 0, so the copy does not go by BmpWidth and BmpHeight.
        EXPECT_EQ(BmpImage[29][39], RgbPattern(29, 39, 1)); // what RgbImage held
        EXPECT_EQ(BmpImage[ImageHeight - 1][ImageWidth - 1], Former);
        const std::string gray = dir.File("gray.bmp");
        EXPECT_EQ(WriteGrayBmp(gray.c_str()), 0);
        const Bytes written = test::ReadBytes(gray);
        EXPECT_EQ(GetLe(written, 18, 4), static_cast<std::uint32_t>(c.writtenWidth));
        EXPECT_EQ(GetLe(written, 22, 4), static_cast<std::uint32_t>(c.writtenHeight));
        // A refused 5000 x 30 is written as 800 x 30, which makes 1078 + 24000 = 25078 bytes; with
        // a height of -7 only the 1078 bytes before the pixels remain.
        EXPECT_EQ(written.size(), 1078u + static_cast<std::size_t>((c.writtenWidth + 3) / 4 * 4) * c.writtenHeight);
    }
}

#endif

} // namespace
} // namespace qenta::QENTA_GEOMETRY
