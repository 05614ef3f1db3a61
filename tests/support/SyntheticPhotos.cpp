#include "tests/support/SyntheticPhotos.h"

#include "engine/locate/ContainerCode.h"
#include "tests/support/TestRandom.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace qenta::testing {

namespace {

// Each draw from a Random is a statement of its own: the compiler chooses the order in
// which a call's arguments or an operator's operands are evaluated, and a photograph
// must be the same whichever compiler draws it. A text's top is drawn before its left
// edge, the order in which the recorded photographs were drawn.

const char* const OwnerCodes[] = {"MSKU", "TGHU", "CAIU", "TCLU", "GESU", "FCIU", "TEMU", "CRXU",
                                  "BMOU", "OOLU", "TRLU", "GLDU", "CMAU", "APHU", "EITU", "TTNU"};
// Common listed size types, by their place in SizeTypeCodes.
const int SizeTypeChoices[] = {2, 8, 13, 4, 14, 7, 12, 9, 3, 0};

// Ink coverage over the photograph, 0..1, painted glyph by glyph.
class InkCanvas {
public:
    InkCanvas(int width, int height) : width_(width), height_(height), alpha_(width * height, 0.0f) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Paint(int x, int y, float a) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        float& p = alpha_[y * width_ + x];
        p = std::max(p, a);
    }
    void Rect(int left, int top, int right, int bottom, int stroke) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (y < top + stroke || y > bottom - stroke || x < left + stroke || x > right - stroke)
                    Paint(x, y, 1.0f);
    }
    float At(int x, int y) const { return alpha_[y * width_ + x]; }
    const std::vector<float>& Coverage() const { return alpha_; }

private:
    int width_;
    int height_;
    std::vector<float> alpha_;
};

class Face {
public:
    Face(const char* path, int capHeight) {
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, path, 0, &face_) != 0) return;
        // Scale so that a capital's bitmap is capHeight rows high.
        FT_Set_Pixel_Sizes(face_, 0, capHeight);
        if (FT_Load_Char(face_, 'H', FT_LOAD_RENDER) != 0) return;
        const int rows = static_cast<int>(face_->glyph->bitmap.rows);
        if (rows <= 0) return;
        FT_Set_Pixel_Sizes(face_, 0, capHeight * capHeight / rows);
        ok_ = true;
    }
    ~Face() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    bool Ok() const { return ok_; }

    // Ink box of a character drawn with its top-left ink pixel at (x, top).
    struct Extent {
        int width, height;
    };
    Extent Measure(char c) {
        if (FT_Load_Char(face_, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) return {0, 0};
        return {static_cast<int>(face_->glyph->bitmap.width), static_cast<int>(face_->glyph->bitmap.rows)};
    }
    // Draws the character so that its ink box starts at (x, top); digits and capitals
    // share the cap height, so every character of a line sits on one baseline.
    Extent Draw(InkCanvas& canvas, char c, int x, int top) {
        if (FT_Load_Char(face_, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) return {0, 0};
        const FT_Bitmap& b = face_->glyph->bitmap;
        for (unsigned r = 0; r < b.rows; ++r)
            for (unsigned col = 0; col < b.width; ++col)
                canvas.Paint(x + static_cast<int>(col), top + static_cast<int>(r),
                             b.buffer[r * b.pitch + col] / 255.0f);
        return {static_cast<int>(b.width), static_cast<int>(b.rows)};
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

struct Layout {
    Face& face;
    InkCanvas& canvas;
    int cap;
    int spacing;

    // Draws a run of characters left to right; returns the column after the last.
    int Run(const std::string& text, int x, int top) {
        for (char c : text) {
            const Face::Extent e = face.Draw(canvas, c, x, top);
            x += e.width + spacing;
        }
        return x;
    }
    // A framed check digit whose ink box starts at (x, top).
    int Framed(char c, int x, int top) {
        const int pad = std::max(3, cap / 6);
        const int stroke = std::max(2, cap / 14);
        const Face::Extent e = face.Draw(canvas, c, x, top);
        canvas.Rect(x - pad - stroke, top - pad - stroke, x + e.width + pad + stroke - 1, top + cap + pad + stroke - 1,
                    stroke);
        return x + e.width + pad + stroke;
    }
    // Characters stacked top to bottom, centred on column cx; the last may be framed.
    void Stack(const std::string& text, int cx, int top, bool frameLast) {
        const int step = cap + cap / 3;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Face::Extent e = face.Measure(text[i]);
            const int x = cx - e.width / 2;
            const int y = top + static_cast<int>(i) * step;
            if (frameLast && i + 1 == text.size())
                Framed(text[i], x, y + cap / 6);
            else
                face.Draw(canvas, text[i], x, y);
        }
    }
};

void PaintWall(const PhotoPlan& plan, Random& random, const InkCanvas& ink, std::vector<std::uint8_t>& pixels) {
    const int wall = plan.lightInk ? random.Range(55, 85) : random.Range(150, 190);
    const int inkLevel = plan.lightInk ? random.Range(205, 235) : random.Range(25, 55);
    const double period = random.Range(36, 60);
    const double phase = random.Range(0, 100) / 10.0;
    const double amplitude = random.Range(8, 16);
    const int width = ink.Width();
    const int height = ink.Height();
    std::vector<double> gray(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Corrugation: a trapezoid wave across the wall, and light falling off downwards.
            const double s = std::sin(2 * M_PI * x / period + phase);
            const double corrugation = amplitude * std::clamp(1.6 * s, -1.0, 1.0);
            const double shade = 10.0 * (y - height / 2) / height;
            const double base = wall + corrugation - shade;
            const double a = ink.At(x, y);
            gray[y * width + x] = base * (1 - a) + inkLevel * a;
        }
    }
    // Mild blur: a 3 x 3 box, then noise.
    pixels.assign(width * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy < 0 || xx < 0 || yy >= height || xx >= width) continue;
                    sum += gray[yy * width + xx];
                    ++n;
                }
            const double v = sum / n + 4.0 * random.Normal();
            pixels[y * width + x] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
        }
    }
}

// One pass of a box blur of the given radius along the rows, or along the columns,
// over the pixels inside the image.
std::vector<double> BoxBlurPass(const std::vector<double>& gray, int width, int height, int radius, bool columns) {
    std::vector<double> out(gray.size());
    const int length = columns ? height : width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int at = columns ? y : x;
            double sum = 0;
            int n = 0;
            for (int t = std::max(0, at - radius); t <= std::min(length - 1, at + radius); ++t, ++n)
                sum += gray[columns ? t * width + x : y * width + t];
            out[y * width + x] = sum / n;
        }
    return out;
}

// A ribbed wall in dim light with a diagonal shadow edge, blurred, then sensor noise.
void PaintClutteredWall(const PhotoPlan& plan, Random& random, const InkCanvas& ink,
                        std::vector<std::uint8_t>& pixels) {
    const Clutter& k = plan.clutter;
    const int wall = plan.lightInk ? random.Range(60, 90) : random.Range(150, 190);
    const int inkLevel = plan.lightInk ? random.Range(205, 235) : random.Range(25, 55);
    const double phase = random.Range(0, 100) / 10.0;
    const int width = ink.Width();
    const int height = ink.Height();
    // The shadow's edge runs through a point of the wall at 20 to 70 degrees from the
    // horizontal, rising or falling; the shadow lies on its lower side.
    const int degrees = random.Range(20, 70);
    const int sense = random.Next() % 2 ? 1 : -1;
    const double angle = degrees * M_PI / 180.0 * sense;
    const double cx = random.Range(width / 4, 3 * width / 4);
    const double cy = random.Range(height / 4, 3 * height / 4);
    const double nx = -std::sin(angle), ny = std::cos(angle);
    std::vector<double> gray(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Ribs: a steep trapezoid wave, so each rib has two sharp vertical edges.
            const double s = std::sin(2 * M_PI * x / k.ribPeriod + phase);
            const double base = wall + 0.5 * k.ribContrast * std::clamp(4.0 * s, -1.0, 1.0);
            const double a = ink.At(x, y);
            const double side = std::clamp(((x - cx) * nx + (y - cy) * ny) / 2.0, -1.0, 1.0);
            const double light = k.light / 100.0 * (1.0 - (1.0 - k.shadow / 100.0) * (side + 1) / 2);
            gray[y * width + x] = (base * (1 - a) + inkLevel * a) * light;
        }
    }
    const std::vector<double> blurred = BoxBlur(gray, width, height, k.blur);
    pixels.assign(width * height, 0);
    for (int i = 0; i < width * height; ++i) {
        const double v = blurred[i] + k.noise * random.Normal();
        pixels[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
    }
}

const char* const Markings[] = {"MAX GROSS 30480 KG", "TARE 3750 KG",  "NET 26730 KG",
                                "CU.CAP. 67.7 CU.M",  "MADE IN CHINA", "CSC SAFETY APPROVAL"};

// A few lines of small markings anywhere on the photograph.
void DrawMarkings(const PhotoPlan& plan, Random& random, InkCanvas& canvas) {
    const int cap = random.Range(11, 17);
    Face face(plan.font, cap);
    if (!face.Ok()) return;
    Layout small{face, canvas, cap, std::max(1, cap / 7)};
    const int lines = random.Range(2, 5);
    for (int i = 0; i < lines; ++i) {
        const char* text = Markings[random.Next() % (sizeof Markings / sizeof Markings[0])];
        const int top = random.Range(10, canvas.Height() - 3 * cap);
        const int left = random.Range(10, canvas.Width() / 2);
        small.Run(text, left, top);
    }
}

} // namespace

std::string MakeContainerCode(std::uint32_t seed) {
    Random random(seed ^ 0xC0DEu);
    std::string code = OwnerCodes[random.Next() % (sizeof OwnerCodes / sizeof OwnerCodes[0])];
    for (int i = 0; i < 6; ++i) code += static_cast<char>('0' + random.Range(0, 9));
    code += '0';
    code[10] = static_cast<char>(ComputeCheckDigit(code.c_str()));
    return code;
}

std::string PickSizeType(std::uint32_t seed) {
    Random random(seed ^ 0x5123u);
    return SizeTypeCodes[SizeTypeChoices[random.Next() % (sizeof SizeTypeChoices / sizeof SizeTypeChoices[0])]];
}

std::vector<double> BoxBlur(const std::vector<double>& gray, int width, int height, int radius) {
    return BoxBlurPass(BoxBlurPass(gray, width, height, radius, false), width, height, radius, true);
}

bool DrawTextCoverage(const char* font, int capHeight, int spacing, const std::vector<TextLine>& lines, int width,
                      int height, std::vector<float>& coverage) {
    Face face(font, capHeight);
    if (!face.Ok()) return false;
    InkCanvas ink(width, height);
    Layout layout{face, ink, capHeight, spacing};
    for (const TextLine& line : lines) layout.Run(line.text, line.x, line.top);
    coverage = ink.Coverage();
    return true;
}

bool RenderPhoto(const PhotoPlan& plan, SyntheticPhoto& photo) {
    Face face(plan.font, plan.capHeight);
    if (!face.Ok()) return false;
    Random random(plan.seed);
    const bool rear = plan.camera == Camera::Rear;
    photo.width = rear ? RearPhotoWidth : PhotoWidth;
    photo.height = rear ? RearPhotoHeight : PhotoHeight;
    InkCanvas ink(photo.width, photo.height);
    const int cap = plan.capHeight;
    Layout layout{face, ink, cap, std::max(2, cap / 7)};
    photo.code.clear();
    photo.sizeType.clear();
    if (plan.layout != CodeLayout::None) {
        photo.code = MakeContainerCode(plan.seed);
        photo.sizeType = PickSizeType(plan.seed);
    }
    const std::string owner = photo.code.substr(0, 4);
    const std::string serial = photo.code.size() == 11 ? photo.code.substr(4, 6) : "";
    const char check = photo.code.size() == 11 ? photo.code[10] : '0';
    switch (plan.layout) {
    case CodeLayout::None:
        // Some text that is no container code, on half the photographs.
        if (plan.seed % 2 == 0) {
            const int top = rear ? random.Range(RearWindowTop + 20, RearWindowTop + 80) : random.Range(200, 500);
            const int left = rear ? random.Range(RearWindowLeft + 10, RearWindowLeft + 60) : random.Range(40, 120);
            layout.Run("MAX GROSS 30480", left, top);
        }
        break;
    case CodeLayout::OneLine: {
        const int x0 = random.Range(40, 90);
        const int top = random.Range(120, 420);
        int x = layout.Run(owner, x0, top) + cap / 2;
        x = layout.Run(serial, x, top) + cap / 2;
        layout.Framed(check, x, top);
        layout.Run(photo.sizeType, x0, top + 2 * cap + cap / 4);
        break;
    }
    case CodeLayout::OwnerOverSerial: {
        const int x0 = random.Range(60, 200);
        const int top = random.Range(120, 380);
        layout.Run(owner, x0, top);
        const int serialTop = top + cap + cap / 2;
        const int x = layout.Run(serial, x0, serialTop) + cap / 2;
        layout.Framed(check, x, serialTop);
        layout.Run(photo.sizeType, x0, serialTop + 2 * cap + cap / 4);
        break;
    }
    case CodeLayout::RearFace: {
        // The size type must lie inside the window, where the gradient is taken, and
        // within two character heights of the code's bottom.
        const int x0 = random.Range(RearWindowLeft + 20, RearWindowLeft + 100);
        const int top = random.Range(RearWindowTop + 12, RearWindowBottom - 12 - 3 * cap);
        int x = layout.Run(owner, x0, top) + cap / 2;
        x = layout.Run(serial, x, top) + cap / 2;
        layout.Framed(check, x, top);
        layout.Run(photo.sizeType, x0, top + cap + cap / 2 + random.Range(0, cap / 6));
        // Markings elsewhere on the door, outside the window.
        const int markingTop = random.Range(400, 520);
        const int markingLeft = random.Range(40, 300);
        layout.Run("MAX GROSS 30480", markingLeft, markingTop);
        break;
    }
    case CodeLayout::Vertical: {
        const int cx = random.Range(120, 260);
        const int top = random.Range(40, 70);
        layout.Stack(photo.code, cx, top, true);
        layout.Stack(photo.sizeType, cx + 3 * cap, top + 3 * cap, false);
        break;
    }
    }
    if (plan.clutter.smallText) DrawMarkings(plan, random, ink);
    if (plan.clutter.ribPeriod > 0) {
        PaintClutteredWall(plan, random, ink, photo.pixels);
    } else {
        PaintWall(plan, random, ink, photo.pixels);
    }
    return true;
}

std::vector<PhotoPlan> StandardPhotoSet() {
    std::vector<PhotoPlan> set;
    const char* const fonts[] = {DejaVuSansBold, LiberationSansBold};
    const CodeLayout layouts[] = {CodeLayout::OneLine, CodeLayout::OwnerOverSerial, CodeLayout::Vertical};
    std::uint32_t seed = 1;
    for (CodeLayout layout : layouts)
        for (bool light : {false, true})
            for (const char* font : fonts)
                for (int i = 0; i < 2; ++i, ++seed) {
                    // Vertical columns must fit 11 stacked characters in 800 rows.
                    const int cap = layout == CodeLayout::Vertical ? 34 + (seed % 3) * 4 : 32 + (seed % 4) * 4;
                    set.push_back({seed, layout, light, font, cap});
                }
    for (int i = 0; i < 4; ++i, ++seed) set.push_back({seed, CodeLayout::None, i % 2 == 1, fonts[i % 2], 36});
    return set;
}

std::vector<PhotoPlan> StandardRearPhotoSet() {
    std::vector<PhotoPlan> set;
    const char* const fonts[] = {DejaVuSansBold, LiberationSansBold};
    std::uint32_t seed = 101;
    for (bool light : {false, true})
        for (const char* font : fonts)
            for (int i = 0; i < 5; ++i, ++seed) {
                // Digits of these heights are at most about 24 pixels wide in both faces.
                const int cap = 20 + 2 * i;
                set.push_back({seed, CodeLayout::RearFace, light, font, cap, Camera::Rear});
            }
    for (int i = 0; i < 4; ++i, ++seed)
        set.push_back({seed, CodeLayout::None, i % 2 == 1, fonts[i % 2], 26, Camera::Rear});
    return set;
}

std::vector<PhotoPlan> HardPhotoSet() {
    std::vector<PhotoPlan> set;
    const char* const fonts[] = {DejaVuSansBold, LiberationSansBold};
    const CodeLayout layouts[] = {CodeLayout::OneLine, CodeLayout::OwnerOverSerial, CodeLayout::Vertical,
                                  CodeLayout::None, CodeLayout::None};
    const int periods[] = {10, 14, 18, 24, 32, 44};
    const int contrasts[] = {40, 60, 80};
    // Mostly moderate noise; the heaviest makes the lowest thresholds' edge maps clutter.
    const int noises[] = {3, 4, 5, 3, 6, 4, 8};
    std::uint32_t seed = 1001;
    for (int i = 0; i < 70; ++i, ++seed) {
        const CodeLayout layout = layouts[i % 5];
        Clutter clutter;
        clutter.ribPeriod = periods[i % 6];
        clutter.ribContrast = contrasts[i % 3];
        clutter.light = 34 + (i * 7) % 12;
        clutter.shadow = 55 + (i * 11) % 30;
        clutter.blur = 1 + i % 3;
        clutter.noise = noises[i % 7];
        clutter.smallText = layout == CodeLayout::None ? (i / 5) % 2 == 1 : i % 4 == 0;
        const int cap = layout == CodeLayout::Vertical ? 34 + (i % 3) * 4 : 30 + (i % 4) * 4;
        set.push_back({seed, layout, (i / 2) % 2 == 1, fonts[(i / 4) % 2], cap, Camera::Side, clutter});
    }
    return set;
}

std::vector<PhotoPlan> HardRearPhotoSet() {
    std::vector<PhotoPlan> set;
    const char* const fonts[] = {DejaVuSansBold, LiberationSansBold};
    const int periods[] = {10, 14, 18, 24, 32, 44};
    // The rear sweep starts at threshold 72 and keeps 40 below the strong-edge level:
    // the light is just bright enough for the ribs and ink to lift that level past 112.
    const int contrasts[] = {60, 90, 130};
    const int noises[] = {4, 8, 12, 6, 10};
    std::uint32_t seed = 2001;
    for (int i = 0; i < 36; ++i, ++seed) {
        const CodeLayout layout = i % 3 == 2 ? CodeLayout::None : CodeLayout::RearFace;
        Clutter clutter;
        clutter.ribPeriod = periods[i % 6];
        clutter.ribContrast = contrasts[i % 3];
        clutter.light = 85 + (i * 7) % 16;
        clutter.shadow = 55 + (i * 11) % 30;
        clutter.blur = i % 4 == 3 ? 2 : 1;
        clutter.noise = noises[i % 5];
        clutter.smallText = layout == CodeLayout::None ? (i / 3) % 2 == 1 : i % 4 == 0;
        set.push_back({seed, layout, (i / 2) % 2 == 1, fonts[(i / 4) % 2], 20 + 2 * (i % 5), Camera::Rear, clutter});
    }
    return set;
}

} // namespace qenta::testing
