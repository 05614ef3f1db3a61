// The one place where the controller asks GDI+ for a photograph's pixels. Its own
// file, so that a test build of the controller can link a lock that fails in its
// place: a real failure cannot be provoked from a file that decodes.
#pragma once

// clang-format off
#include <windows.h>
#include <gdiplus.h>
// clang-format on

// Locks the whole photograph, width x height, for reading as 24-bit pixels (blue,
// green, red); the caller unlocks it when the status is Ok.
Gdiplus::Status LockPhotoPixels(Gdiplus::Bitmap& photo, int width, int height, Gdiplus::BitmapData& locked);
