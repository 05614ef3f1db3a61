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
    // Draws the character on the baseline of capitals whose tops are at row top: stops
    // and commas low, quotes high, as print sets them.
    Extent DrawOnBaseline(InkCanvas& canvas, char c, int x, int top, int cap) {
        if (FT_Load_Char(face_, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) return {0, 0};
        return Draw(canvas, c, x, top + cap - face_->glyph->bitmap_top);
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

// A rectangle of the photograph, inclusive.
struct Rect {
    int left, top, right, bottom;

    bool Meets(const Rect& o, int margin) const {
        return left - margin <= o.right && o.left <= right + margin && top - margin <= o.bottom &&
               o.top <= bottom + margin;
    }
};

struct Layout {
    Face& face;
    InkCanvas& canvas;
    int cap;
    int spacing;
    std::vector<Rect>* drawn = nullptr; // receives the box of everything drawn, when given

    void Note(int left, int top, int right, int bottom) {
        if (drawn) drawn->push_back({left, top, right, bottom});
    }
    // Draws a run of characters left to right; returns the column after the last.
    int Run(const std::string& text, int x, int top) {
        const int x0 = x;
        for (char c : text) {
            const Face::Extent e = face.Draw(canvas, c, x, top);
            x += e.width + spacing;
        }
        Note(x0, top, x, top + cap);
        return x;
    }
    // A framed check digit whose ink box starts at (x, top).
    int Framed(char c, int x, int top) {
        const int pad = std::max(3, cap / 6);
        const int stroke = std::max(2, cap / 14);
        const Face::Extent e = face.Draw(canvas, c, x, top);
        canvas.Rect(x - pad - stroke, top - pad - stroke, x + e.width + pad + stroke - 1, top + cap + pad + stroke - 1,
                    stroke);
        Note(x - pad - stroke, top - pad - stroke, x + e.width + pad + stroke - 1, top + cap + pad + stroke - 1);
        return x + e.width + pad + stroke;
    }
    // Characters stacked top to bottom, centred on column cx; the last may be framed.
    void Stack(const std::string& text, int cx, int top, bool frameLast) {
        const int step = cap + cap / 3;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Face::Extent e = face.Measure(text[i]);
            const int x = cx - e.width / 2;
            const int y = top + static_cast<int>(i) * step;
            if (frameLast && i + 1 == text.size()) {
                Framed(text[i], x, y + cap / 6);
            } else {
                face.Draw(canvas, text[i], x, y);
                Note(x, y, x + e.width, y + cap);
            }
        }
    }
    // Words apart by the width of a space, as painted markings are; returns the column
    // after the last character.
    int Words(const std::string& text, int x, int top) {
        const int x0 = x;
        for (char c : text) {
            if (c == ' ') {
                x += cap * 2 / 5;
                continue;
            }
            x += face.DrawOnBaseline(canvas, c, x, top, cap).width + spacing;
        }
        Note(x0, top, x, top + cap);
        return x;
    }
    int WordsWidth(const std::string& text) {
        int width = 0;
        for (char c : text) width += c == ' ' ? cap * 2 / 5 : face.Measure(c).width + spacing;
        return width;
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

//--- Ordinary walls

// Names in large letters, as owners and lessors paint them along a wall.
const char* const CompanyNames[] = {"NORDLINE", "PACIFICA", "TRANSMAR", "SEACUBE",  "ORIENTA",
                                    "KARAVEL",  "BLUEWAVE", "ATLANTIS", "MERIDIAN", "POLARIS"};
const char* const PlateLines[] = {"CSC SAFETY APPROVAL", "GB-L 2231 2019", "MAX GROSS 30480 KG", "STACKING 192000 KG",
                                  "RACKING 15240 KG",    "DATE 03 2019",   "ID NO TGHU 4471"};

// Everything of an ordinary photograph before the camera's tilt, blur and noise: the
// wall with what is fixed to it, print of another colour on plates and labels, and the
// paint of the code and the wall's markings.
struct OrdinaryScene {
    int width, height;
    std::vector<double> wall;
    InkCanvas print;
    int printLevel;

    OrdinaryScene(int w, int h) : width(w), height(h), wall(static_cast<std::size_t>(w) * h), print(w, h) {}
    double& At(int x, int y) { return wall[static_cast<std::size_t>(y) * width + x]; }
    void Fill(const Rect& r, double level) {
        for (int y = std::max(r.top, 0); y <= std::min(r.bottom, height - 1); ++y)
            for (int x = std::max(r.left, 0); x <= std::min(r.right, width - 1); ++x) At(x, y) = level;
    }
};

// A place for a w x h marking inside the area that meets nothing taken; false when
// none of a few tries finds one.
bool FindPlace(Random& random, const std::vector<Rect>& taken, const Rect& area, int w, int h, int margin,
               Rect& place) {
    if (area.right - area.left + 1 < w || area.bottom - area.top + 1 < h) return false;
    for (int attempt = 0; attempt < 24; ++attempt) {
        const int top = random.Range(area.top, area.bottom - h + 1);
        const int left = random.Range(area.left, area.right - w + 1);
        place = {left, top, left + w - 1, top + h - 1};
        bool free = true;
        for (const Rect& t : taken) free = free && !place.Meets(t, margin);
        if (free) return true;
    }
    return false;
}

// The owner's name in letters 60 to 120 pixels high (40 to 80 rear), smaller where it
// does not fit.
void DrawCompanyName(const PhotoPlan& plan, Random& random, InkCanvas& ink, std::vector<Rect>& taken) {
    const bool rear = plan.camera == Camera::Rear;
    const char* name = CompanyNames[random.Next() % (sizeof CompanyNames / sizeof CompanyNames[0])];
    int cap = rear ? random.Range(40, 80) : random.Range(60, 120);
    for (int attempt = 0; attempt < 3; ++attempt, cap = cap * 4 / 5) {
        Face face(plan.font, cap);
        if (!face.Ok()) return;
        Layout layout{face, ink, cap, std::max(2, cap / 8)};
        const int w = layout.WordsWidth(name);
        Rect place;
        if (!FindPlace(random, taken, {8, 8, ink.Width() - 9, ink.Height() - 9}, w, cap, cap / 2, place)) continue;
        layout.drawn = &taken;
        layout.Words(name, place.left, place.top);
        return;
    }
}

// The door's weight table: label and figure in two columns, in kilograms and pounds.
void DrawWeightTable(const PhotoPlan& plan, Random& random, InkCanvas& ink, std::vector<Rect>& taken) {
    const bool rear = plan.camera == Camera::Rear;
    const int cap = rear ? random.Range(10, 15) : random.Range(12, 20);
    const bool pounds = random.Next() % 2 == 1;
    const int gross = 30480 + 1000 * random.Range(-6, 4);
    const int tare = random.Range(2200, 4200);
    const char* const volumes[] = {"33.2 CU.M", "67.7 CU.M", "76.4 CU.M"};
    const char* volume = volumes[random.Next() % 3];
    auto figure = [](int kg, const char* unit) {
        return std::to_string(kg / 1000) + "," + std::to_string(1000 + kg % 1000).substr(1) + unit;
    };
    std::vector<std::pair<std::string, std::string>> rows = {{"MAX GROSS", figure(gross, " KG")},
                                                             {"TARE", figure(tare, " KG")},
                                                             {"NET", figure(gross - tare, " KG")},
                                                             {"CU.CAP.", volume}};
    if (pounds) {
        rows.insert(rows.begin() + 1, {"", figure(gross * 2205 / 1000, " LB")});
        rows.insert(rows.begin() + 3, {"", figure(tare * 2205 / 1000, " LB")});
        rows.insert(rows.begin() + 5, {"", figure((gross - tare) * 2205 / 1000, " LB")});
    }
    Face face(plan.font, cap);
    if (!face.Ok()) return;
    Layout layout{face, ink, cap, std::max(1, cap / 7)};
    const int labelWidth = layout.WordsWidth("MAX GROSS") + cap;
    int figureWidth = 0;
    for (const auto& row : rows) figureWidth = std::max(figureWidth, layout.WordsWidth(row.second));
    const int pitch = cap + cap / 2 + 1;
    const int h = static_cast<int>(rows.size()) * pitch;
    const Rect area = rear ? Rect{16, RearWindowBottom + 10, ink.Width() / 2, ink.Height() - 10}
                           : Rect{8, 8, ink.Width() - 9, ink.Height() - 9};
    Rect place;
    if (!FindPlace(random, taken, area, labelWidth + figureWidth, h, cap, place) &&
        !FindPlace(random, taken, {8, 8, ink.Width() - 9, ink.Height() - 9}, labelWidth + figureWidth, h, cap, place))
        return;
    layout.drawn = &taken;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int top = place.top + static_cast<int>(i) * pitch;
        if (!rows[i].first.empty()) layout.Words(rows[i].first, place.left, top);
        layout.Words(rows[i].second, place.left + labelWidth, top);
    }
}

// Print of the plates and labels, a few of them; their own colours on the wall.
void DrawLabels(const PhotoPlan& plan, Random& random, OrdinaryScene& scene, std::vector<Rect>& taken) {
    const int count = random.Range(1, 2);
    const Rect whole{8, 8, scene.width - 9, scene.height - 9};
    for (int n = 0; n < count; ++n) {
        const int kind = random.Range(0, 2);
        const double ground = random.Range(170, 230);
        Rect place;
        if (kind == 0) {
            // A data plate: a frame around lines of small print.
            const int cap = random.Range(6, 8);
            const int rows = random.Range(3, 6);
            Face face(plan.font, cap);
            if (!face.Ok()) return;
            Layout small{face, scene.print, cap, 1};
            std::vector<std::string> lines;
            int w = 0;
            for (int i = 0; i < rows; ++i) {
                lines.push_back(PlateLines[random.Next() % (sizeof PlateLines / sizeof PlateLines[0])]);
                w = std::max(w, small.WordsWidth(lines.back()) + 14);
            }
            const int h = rows * (cap + 4) + 10;
            if (!FindPlace(random, taken, whole, w, h, 10, place)) continue;
            scene.Fill(place, ground);
            for (int i = 0; i < rows; ++i) small.Words(lines[i], place.left + 7, place.top + 6 + i * (cap + 4));
            scene.print.Rect(place.left + 2, place.top + 2, place.right - 2, place.bottom - 2, 1);
        } else if (kind == 1) {
            // A hazard diamond with its class number.
            const int side = random.Range(50, 80);
            if (!FindPlace(random, taken, whole, side, side, 10, place)) continue;
            const int cx = place.left + side / 2, cy = place.top + side / 2;
            for (int y = place.top; y <= place.bottom; ++y)
                for (int x = place.left; x <= place.right; ++x) {
                    const int d = std::abs(x - cx) + std::abs(y - cy);
                    if (d <= side / 2) scene.At(x, y) = ground;
                    if (d <= side / 2 && d > side / 2 - 3) scene.print.Paint(x, y, 1.0f);
                }
            const int cap = side / 3;
            Face face(plan.font, cap);
            if (!face.Ok()) return;
            Layout digit{face, scene.print, cap, 1};
            const char classes[] = {'2', '3', '8', '9'};
            const char c = classes[random.Next() % 4];
            digit.Run(std::string(1, c), cx - face.Measure(c).width / 2, cy - cap / 2);
        } else {
            // The height label of a high container: 9'6" in a box.
            const int cap = random.Range(18, 26);
            Face face(plan.font, cap);
            if (!face.Ok()) return;
            Layout label{face, scene.print, cap, std::max(2, cap / 7)};
            const int w = label.WordsWidth("9'6\"") + cap;
            const int h = 2 * cap;
            if (!FindPlace(random, taken, whole, w, h, 10, place)) continue;
            scene.Fill(place, ground);
            label.Words("9'6\"", place.left + cap / 2, place.top + cap / 2);
            scene.print.Rect(place.left, place.top, place.right, place.bottom, 3);
        }
        taken.push_back(place);
    }
}

// The hazard stripes of a high container's top rail: dark and light bars slanting at 45 degrees.
void DrawStripes(Random& random, OrdinaryScene& scene, std::vector<Rect>& taken) {
    const int h = random.Range(18, 34);
    const int period = random.Range(24, 40);
    const double dark = random.Range(20, 50), light = random.Range(180, 230);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < scene.width; ++x) scene.At(x, y) = (x + y) % period < period / 2 ? dark : light;
    taken.push_back({0, 0, scene.width - 1, h});
}

// A vertical bar of steel over the whole height, shaded as a rod, with a shadow.
void DrawBar(OrdinaryScene& scene, int left, int width, double level) {
    for (int y = 0; y < scene.height; ++y) {
        for (int x = left; x < left + width && x < scene.width; ++x)
            if (x >= 0) scene.At(x, y) = level + 30 * std::cos(M_PI * (x - left + 0.5) / width - M_PI / 3);
        for (int x = left + width; x < left + width + 3 && x < scene.width; ++x)
            if (x >= 0) scene.At(x, y) *= 0.6;
    }
}

// Full-height columns that meet nothing taken, at most count of them, each width wide.
std::vector<int> FreeColumns(Random& random, const std::vector<Rect>& taken, int imageWidth, int width, int count) {
    std::vector<int> lefts;
    for (int attempt = 0; attempt < 40 && static_cast<int>(lefts.size()) < count; ++attempt) {
        const int left = random.Range(4, imageWidth - width - 8);
        const Rect column{left, 0, left + width + 4, 1 << 20};
        bool free = true;
        for (const Rect& t : taken) free = free && !column.Meets(t, 12);
        for (int other : lefts) free = free && std::abs(other - left) > 3 * width;
        if (free) lefts.push_back(left);
    }
    return lefts;
}

// The rear's locking bars with their cam keepers, guides and handles, and the seam
// between the doors; the side's corner post.
void DrawDoorBars(const PhotoPlan& plan, Random& random, OrdinaryScene& scene, double wall, std::vector<Rect>& taken) {
    const double steel = wall < 128 ? wall + random.Range(50, 90) : wall - random.Range(40, 80);
    if (plan.camera == Camera::Side) {
        const int width = random.Range(24, 48);
        const bool left = random.Next() % 2 == 0;
        const Rect post = left ? Rect{0, 0, width + 4, scene.height - 1}
                               : Rect{scene.width - width - 5, 0, scene.width - 1, scene.height - 1};
        for (const Rect& t : taken)
            if (post.Meets(t, 12)) return;
        scene.Fill(post, steel);
        scene.Fill(left ? Rect{width, 0, width + 4, scene.height - 1}
                        : Rect{scene.width - width - 5, 0, scene.width - width - 1, scene.height - 1},
                   steel * 0.5);
        taken.push_back(post);
        return;
    }
    const int width = random.Range(10, 16);
    const int count = random.Range(2, 4);
    for (int left : FreeColumns(random, taken, scene.width, width, count)) {
        DrawBar(scene, left, width, steel);
        // Cam keepers at the top and bottom, guides between, and one handle below the window.
        scene.Fill({left - 6, 24, left + width + 6, 42}, steel - 25);
        scene.Fill({left - 6, scene.height - 44, left + width + 6, scene.height - 26}, steel - 25);
        for (int y = random.Range(90, 140); y < scene.height - 60; y += random.Range(130, 180))
            scene.Fill({left - 4, y, left + width + 4, y + 8}, steel + 15);
        const int handleTop = random.Range(RearWindowBottom + 30, RearWindowBottom + 110);
        const int handleLength = random.Range(50, 90);
        const bool toLeft = random.Next() % 2 == 0;
        const Rect handle = toLeft ? Rect{left - handleLength, handleTop, left, handleTop + 11}
                                   : Rect{left + width, handleTop, left + width + handleLength, handleTop + 11};
        bool free = true;
        for (const Rect& t : taken) free = free && !handle.Meets(t, 6);
        if (free) scene.Fill(handle, steel + 10);
        taken.push_back({left - 6, 0, left + width + 6, scene.height - 1});
    }
    // The seam between the doors: a dark gap, where it meets nothing.
    for (int left : FreeColumns(random, taken, scene.width, 5, 1)) {
        scene.Fill({left, 0, left + 4, scene.height - 1}, wall * 0.35);
        taken.push_back({left, 0, left + 4, scene.height - 1});
    }
}

// The wall: corrugation, light falling across it, and in wear dirt and rust streaks.
void PaintOrdinaryWall(const PhotoPlan& plan, Random& random, double wall, OrdinaryScene& scene) {
    const Ordinary& o = plan.ordinary;
    const double period = random.Range(36, 64);
    const double phase = random.Range(0, 100) / 10.0;
    const double amplitude = random.Range(3, 10) + 3 * o.wear;
    const double across = random.Range(-12, 12);
    for (int y = 0; y < scene.height; ++y)
        for (int x = 0; x < scene.width; ++x) {
            const double s = std::sin(2 * M_PI * x / period + phase);
            scene.At(x, y) = wall + amplitude * std::clamp(1.6 * s, -1.0, 1.0) +
                             across * (x - scene.width / 2) / scene.width - 8.0 * (y - scene.height / 2) / scene.height;
        }
    // Dirt draws the wall towards a middle gray; rust runs down from a point.
    const double toward = wall < 110 ? 1.0 : -1.0;
    for (int n = 0; n < 3 * o.wear; ++n) {
        const int cx = random.Range(0, scene.width - 1);
        const int cy = random.Range(0, scene.height - 1);
        const double radius = random.Range(20, 90);
        const double strength = random.Range(6, 14) * o.wear * toward;
        for (int y = std::max(0, cy - 3 * static_cast<int>(radius));
             y < std::min(scene.height, cy + 3 * static_cast<int>(radius)); ++y)
            for (int x = std::max(0, cx - 3 * static_cast<int>(radius));
                 x < std::min(scene.width, cx + 3 * static_cast<int>(radius)); ++x) {
                const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (radius * radius);
                scene.At(x, y) += strength * std::exp(-d2);
            }
    }
    for (int n = 0; n < 2 * o.wear; ++n) {
        const int x0 = random.Range(0, scene.width - 6);
        const int y0 = random.Range(0, scene.height - 40);
        const int length = random.Range(40, 220);
        const int w = random.Range(2, 5);
        const double strength = random.Range(8, 20);
        for (int y = y0; y < std::min(scene.height, y0 + length); ++y)
            for (int x = x0; x < x0 + w; ++x) scene.At(x, y) -= strength * (1.0 - static_cast<double>(y - y0) / length);
    }
}

// An ordinary photograph: the code already in ink, then the wall's markings where they
// meet nothing drawn, then the camera: tilt, blur and noise.
void PaintOrdinaryPhoto(const PhotoPlan& plan, Random& random, InkCanvas& ink, std::vector<Rect>& taken,
                        std::vector<std::uint8_t>& pixels) {
    const Ordinary& o = plan.ordinary;
    const int width = ink.Width(), height = ink.Height();
    const int paint = std::clamp(o.paint, 40, 220);
    const int wall = plan.lightInk ? random.Range(15, 240 - paint) : random.Range(paint + 15, 240);
    const int inkLevel = plan.lightInk ? wall + paint : wall - paint;
    OrdinaryScene scene(width, height);
    scene.printLevel = random.Range(15, 45);
    PaintOrdinaryWall(plan, random, wall, scene);
    if (o.markings & Stripes) DrawStripes(random, scene, taken);
    if (o.markings & DoorBars) DrawDoorBars(plan, random, scene, wall, taken);
    if (o.markings & CompanyName) DrawCompanyName(plan, random, ink, taken);
    if (o.markings & WeightTable) DrawWeightTable(plan, random, ink, taken);
    if (o.markings & Labels) DrawLabels(plan, random, scene, taken);

    // The camera turned by the tilt about the centre, read between pixels.
    const double angle = o.tilt / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    auto composed = [&](int x, int y) {
        const double p = scene.print.At(x, y), a = ink.At(x, y);
        const double v = scene.At(x, y) * (1 - p) + scene.printLevel * p;
        return v * (1 - a) + inkLevel * a;
    };
    std::vector<double> gray(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double sx = std::clamp(cx + (x - cx) * c + (y - cy) * s, 0.0, width - 1.001);
            const double sy = std::clamp(cy - (x - cx) * s + (y - cy) * c, 0.0, height - 1.001);
            const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            const double fx = sx - x0, fy = sy - y0;
            gray[static_cast<std::size_t>(y) * width + x] =
                (composed(x0, y0) * (1 - fx) + composed(x0 + 1, y0) * fx) * (1 - fy) +
                (composed(x0, y0 + 1) * (1 - fx) + composed(x0 + 1, y0 + 1) * fx) * fy;
        }
    if (o.blur > 0) gray = BoxBlur(gray, width, height, o.blur);
    const double noise = 1.5 + o.wear;
    pixels.assign(gray.size(), 0);
    for (std::size_t i = 0; i < gray.size(); ++i) {
        const double v = gray[i] + noise * random.Normal();
        pixels[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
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
    std::vector<Rect> drawn;
    Layout layout{face, ink, cap, std::max(2, cap / 7), &drawn};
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
    if (plan.ordinary.paint > 0) {
        PaintOrdinaryPhoto(plan, random, ink, drawn, photo.pixels);
    } else if (plan.clutter.ribPeriod > 0) {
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

namespace qenta::testing {

std::vector<PhotoPlan> OrdinaryPhotoSet() {
    std::vector<PhotoPlan> set;
    const char* const fonts[] = {DejaVuSansBold, LiberationSansBold};
    const CodeLayout layouts[] = {CodeLayout::OneLine, CodeLayout::OwnerOverSerial, CodeLayout::Vertical};
    // Tenths of a degree.
    const int tilts[] = {0, 8, -12, 20, -5, 15, -20, 3};
    std::uint32_t seed = 3001;
    for (int i = 0; i < 48; ++i, ++seed) {
        const CodeLayout layout = i % 12 == 11 ? CodeLayout::None : layouts[i % 3];
        const bool clean = i % 4 < 2;
        Ordinary o;
        o.wear = clean ? 0 : 1 + (i / 4) % 3;
        o.paint = clean ? 150 + (i * 13) % 60 : 100 + (i * 17) % 70;
        o.tilt = tilts[i % 8];
        o.blur = clean ? (i % 5 == 0 ? 0 : 1) : 1 + (i % 3 == 0);
        o.markings = (i % 5 != 4 ? CompanyName : 0) | (i % 2 == 0 ? Labels : 0) | (i % 7 < 2 ? WeightTable : 0) |
                     (i % 4 == 1 ? DoorBars : 0) | (i % 6 == 0 ? Stripes : 0);
        // Vertical columns must fit 11 stacked characters in 800 rows, one-line codes
        // 600 columns.
        const int cap = layout == CodeLayout::Vertical  ? 26 + (i * 5) % 25
                        : layout == CodeLayout::OneLine ? 24 + (i * 7) % 23
                                                        : 24 + (i * 7) % 33;
        set.push_back({seed, layout, (i / 3) % 2 == 1, fonts[(i / 6) % 2], cap, Camera::Side, {}, o});
    }
    return set;
}

std::vector<PhotoPlan> OrdinaryRearPhotoSet() {
    std::vector<PhotoPlan> set;
    const char* const fonts[] = {DejaVuSansBold, LiberationSansBold};
    const int tilts[] = {0, -8, 12, -20, 5, -15, 20, -3};
    std::uint32_t seed = 4001;
    for (int i = 0; i < 32; ++i, ++seed) {
        const CodeLayout layout = i % 8 == 7 ? CodeLayout::None : CodeLayout::RearFace;
        const bool clean = i % 3 != 2;
        Ordinary o;
        // The rear sweep needs sharp edges of strong contrast: below a strong-edge level
        // of about 118 it tries no threshold at all.
        o.wear = clean ? 0 : 1 + (i / 3) % 2;
        o.paint = clean ? 160 + (i * 13) % 60 : 140 + (i * 17) % 60;
        o.tilt = tilts[i % 8];
        o.blur = i % 5 == 0 ? 0 : 1;
        o.markings = (i % 4 != 3 ? DoorBars : 0) | (i % 2 == 0 ? WeightTable : 0) | (i % 3 == 0 ? CompanyName : 0) |
                     (i % 3 == 1 ? Labels : 0) | (i % 5 == 0 ? Stripes : 0);
        // Digits of these heights are at most about 26 pixels wide in both faces.
        const int cap = 18 + (i * 5) % 13;
        set.push_back({seed, layout, (i / 2) % 2 == 1, fonts[(i / 4) % 2], cap, Camera::Rear, {}, o});
    }
    return set;
}

} // namespace qenta::testing
