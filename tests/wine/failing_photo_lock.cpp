// Linked into the test build of the controller (gaskor_lock_failure.exe) in place of
// programs/gaskor/PhotoLock.cpp: the pixels of a photograph of exactly
// LockFailureWidth x LockFailureHeight cannot be locked, as when GDI+ runs out of
// memory or cannot convert the decoded format; every other photograph locks as usual.
#include "programs/gaskor/PhotoLock.h"
#include "tests/wine/GaskorScenario.h"

Gdiplus::Status LockPhotoPixels(Gdiplus::Bitmap& photo, int width, int height, Gdiplus::BitmapData& locked) {
    if (width == harness::LockFailureWidth && height == harness::LockFailureHeight) return Gdiplus::OutOfMemory;
    Gdiplus::Rect whole(0, 0, width, height);
    return photo.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &locked);
}
