// Whole images between disk and the engine's buffers: the hand-over bitmap reader and
// the debug dump writers.
//
// Gray files are uncompressed 8-bit bitmaps with an identity gray palette, bottom row
// first; edge files are 1-bit bitmaps of BWBuf, edges black on white.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

// Size of the last bitmap header read; the writers take the size they write from them.
extern std::int32_t BmpWidth;
extern std::int32_t BmpHeight;
// Row length in bytes of the last file read or of the last 1-bit file written.
extern std::int32_t BmpRowBytes;

// 1 while the engine writes its dump files; set by the recognizer program.
extern std::uint8_t DebugDumpEnabled;

// On the current drive; each dump overwrites the previous one.
inline constexpr char TDBufDumpPath[] = "\\work\\TDBuf.bmp";
inline constexpr char BWBufDumpPath[] = "\\work\\BWBuf.bmp";

// Results of ReadGrayBmp.
inline constexpr int BmpRead = 0;
inline constexpr int BmpUnreadable = 1;
inline constexpr int BmpTooLarge = 2;

int ReadGrayBmp(const char* path);
int WriteGrayBmp(const char* path);
int WriteEdgeBmp(const char* path);

// ReadGrayBmp, then GrayImage := BmpImage when the file was read. BmpImage is cleared
// first, so what the file does not cover is blank rather than an earlier photograph.
int LoadGrayImage(const char* path);

#if QENTA_REAR_CAMERA
// Results of ReadRgbBmp.
inline constexpr int RgbBmpRead = 0;
inline constexpr int RgbBmpRefused = 1;

// Where ReadRgbBmp's complaints go (UTF-8 text): standard output, one a line, unless the
// program shows them some other way.
using BmpComplaintSink = void (*)(const char* text);
extern BmpComplaintSink RgbBmpComplaintSink;

// Reads a 24-bit colour bitmap of at most ImageWidth x ImageHeight into RgbImage and
// sets BmpWidth, BmpHeight and BmpRowBytes.
int ReadRgbBmp(const char* path);
// BmpImage := the green byte of every RgbImage pixel, over the whole buffer.
void CopyGreenChannel();
#endif

} // namespace qenta::QENTA_GEOMETRY
