#!/usr/bin/env python3
"""Draws the viewport's 32-pixel camera cursors (zoom, rotate, pan) and
prints them as XPM data for widgets/icons/Icons.cpp: a white shape with a
one-pixel black rim on a transparent ground, hot spot at the centre."""
import math

SIZE = 32


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


def triangle_contains(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((px, py), a, b), side((px, py), b, c), side((px, py), c, a)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def zoom(x, y):
    ring = abs(math.hypot(x - 13, y - 13) - 8) <= 1.5
    handle = segment_distance(x, y, 19, 19, 27, 27) <= 2.0
    return ring or handle


def rotate(x, y):
    angle = math.degrees(math.atan2(y - 16, x - 16)) % 360
    ring = abs(math.hypot(x - 16, y - 16) - 10) <= 1.5 and not (300 < angle < 360)
    # The arrow head at the open end of the ring, pointing along the turn.
    head = triangle_contains(x, y, (21, 1), (31, 7), (22, 13))
    return ring or head


def pan(x, y):
    bar = segment_distance(x, y, 6, 16, 26, 16) <= 1.5 or segment_distance(x, y, 16, 6, 16, 26) <= 1.5
    heads = any(triangle_contains(x, y, *t) for t in (
        ((16, 1), (11, 7), (21, 7)), ((16, 31), (11, 25), (21, 25)),
        ((1, 16), (7, 11), (7, 21)), ((31, 16), (25, 11), (25, 21))))
    return bar or heads


def xpm(name, inside):
    fill = [[inside(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]
    rows = []
    for y in range(SIZE):
        row = ''
        for x in range(SIZE):
            if fill[y][x]:
                row += 'X'
            elif any(0 <= y + dy < SIZE and 0 <= x + dx < SIZE and fill[y + dy][x + dx]
                     for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                row += '.'
            else:
                row += ' '
        rows.append(row)
    lines = [f'const char* const {name}[] = {{', f'    "{SIZE} {SIZE} 3 1",',
             '    "  c None",', '    ". c #000000",', '    "X c #FFFFFF",']
    lines += [f'    "{r}",' for r in rows[:-1]] + [f'    "{rows[-1]}"', '};']
    return '\n'.join(lines)


for name, shape in (('zoom32', zoom), ('rotate32', rotate), ('pan32', pan)):
    print(xpm(name, shape))
    print()
