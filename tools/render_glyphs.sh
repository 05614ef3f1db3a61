#!/bin/sh
# Regenerates tests/fixtures/glyphs from the two bold sans-serif fonts.
# Build first: cmake -S . -B build -G Ninja -DQENTA_GLYPH_TOOLS=ON && ninja -C build render_glyphs
set -e
cd "$(dirname "$0")/.."
tool=build/tools/render_glyphs
out=tests/fixtures/glyphs
for size in 48 128; do
    $tool /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf $size 018OB $out dejavu
    $tool /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf $size 018OB $out liberation
done
# Rasterizer output depends on the font version: record which files were used.
sha256sum /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf >$out/fonts.sha256
