// Renders the digits '0'..'9' (or the characters given) of a few bold sans-serif
// fonts into 8-bit PGM files, the fixtures of the whole-classifier tests
// (tests/fixtures/glyphs/digits, tests/fixtures/glyphs/letters).
//
//   render_digits <output directory> [characters]
//
// Each file holds the anti-aliased coverage of one glyph (0 paper, 255 full ink)
// with a blank margin of 3 pixels; the tests turn coverage into gray levels of either
// polarity. The pixel size of each font is chosen so that its '0' is the requested
// number of rows high. MANIFEST.txt records the fonts, their file sizes, the FreeType
// version and the pixel sizes, since rasterizer versions change anti-aliasing.
//
// Test-only tool, built with -DQENTA_GLYPH_TOOLS=ON; the engine has no dependency on FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct FontSpec {
    const char* tag; // file name prefix of its fixtures
    const char* path;
};

const FontSpec kFonts[] = {
    {"dejavu-sans-bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"liberation-sans-bold", "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
    {"dejavu-sans-condensed-bold", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"},
    {"liberation-sans-narrow-bold", "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf"},
};

// Heights of the digit '0' in rows: the range of character heights the line finder keeps.
const int kHeights[] = {26, 30, 34, 40, 44, 46, 52, 58};

constexpr int kMargin = 3;

bool RenderDigit(FT_Face face, char digit) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(digit), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
    return face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
}

// Smallest pixel size at which '0' is at least `height` rows high; 0 when none up to 400.
int PixelSizeForHeight(FT_Face face, int height) {
    for (int px = 8; px <= 400; ++px) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return 0;
        if (!RenderDigit(face, '0')) return 0;
        if (static_cast<int>(face->glyph->bitmap.rows) >= height) return px;
    }
    return 0;
}

bool WritePgm(const std::string& path, const FT_Bitmap& bitmap, const std::string& comment) {
    const int width = static_cast<int>(bitmap.width) + 2 * kMargin;
    const int height = static_cast<int>(bitmap.rows) + 2 * kMargin;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height, 0);
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        for (unsigned c = 0; c < bitmap.width; ++c) {
            pixels[(r + kMargin) * width + c + kMargin] = bitmap.buffer[r * bitmap.pitch + c];
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P5\n# %s\n%d %d\n255\n", comment.c_str(), width, height);
    const bool ok = std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    return std::fclose(file) == 0 && ok;
}

long FileSize(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: render_digits <output directory> [characters]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    const std::string characters = argc == 3 ? argv[2] : "0123456789";

    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "render_digits: FreeType did not start\n");
        return 1;
    }
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);

    const std::string manifestPath = outDir + "/MANIFEST.txt";
    std::FILE* manifest = std::fopen(manifestPath.c_str(), "w");
    if (manifest == nullptr) {
        std::fprintf(stderr, "render_digits: cannot write %s\n", manifestPath.c_str());
        return 1;
    }
    const std::string what = argc == 3 ? "Characters \"" + characters + "\"" : "Digits";
    std::fprintf(manifest, "# %s rendered by tools/render_digits.cpp with FreeType %d.%d.%d\n", what.c_str(), major,
                 minor, patch);
    std::fprintf(manifest, "# file name: <font>-h<height of '0' in rows>-<digit>.pgm, coverage 0 paper .. 255 ink\n");

    int failures = 0;
    for (const FontSpec& font : kFonts) {
        FT_Face face;
        if (FT_New_Face(library, font.path, 0, &face) != 0) {
            std::fprintf(stderr, "render_digits: cannot open %s\n", font.path);
            ++failures;
            continue;
        }
        std::fprintf(manifest, "font %s %s (%s %s, %ld bytes)\n", font.tag, font.path, face->family_name,
                     face->style_name, FileSize(font.path));
        for (int height : kHeights) {
            const int px = PixelSizeForHeight(face, height);
            if (px == 0) {
                std::fprintf(stderr, "render_digits: %s has no size for height %d\n", font.tag, height);
                ++failures;
                continue;
            }
            std::fprintf(manifest, "size %s h%d pixel-size %d\n", font.tag, height, px);
            for (const char digit : characters) {
                if (!RenderDigit(face, digit)) {
                    ++failures;
                    continue;
                }
                char name[128];
                std::snprintf(name, sizeof name, "%s-h%d-%c.pgm", font.tag, height, digit);
                char comment[160];
                std::snprintf(comment, sizeof comment, "%s pixel size %d digit %c", font.tag, px, digit);
                if (!WritePgm(outDir + "/" + name, face->glyph->bitmap, comment)) {
                    std::fprintf(stderr, "render_digits: cannot write %s\n", name);
                    ++failures;
                }
            }
        }
        FT_Done_Face(face);
    }
    std::fclose(manifest);
    FT_Done_FreeType(library);
    return failures == 0 ? 0 : 1;
}
