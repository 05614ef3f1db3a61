// Renders the photographs of one load for the whole-system test: six photographs of
// one container, named by the controller's file-name keys, as binary PGM files, and
// the container's code and size type in expected.txt.
//
//   render_load DIR [SEED]
//
// Front and Rearx are rear-form photographs (800 x 600, the code in the rear
// recognizer's default window); the four side photographs (600 x 800) show the same
// code on one line, dark on light and light on dark, in two faces.
#include "tests/support/SyntheticPhotos.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace qenta::testing;

bool WritePgm(const std::string& path, const SyntheticPhoto& photo) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P5\n%d %d\n255\n", photo.width, photo.height);
    const bool written = std::fwrite(photo.pixels.data(), 1, photo.pixels.size(), file) == photo.pixels.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_load DIR [SEED]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const auto seed = static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 5);
    struct {
        const char* key;
        PhotoPlan plan;
    } const photos[] = {
        {"Front", {seed, CodeLayout::RearFace, false, DejaVuSansBold, 30, Camera::Rear}},
        {"Rearx", {seed, CodeLayout::RearFace, true, LiberationSansBold, 30, Camera::Rear}},
        {"Sider_01", {seed, CodeLayout::OneLine, false, DejaVuSansBold, 36}},
        {"Sider_02", {seed, CodeLayout::OneLine, true, LiberationSansBold, 36}},
        {"Sidel_01", {seed, CodeLayout::OneLine, false, LiberationSansBold, 36}},
        {"Sidel_02", {seed, CodeLayout::OneLine, true, DejaVuSansBold, 36}},
    };
    std::string code, sizeType;
    for (const auto& p : photos) {
        SyntheticPhoto photo;
        if (!RenderPhoto(p.plan, photo) || !WritePgm(dir + "/" + p.key + ".pgm", photo)) {
            std::fprintf(stderr, "render_load: cannot render %s into %s\n", p.key, dir.c_str());
            return 1;
        }
        code = photo.code;
        sizeType = photo.sizeType;
    }
    std::FILE* expected = std::fopen((dir + "/expected.txt").c_str(), "w");
    if (!expected) return 1;
    std::fprintf(expected, "%s %s\n", code.c_str(), sizeType.c_str());
    std::fclose(expected);
    std::printf("render_load: %s %s\n", code.c_str(), sizeType.c_str());
    return 0;
}
