// Device contexts and GDI objects that give themselves back: PaintContext
// (BeginPaint/EndPaint, only inside WM_PAINT), ClientContext (GetDC/ReleaseDC,
// anywhere), MemoryCanvas (an off-screen picture to draw on and copy from), Font
// (a point-size font, deleted with the object) and SelectScope (selects an object
// into a DC and restores the previous one).
#pragma once

#include <windows.h>

namespace fw {

class PaintContext {
public:
    explicit PaintContext(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~PaintContext() { EndPaint(window_, &paint_); }
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;
    HDC Dc() const { return dc_; }
    const PAINTSTRUCT& Paint() const { return paint_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

class ClientContext {
public:
    explicit ClientContext(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~ClientContext() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    ClientContext(const ClientContext&) = delete;
    ClientContext& operator=(const ClientContext&) = delete;
    HDC Dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A bitmap of `width` x `height` compatible with `like`, selected into its own
// memory DC. Its contents start undefined.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, HDC like)
        : dc_(CreateCompatibleDC(like)), bitmap_(CreateCompatibleBitmap(like, width, height)),
          previous_(dc_ && bitmap_ ? SelectObject(dc_, bitmap_) : nullptr) {}
    ~MemoryCanvas() {
        if (previous_) SelectObject(dc_, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    // Null when the bitmap could not be made.
    HDC Dc() const { return previous_ ? dc_ : nullptr; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

class Font {
public:
    // A font of `tenthsOfPoint` / 10 points for the resolution of `dc` (the screen
    // when null), any character set.
    Font(int tenthsOfPoint, const wchar_t* face, HDC dc = nullptr);
    ~Font() {
        if (font_) DeleteObject(font_);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    HFONT Handle() const { return font_; }

private:
    HFONT font_;
};

class SelectScope {
public:
    SelectScope(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectScope() {
        if (previous_) SelectObject(dc_, previous_);
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Leaves the shown child windows of `parent` out of the clip of `dc`, a DC of
// `parent`'s client area. A dialog does not clip its controls: what it draws would
// cover them until they paint themselves again.
void ExcludeChildWindows(HDC dc, HWND parent);

// The usual painting of a minimised dialog: background for an icon, then `icon`
// centred in the client area. Call from WM_PAINT when IsIconic.
void PaintMinimizedIcon(HWND window, HICON icon);

} // namespace fw
