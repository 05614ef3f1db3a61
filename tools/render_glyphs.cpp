// Renders characters of a font into the text fixtures of the glyph tests.
//
//   render_glyphs <font.ttf> <pixel size> <characters> <output dir> <name prefix>
//
// Writes <output dir>/<prefix>_<char>_<size>.txt: rows of '.' and '#', ink where the
// anti-aliased coverage is at least half, preceded by ';' comment lines naming the
// font and size. The fixtures are committed, so the tests never need FreeType;
// rerun this only to add characters or sizes (rasterizer versions may change a few
// edge pixels).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s font.ttf pixel-size characters output-dir prefix\n", argv[0]);
        return 2;
    }
    const std::string fontPath = argv[1];
    const int size = std::atoi(argv[2]);
    const std::string chars = argv[3];
    const std::string outDir = argv[4];
    const std::string prefix = argv[5];

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "cannot open font %s\n", fontPath.c_str());
        return 1;
    }
    if (FT_Set_Pixel_Sizes(face, 0, size) != 0) {
        std::fprintf(stderr, "cannot set size %d\n", size);
        return 1;
    }
    for (char ch : chars) {
        if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) {
            std::fprintf(stderr, "cannot render '%c'\n", ch);
            return 1;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const std::string name = prefix + "_" + ch + "_" + std::to_string(size) + ".txt";
        std::ofstream out(outDir + "/" + name);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
        const std::string fontName = fontPath.substr(fontPath.find_last_of('/') + 1);
        out << "; '" << ch << "' from " << fontName << " at " << size << " pixels, coverage >= 128\n";
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            std::string line;
            for (unsigned c = 0; c < bitmap.width; ++c) line += bitmap.buffer[r * bitmap.pitch + c] >= 128 ? '#' : '.';
            out << line << "\n";
        }
        std::printf("%s: %u x %u\n", name.c_str(), bitmap.rows, bitmap.width);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
