#include "engine/locate/BitmapFiles.h"

#include "engine/image/ImageBuffers.h"

#include <cstdio>
#include <cstring>

namespace qenta::QENTA_GEOMETRY {

std::int32_t BmpWidth;
std::int32_t BmpHeight;
std::int32_t BmpRowBytes;
std::uint8_t DebugDumpEnabled;

namespace {

constexpr int FileHeaderBytes = 14;
constexpr int InfoHeaderBytes = 40;
constexpr int HeaderBytes = FileHeaderBytes + InfoHeaderBytes;
constexpr int GrayPaletteBytes = 256 * 4;
constexpr int EdgePaletteBytes = 2 * 4;
constexpr int GrayPixelOffset = HeaderBytes + GrayPaletteBytes; // 1078
constexpr int EdgePixelOffset = HeaderBytes + EdgePaletteBytes; // 62

// A gray row padded to four bytes never exceeds a buffer row.
static_assert(ImageWidth % 4 == 0);
constexpr int EdgeRowBytesMax = ((ImageWidth + 7) / 8 + 3) / 4 * 4;

// Scratch records reused by every call.
std::uint8_t HeaderScratch[HeaderBytes];
std::uint8_t GrayPalette[GrayPaletteBytes];
std::uint8_t RowScratch[ImageWidth];

// Closes its file on every path out of a routine.
class FileHolder {
public:
    FileHolder(const char* path, const char* mode) : file_(std::fopen(path, mode)) {}
    ~FileHolder() {
        if (file_) std::fclose(file_);
    }
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    std::FILE* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }

private:
    std::FILE* file_;
};

std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t GetI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(GetU32(p));
}

void PutU16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
    PutU16(p, v);
    PutU16(p + 2, v >> 16);
}

// Both file kinds share the header layout; only size, offset and bit count differ.
void FillHeaders(int width, int height, int rowBytes, int pixelOffset, int bitsPerPixel) {
    std::memset(HeaderScratch, 0, sizeof HeaderScratch);
    HeaderScratch[0] = 'B';
    HeaderScratch[1] = 'M';
    PutU32(HeaderScratch + 2, static_cast<std::uint32_t>(rowBytes * height + pixelOffset));
    PutU32(HeaderScratch + 10, static_cast<std::uint32_t>(pixelOffset));
    PutU32(HeaderScratch + 14, InfoHeaderBytes);
    PutU32(HeaderScratch + 18, static_cast<std::uint32_t>(width));
    PutU32(HeaderScratch + 22, static_cast<std::uint32_t>(height));
    PutU16(HeaderScratch + 26, 1);
    PutU16(HeaderScratch + 28, static_cast<std::uint32_t>(bitsPerPixel));
}

// BmpWidth and BmpHeight may still hold a refused header's size, or anything a caller
// set: the writers write at most the buffer, and say so in the header they write.
int Clamp(int value, int high) {
    return value < 0 ? 0 : value > high ? high : value;
}

long FileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return length;
}

} // namespace

// Returns BmpRead, BmpUnreadable (cannot open, not 8 bits a pixel, an empty or a
// truncated file) or BmpTooLarge. A size refusal leaves the refused header's height (and,
// when the height fits, its width) in BmpHeight and BmpWidth; every other refusal leaves
// the globals and BmpImage as they were, so the previous photograph is never read again
// as if it were this one. Rows below the file's height and columns right of its padded row
// keep what they held. The refusal texts go to standard output, one a line.
int ReadGrayBmp(const char* path) {
    FileHolder file(path, "rb");
    if (!file) return BmpUnreadable;
    const long length = FileLength(file.get());
    if (length < HeaderBytes) return BmpUnreadable;
    if (std::fread(HeaderScratch, 1, HeaderBytes, file.get()) != HeaderBytes) return BmpUnreadable;

    if (GetU16(HeaderScratch + 28) != 8) {
        std::printf("Not GrayImage!\n");
        return BmpUnreadable;
    }
    const std::int32_t height = GetI32(HeaderScratch + 22);
    if (height > ImageHeight) {
        BmpHeight = height;
        std::printf("ImgHeight Over!\n");
        return BmpTooLarge;
    }
    const std::int32_t width = GetI32(HeaderScratch + 18);
    if (width > ImageWidth) {
        BmpHeight = height;
        BmpWidth = width;
        std::printf("ImgWidth Over!\n");
        return BmpTooLarge;
    }
    if (height <= 0 || width <= 0) return BmpUnreadable;

    // The palette, whatever its length, lies before the pixel offset and is not used.
    const int rowBytes = (width + 3) / 4 * 4;
    const long long pixelOffset = GetU32(HeaderScratch + 10);
    if (pixelOffset + static_cast<long long>(rowBytes) * height > length) return BmpUnreadable;

    BmpHeight = height;
    BmpWidth = width;
    BmpRowBytes = rowBytes;
    if (std::fseek(file.get(), static_cast<long>(pixelOffset), SEEK_SET) != 0) return BmpUnreadable;
    for (int i = 0; i < height; ++i) {
        if (std::fread(BmpImage[height - 1 - i], 1, rowBytes, file.get()) != static_cast<std::size_t>(rowBytes))
            return BmpUnreadable;
    }
    return BmpRead;
}

int LoadGrayImage(const char* path) {
    std::memset(BmpImage, 0, sizeof BmpImage);
    const int result = ReadGrayBmp(path);
    if (result == BmpRead) std::memcpy(GrayImage, BmpImage, sizeof GrayImage);
    return result;
}

#if QENTA_REAR_CAMERA

namespace {

void PrintComplaint(const char* text) {
    std::printf("%s\n", text);
}

// A header that gives no rows or no columns is as much out of bounds as one too large:
// its rows would run backwards from the buffer's last row.
bool Fits(std::int32_t size, int limit) {
    return size > 0 && size <= limit;
}

} // namespace

BmpComplaintSink RgbBmpComplaintSink = PrintComplaint;

// Refuses (RgbBmpRefused) a file that cannot be opened or whose headers are cut
// short, both without a word, and one that is not 24-bit or does not fit RgbImage, with
// a complaint. A size refusal leaves the refused header's height (and, when the height
// fits, its width) in BmpHeight and BmpWidth; the writers clamp what they take from them.
int ReadRgbBmp(const char* path) {
    FileHolder file(path, "rb");
    if (!file) return RgbBmpRefused;
    if (std::fread(HeaderScratch, 1, HeaderBytes, file.get()) != HeaderBytes) return RgbBmpRefused;

    if (GetU16(HeaderScratch + 28) != 24) {
        RgbBmpComplaintSink("不是24位彩色BMP图象!");
        return RgbBmpRefused;
    }
    BmpHeight = GetI32(HeaderScratch + 22);
    if (!Fits(BmpHeight, ImageHeight)) {
        RgbBmpComplaintSink("图象高度越界!");
        return RgbBmpRefused;
    }
    BmpWidth = GetI32(HeaderScratch + 18);
    if (!Fits(BmpWidth, ImageWidth)) {
        RgbBmpComplaintSink("图象宽度越界!");
        return RgbBmpRefused;
    }
    // Three bytes a pixel, padded to four bytes: at most RgbRowBytes.
    BmpRowBytes = (3 * BmpWidth + 3) / 4 * 4;
    static_assert(RgbRowBytes % 4 == 0);

    const std::uint32_t pixelOffset = GetU32(HeaderScratch + 10);
    if (pixelOffset > 0x7FFFFFFF || std::fseek(file.get(), static_cast<long>(pixelOffset), SEEK_SET) != 0)
        return RgbBmpRefused;
    // A short file is not refused: the rows it lacks keep what they held.
    for (int i = 0; i < BmpHeight; ++i)
        if (std::fread(RgbImage[BmpHeight - 1 - i], 1, BmpRowBytes, file.get()) !=
            static_cast<std::size_t>(BmpRowBytes))
            break;
    return RgbBmpRead;
}

void CopyGreenChannel() {
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x) BmpImage[y][x] = RgbImage[y][3 * x + 1];
}

#endif

// Writes BmpImage, BmpWidth x BmpHeight clamped to the buffer, as an 8-bit gray bitmap.
// A file that cannot be created is skipped: the writers only serve debug dumps and tests.
int WriteGrayBmp(const char* path) {
    const int width = Clamp(BmpWidth, ImageWidth);
    const int height = Clamp(BmpHeight, ImageHeight);
    const int rowBytes = (width + 3) / 4 * 4;
    FillHeaders(width, height, rowBytes, GrayPixelOffset, 8);
    for (int i = 0; i < 256; ++i) {
        std::uint8_t* entry = GrayPalette + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<std::uint8_t>(i);
        entry[3] = 0;
    }

    FileHolder file(path, "wb");
    if (!file) return 0;
    std::fwrite(HeaderScratch, 1, HeaderBytes, file.get());
    std::fwrite(GrayPalette, 1, GrayPaletteBytes, file.get());
    for (int i = 0; i < height; ++i) {
        std::memcpy(RowScratch, BmpImage[height - 1 - i], width);
        std::memset(RowScratch + width, 0, rowBytes - width);
        std::fwrite(RowScratch, 1, rowBytes, file.get());
    }
    return 0;
}

// Writes BWBuf, BmpWidth x BmpHeight clamped to the buffer, as a 1-bit bitmap: every
// non-zero pixel (an edge, or a tracing mark) black, background white.
int WriteEdgeBmp(const char* path) {
    const int width = Clamp(BmpWidth, ImageWidth);
    const int height = Clamp(BmpHeight, ImageHeight);
    const int rowBytes = ((width + 7) / 8 + 3) / 4 * 4;
    BmpRowBytes = rowBytes;
    FillHeaders(width, height, rowBytes, EdgePixelOffset, 1);
    const std::uint8_t palette[EdgePaletteBytes] = {0, 0, 0, 0, 255, 255, 255, 0};

    FileHolder file(path, "wb");
    if (!file) return 0;
    std::fwrite(HeaderScratch, 1, HeaderBytes, file.get());
    std::fwrite(palette, 1, EdgePaletteBytes, file.get());
    std::uint8_t row[EdgeRowBytesMax];
    for (int i = 0; i < height; ++i) {
        std::memset(row, 0, rowBytes);
        const std::uint8_t* edges = BWBuf[height - 1 - i];
        for (int c = 0; c < width; ++c)
            if (edges[c] == 0) row[c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
        std::fwrite(row, 1, rowBytes, file.get());
    }
    return 0;
}

} // namespace qenta::QENTA_GEOMETRY
