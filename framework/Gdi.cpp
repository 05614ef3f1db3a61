/*
 * Creates fonts from point sizes and handles two painting chores: keeping child windows out of the
 * clip region and drawing the icon of a minimised window.
 */
#include "framework/Gdi.h"

#include <cwchar>

namespace fw {

Font::Font(int tenthsOfPoint, const wchar_t* face, HDC dc) {
    HDC screen = dc ? nullptr : GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(dc ? dc : screen, LOGPIXELSY);
    if (screen) ReleaseDC(nullptr, screen);
    LOGFONTW font{};
    // 720 is 72 points per inch times ten: 120 at 96 pixels per inch gives 16. The minus sign asks
    // for character height rather than cell height.
    font.lfHeight = -MulDiv(tenthsOfPoint, pixelsPerInch, 720);
    font.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font_ = CreateFontIndirectW(&font);
}

void ExcludeChildWindows(HDC dc, HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue; // shown, whether or not the parent is
        RECT r;
        GetWindowRect(child, &r);
        // Converts both corners from screen to client coordinates of parent, the ones
        // ExcludeClipRect works in here.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
}

void PaintMinimizedIcon(HWND window, HICON icon) {
    PaintContext paint(window);
    SendMessageW(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.Dc()), 0);
    RECT client;
    GetClientRect(window, &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(paint.Dc(), x, y, icon);
}

} // namespace fw
