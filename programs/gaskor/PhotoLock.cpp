/*
 * Locks the photograph from its top left corner and returns GDI+'s status unchanged.
 */
#include "programs/gaskor/PhotoLock.h"

Gdiplus::Status LockPhotoPixels(Gdiplus::Bitmap& photo, int width, int height, Gdiplus::BitmapData& locked) {
    Gdiplus::Rect whole(0, 0, width, height);
    return photo.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat24bppRGB, &locked);
}
