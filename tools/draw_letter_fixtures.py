#!/usr/bin/env python3
"""Draws the text fixtures of the 'K', 'M', 'X' and 'Y' tests.

    tools/draw_letter_fixtures.py tests/fixtures/glyphs/letters/drawn

Strokes are straight bands of a given width between two points, cut flat at the
glyph's first and last row; slab serifs are solid bars. '#' is ink, '.' paper; the
first line of each file is a ';' comment. The fixtures are committed; rerun this only
to change them.
"""
import math
import os
import sys


def blank(rows, cols):
    return [['.'] * cols for _ in range(rows)]


def stroke(grid, r0, c0, r1, c1, width):
    rows, cols = len(grid), len(grid[0])
    dr, dc = r1 - r0, c1 - c0
    length = math.hypot(dr, dc)
    for r in range(rows):
        for c in range(cols):
            across = abs((r - r0) * dc - (c - c0) * dr) / length
            along = ((r - r0) * dr + (c - c0) * dc) / (length * length)
            if across <= width / 2 and -0.3 <= along <= 1.3 and min(r0, r1) <= r <= max(r0, r1):
                grid[r][c] = '#'


def bar(grid, r0, r1, c0, c1):
    rows, cols = len(grid), len(grid[0])
    for r in range(max(0, r0), min(rows, r1 + 1)):
        for c in range(max(0, c0), min(cols, c1 + 1)):
            grid[r][c] = '#'


def plain_x():
    g = blank(40, 34)
    stroke(g, 0, 3, 39, 30, 7)
    stroke(g, 0, 30, 39, 3, 7)
    return g


def plain_y():
    g = blank(40, 34)
    stroke(g, 0, 3, 20, 17, 7)
    stroke(g, 0, 30, 20, 17, 7)
    stroke(g, 18, 17, 39, 17, 7)
    return g


def plain_k(top_serifs=False, bottom_serifs=False):
    g = blank(44, 40)
    bar(g, 0, 43, 5, 11)
    stroke(g, 0, 34, 24, 8, 6)
    stroke(g, 18, 14, 43, 34, 6)
    if top_serifs:
        bar(g, 0, 3, 0, 16)
        bar(g, 0, 3, 26, 39)
    if bottom_serifs:
        bar(g, 40, 43, 0, 16)
        bar(g, 40, 43, 26, 39)
    return g


def slab_m_feet():
    g = blank(SLAB_ROWS, SLAB_COLS)
    last = SLAB_ROWS - 1
    bar(g, 0, last, 6, 6 + SLAB_WIDTH)
    bar(g, 0, last, SLAB_COLS - 7 - SLAB_WIDTH, SLAB_COLS - 7)
    stroke(g, 0, 9, 3 * SLAB_ROWS // 4, SLAB_COLS // 2, SLAB_WIDTH)
    stroke(g, 0, SLAB_COLS - 10, 3 * SLAB_ROWS // 4, SLAB_COLS // 2, SLAB_WIDTH)
    bar(g, SLAB_ROWS - SLAB_HEIGHT, last, 0, 6 + SLAB_WIDTH + 5)
    bar(g, SLAB_ROWS - SLAB_HEIGHT, last, SLAB_COLS - 7 - SLAB_WIDTH - 5, SLAB_COLS - 1)
    return g


def plain_m():
    g = blank(44, 40)
    bar(g, 0, 43, 2, 8)
    bar(g, 0, 43, 31, 37)
    stroke(g, 0, 5, 43, 20, 6)
    stroke(g, 0, 34, 43, 20, 6)
    return g


SLAB_ROWS, SLAB_COLS, SLAB_WIDTH, SLAB_HEIGHT, SLAB_SPAN = 56, 52, 7, 5, 20


def slab_x(top, bottom):
    g = blank(SLAB_ROWS, SLAB_COLS)
    last, left, right = SLAB_ROWS - 1, 10, SLAB_COLS - 11
    stroke(g, 0, left, last, right, SLAB_WIDTH)
    stroke(g, 0, right, last, left, SLAB_WIDTH)
    half = SLAB_SPAN // 2
    if top:
        bar(g, 0, SLAB_HEIGHT - 1, left - half, left + half)
        bar(g, 0, SLAB_HEIGHT - 1, right - half, right + half)
    if bottom:
        bar(g, SLAB_ROWS - SLAB_HEIGHT, last, left - half, left + half)
        bar(g, SLAB_ROWS - SLAB_HEIGHT, last, right - half, right + half)
    return g


def slab_y(top, foot):
    g = blank(SLAB_ROWS, SLAB_COLS)
    last, left, right, mid = SLAB_ROWS - 1, 10, SLAB_COLS - 11, SLAB_COLS // 2
    stroke(g, 0, left, SLAB_ROWS // 2, mid, SLAB_WIDTH)
    stroke(g, 0, right, SLAB_ROWS // 2, mid, SLAB_WIDTH)
    stroke(g, SLAB_ROWS // 2 - 2, mid, last, mid, SLAB_WIDTH)
    half = SLAB_SPAN // 2
    if top:
        bar(g, 0, SLAB_HEIGHT - 1, left - half, left + half)
        bar(g, 0, SLAB_HEIGHT - 1, right - half, right + half)
    if foot:
        bar(g, SLAB_ROWS - SLAB_HEIGHT, last, mid - half, mid + half)
    return g


FIXTURES = [
    ('K-plain', 'K: stem and two arms', lambda: plain_k()),
    ('K-serif-both', 'K with slab serifs at the top and the bottom', lambda: plain_k(True, True)),
    ('M-thin-v', 'M: two stems and a V to the baseline', plain_m),
    ('M-slab-feet', 'M whose V stops above the baseline, with wide slab serifs at the feet', slab_m_feet),
    ('X-flat-cut', 'X: two crossing strokes 7 wide, cut flat at top and bottom', plain_x),
    ('X-slab-top', 'X with wide slab serifs at the top', lambda: slab_x(True, False)),
    ('X-slab-bottom', 'X with wide slab serifs at the bottom', lambda: slab_x(False, True)),
    ('X-slab-both', 'X with wide slab serifs at the top and the bottom', lambda: slab_x(True, True)),
    ('Y-plain', 'Y: two arms 7 wide meeting a stem, cut flat', plain_y),
    ('Y-slab-top', 'Y with wide slab serifs on its arms', lambda: slab_y(True, False)),
    ('Y-slab-both', 'Y with wide slab serifs on its arms and a foot', lambda: slab_y(True, True)),
    ('Y-slab-foot', 'Y with a wide foot', lambda: slab_y(False, True)),
]


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: draw_letter_fixtures.py <output directory>')
    for name, comment, draw in FIXTURES:
        with open(os.path.join(sys.argv[1], name + '.txt'), 'w') as out:
            out.write('; ' + comment + '\n')
            for row in draw():
                out.write(''.join(row) + '\n')


if __name__ == '__main__':
    main()
