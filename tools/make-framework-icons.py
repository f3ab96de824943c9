#!/usr/bin/env python3
"""Draws the framework's built-in icons and writes them as XPM data into
framework/windows/ (BuiltinIcons.h and one BuiltinIcons<Group>.cpp per group
of pictures). Run from the repository's root; with --preview FILE it also
writes a PNG sheet of every picture, eight times enlarged, on a grey ground.

Each picture is drawn on a small canvas by a function below: shapes are
sets of pixel centres (polygons, discs, rings, thick segments, boxes), an
optional rim is the one-pixel border around a shape, and labels use a 3 x 5
pixel font."""
import math
import struct
import sys
import zlib

# --------------------------------------------------------------------------
# Colours by name; None is the transparent ground.
PALETTE = {
    'black': '#000000', 'white': '#FFFFFF',
    'grey': '#808080', 'lightgrey': '#C8C8C8', 'darkgrey': '#4A4A4A', 'dark': '#2B2B2B',
    'blue': '#3C78D8', 'lightblue': '#A4C2F4', 'darkblue': '#1C4587',
    'red': '#CC2222', 'lightred': '#F4A0A0', 'green': '#38A838', 'lightgreen': '#B6E3A8',
    'darkgreen': '#1E6B1E', 'yellow': '#F1C232', 'lightyellow': '#FFF2B0', 'orange': '#E69138',
    'brown': '#8B5A2B', 'purple': '#8E44AD', 'cyan': '#2AA7B8', 'pink': '#E06C9F',
    'paper': '#F4F4F0', 'steel': '#9FB3C8', 'darksteel': '#5E7890',
}


class Canvas:
    def __init__(self, width, height=None):
        self.width = width
        self.height = height or width
        self.pixels = [[None] * self.width for _ in range(self.height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def set(self, x, y, colour):
        if self.inside(x, y):
            self.pixels[y][x] = colour

    def mask(self, shape):
        return {(x, y) for y in range(self.height) for x in range(self.width) if shape(x + 0.5, y + 0.5)}

    def fill(self, shape, colour, rim=None, diagonal=True):
        """Fills the pixels whose centres lie in the shape; a rim colour
        draws the shape's one-pixel border around it first."""
        cells = self.mask(shape) if callable(shape) else set(shape)
        if rim:
            steps = [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                     if (dx or dy) and (diagonal or not (dx and dy))]
            for (x, y) in cells:
                for dx, dy in steps:
                    if (x + dx, y + dy) not in cells:
                        self.set(x + dx, y + dy, rim)
        for (x, y) in cells:
            self.set(x, y, colour)
        return cells

    def rect(self, x0, y0, x1, y1, colour, border=None):
        """A box of whole pixels from (x0, y0) to (x1, y1), both included;
        with a border colour its outermost pixels take that colour."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                self.set(x, y, border if border and edge else colour)

    def line(self, x0, y0, x1, y1, colour, dash=0):
        """A one-pixel line between pixel positions (Bresenham); dash > 0
        leaves every other run of that many pixels out."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        error, step = dx + dy, 0
        while True:
            if not dash or (step // dash) % 2 == 0:
                self.set(x0, y0, colour)
            step += 1
            if x0 == x1 and y0 == y1:
                return
            twice = 2 * error
            if twice >= dy:
                error += dy
                x0 += sx
            if twice <= dx:
                error += dx
                y0 += sy

    def text(self, x, y, label, colour):
        """Writes a label in the 3 x 5 font, one blank column between
        letters; returns the x after it."""
        for letter in label:
            glyph = FONT[letter]
            for row, bits in enumerate(glyph):
                for column, bit in enumerate(bits):
                    if bit == '#':
                        self.set(x + column, y + row, colour)
            x += len(glyph[0]) + 1
        return x


# The 3 x 5 font (a few letters are narrower or wider).
FONT = {
    '0': ['###', '#.#', '#.#', '#.#', '###'], '1': ['.#', '##', '.#', '.#', '.#'],
    '2': ['##.', '..#', '.#.', '#..', '###'], '3': ['##.', '..#', '.#.', '..#', '##.'],
    '4': ['#.#', '#.#', '###', '..#', '..#'], '5': ['###', '#..', '##.', '..#', '##.'],
    '6': ['.##', '#..', '###', '#.#', '###'], '7': ['###', '..#', '.#.', '.#.', '.#.'],
    '8': ['###', '#.#', '###', '#.#', '###'], '9': ['###', '#.#', '###', '..#', '##.'],
    'A': ['.#.', '#.#', '###', '#.#', '#.#'], 'B': ['##.', '#.#', '##.', '#.#', '##.'],
    'C': ['.##', '#..', '#..', '#..', '.##'], 'T': ['###', '.#.', '.#.', '.#.', '.#.'],
    'U': ['#.#', '#.#', '#.#', '#.#', '###'], 'Z': ['###', '..#', '.#.', '#..', '###'],
    'X': ['#.#', '#.#', '.#.', '#.#', '#.#'], 'Y': ['#.#', '#.#', '.#.', '.#.', '.#.'],
    'a': ['...', '##.', '.##', '#.#', '###'], 'b': ['#..', '#..', '##.', '#.#', '##.'],
    'c': ['...', '.##', '#..', '#..', '.##'], 'd': ['..#', '..#', '.##', '#.#', '.##'], 'f': ['.##', '#..', '###', '#..', '#..'],
    'i': ['#', '.', '#', '#', '#'], 'l': ['#', '#', '#', '#', '#'],
    'n': ['...', '##.', '#.#', '#.#', '#.#'], 'u': ['...', '#.#', '#.#', '#.#', '.##'],
    'v': ['...', '#.#', '#.#', '#.#', '.#.'], 'x': ['...', '#.#', '.#.', '#.#', '#.#'],
    'y': ['#.#', '#.#', '.##', '..#', '##.'], 'z': ['...', '###', '.#.', '#..', '###'],
    '.': ['.', '.', '.', '.', '#'], '?': ['##.', '..#', '.#.', '...', '.#.'],
    '*': ['#.#', '.#.', '#.#', '...', '...'], '-': ['...', '...', '###', '...', '...'],
    '"': ['#.#', '#.#', '...', '...', '...'], '(': ['.#', '#.', '#.', '#.', '.#'],
    ')': ['#.', '.#', '.#', '.#', '#.'], '{': ['.##', '.#.', '#..', '.#.', '.##'],
    '}': ['##.', '.#.', '..#', '.#.', '##.'], ' ': ['.', '.', '.', '.', '.'],
}


# --------------------------------------------------------------------------
# Shapes: functions of a pixel centre (x, y).
def polygon(*points):
    def shape(x, y):
        inside = False
        for i in range(len(points)):
            (ax, ay), (bx, by) = points[i], points[i - 1]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return inside
    return shape


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, width, start=0, end=360):
    """A ring of the given width; the angles (degrees, counter-clockwise
    from the right, y pointing down) keep only the arc from start to end."""
    def shape(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > width / 2:
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360 or end - start >= 360
    return shape


def segment(ax, ay, bx, by, width):
    def shape(x, y):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - ax - t * vx, y - ay - t * vy) <= width / 2
    return shape


def box(x0, y0, x1, y1):
    """Whole pixels from (x0, y0) to (x1, y1), both included."""
    return lambda x, y: x0 <= x < x1 + 1 and y0 <= y < y1 + 1


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def rounded(x0, y0, x1, y1, r):
    """A box of whole pixels with corners rounded by r."""
    def shape(x, y):
        if not (x0 <= x < x1 + 1 and y0 <= y < y1 + 1):
            return False
        cx = min(max(x, x0 + r), x1 + 1 - r)
        cy = min(max(y, y0 + r), y1 + 1 - r)
        return math.hypot(x - cx, y - cy) <= r
    return shape


def arrow(ax, ay, bx, by, shaft, head, head_length):
    """A straight arrow from a to b: a shaft of the given width and a
    triangular head of the given width at b."""
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    px, py = -uy, ux
    baseX, baseY = bx - ux * head_length, by - uy * head_length
    tip = polygon((bx, by), (baseX + px * head / 2, baseY + py * head / 2),
                  (baseX - px * head / 2, baseY - py * head / 2))
    return union(segment(ax, ay, baseX + ux * 0.5, baseY + uy * 0.5, shaft), tip)


def curved_arrow(cx, cy, r, width, start, end, head):
    """An arc from start to end degrees (counter-clockwise when end > start,
    clockwise otherwise) with a head at its end pointing along the turn."""
    lo, hi = (start, end) if end > start else (end, start)
    arc = ring(cx, cy, r, width, lo % 360, hi % 360)
    a = math.radians(end)
    ex, ey = cx + r * math.cos(a), cy - r * math.sin(a)
    turn = 1 if end > start else -1
    tx, ty = -math.sin(a) * turn, -math.cos(a) * turn  # direction of travel
    nx, ny = math.cos(a), -math.sin(a)
    tip = polygon((ex + tx * head, ey + ty * head), (ex + nx * head * 0.9, ey + ny * head * 0.9),
                  (ex - nx * head * 0.9, ey - ny * head * 0.9))
    return union(arc, tip)


# --------------------------------------------------------------------------
# Reusable pieces of pictures.
def page(c, x0=3, y0=1, x1=12, y1=14, fold=3, paper='white'):
    """A sheet of paper with its top right corner folded."""
    c.fill(polygon((x0 + 0.5, y0 + 0.5), (x1 - fold + 0.5, y0 + 0.5), (x1 + 0.5, y0 + fold + 0.5),
                   (x1 + 0.5, y1 + 0.5), (x0 + 0.5, y1 + 0.5)), paper)
    c.line(x0, y0, x1 - fold, y0, 'black')
    c.line(x0, y0, x0, y1, 'black')
    c.line(x0, y1, x1, y1, 'black')
    c.line(x1, y0 + fold, x1, y1, 'black')
    c.line(x1 - fold, y0, x1, y0 + fold, 'black')
    c.line(x1 - fold, y0, x1 - fold, y0 + fold, 'black')
    c.line(x1 - fold, y0 + fold, x1, y0 + fold, 'black')
    for x in range(x1 - fold + 1, x1):
        for y in range(y0 + 1, y0 + fold):
            if x - (x1 - fold) < y - y0 + 1:
                c.set(x, y, 'lightgrey')


def text_lines(c, x0, x1, ys, colour='grey'):
    for i, y in enumerate(ys):
        c.line(x0, y, x1 - (2 if i % 2 else 0), y, colour)


def folder(c, x0=1, y0=3, x1=14, y1=13, open_=False):
    c.rect(x0, y0, x0 + 5, y0 + 1, 'yellow', 'black')
    c.rect(x0, y0 + 1, x1, y1, 'orange' if open_ else 'yellow', 'black')
    if open_:
        c.fill(polygon((x0 + 3, y0 + 5), (x1 + 1.5, y0 + 5), (x1 - 1.5, y1 + 1), (x0 + 0.5, y1 + 1)),
               'yellow', 'black')
    else:
        c.line(x0 + 1, y0 + 3, x1 - 1, y0 + 3, 'lightyellow')


def floppy(c, x0, y0, size):
    x1, y1 = x0 + size - 1, y0 + size - 1
    c.rect(x0, y0, x1, y1, 'blue', 'black')
    c.rect(x0 + 2, y0, x1 - 2, y0 + size // 3, 'lightgrey', 'black')
    c.rect(x1 - 4, y0 + 1, x1 - 3, y0 + size // 3 - 1, 'darkgrey')
    c.rect(x0 + 2, y1 - size // 3 + 1, x1 - 2, y1, 'white', 'black')
    for y in range(y1 - size // 3 + 3, y1 - 1, 2):
        c.line(x0 + 4, y, x1 - 4, y, 'lightgrey')


def dark_tile(c, colour='dark'):
    c.fill(rounded(0, 0, 15, 15, 3), colour)


def magnifier(c, cx=6, cy=6, r=4, handle_end=14.5):
    c.fill(disc(cx, cy, r + 0.3), 'lightblue', 'black')
    c.fill(ring(cx, cy, r, 1.4), 'darksteel')
    c.set(int(cx) - 2, int(cy) - 2, 'white')
    c.set(int(cx) - 1, int(cy) - 2, 'white')
    c.fill(segment(cx + r * 0.75, cy + r * 0.75, handle_end, handle_end, 2.6), 'brown', 'black')


def badge(c, colour, light):
    """The ground of the property pictures: a rounded tile with a rim."""
    c.fill(rounded(1, 1, 14, 14, 2.5), light, colour)


def lua_badge(c, colour):
    c.fill(disc(8, 8, 7.2), colour, 'black')


def slider(c, y, colour):
    c.line(3, y, 12, y, 'darkgrey')
    c.rect(8, y - 1, 9, y + 1, colour, 'black')


def grid(c, x0, y0, columns, rows, cell, colour, rim='black', header=None):
    width, height = columns * cell, rows * cell
    c.rect(x0, y0, x0 + width, y0 + height, colour, rim)
    if header:
        c.rect(x0 + 1, y0 + 1, x0 + width - 1, y0 + cell - 1, header)
    for i in range(1, columns):
        c.line(x0 + i * cell, y0, x0 + i * cell, y0 + height, rim)
    for j in range(1, rows):
        c.line(x0, y0 + j * cell, x0 + width, y0 + j * cell, rim)


def brackets(c, x0, y0, x1, y1, colour='black'):
    c.line(x0, y0, x0, y1, colour)
    c.line(x1, y0, x1, y1, colour)
    for x in (x0 + 1,):
        c.set(x, y0, colour)
        c.set(x, y1, colour)
    c.set(x1 - 1, y0, colour)
    c.set(x1 - 1, y1, colour)


# --------------------------------------------------------------------------
# File and edit actions.
def NewFile_xpm(c):
    page(c, 4, 1, 14, 15)
    text_lines(c, 6, 12, (8, 10, 12))
    c.fill(polygon((3.5, 0), (4.6, 3.4), (8, 4.5), (4.6, 5.6), (3.5, 9), (2.4, 5.6), (-1, 4.5), (2.4, 3.4)),
           'yellow', 'orange', diagonal=False)


def OpenFile_xpm(c):
    folder(c, 0, 3, 13, 13, open_=True)
    c.fill(curved_arrow(12, 6, 3, 1.4, 160, 30, 2.2), 'green')


def SaveFile_xpm(c):
    floppy(c, 1, 1, 14)


def SaveAllFiles_xpm(c):
    floppy(c, 5, 0, 11)
    floppy(c, 0, 5, 11)


def ImportFile_xpm(c):
    page(c, 6, 1, 15, 14)
    text_lines(c, 8, 13, (6, 8, 10, 12))
    c.fill(arrow(0.5, 8, 10.5, 8, 2.2, 6, 3.5), 'green', 'darkgreen')


def ExportFile_xpm(c):
    page(c, 0, 1, 9, 14)
    text_lines(c, 2, 7, (6, 8, 10, 12))
    c.fill(arrow(5, 8, 15.5, 8, 2.2, 6, 3.5), 'blue', 'darkblue')


def Reload_xpm(c):
    c.fill(curved_arrow(8, 9, 5, 2, 380, 90, 4.5), 'green', 'darkgreen', diagonal=False)


def Undo_xpm(c):
    c.fill(union(ring(8, 10, 5, 2.2, 0, 180), polygon((0.5, 10), (6, 10), (3.2, 14.5))), 'blue', 'darkblue')


def Redo_xpm(c):
    c.fill(union(ring(8, 10, 5, 2.2, 0, 180), polygon((15.5, 10), (10, 10), (12.8, 14.5))), 'blue', 'darkblue')


def MoveUp_xpm(c):
    c.fill(arrow(8, 15, 8, 1, 4, 12, 6), 'blue', 'darkblue')


def MoveDown_xpm(c):
    c.fill(arrow(8, 1, 8, 15, 4, 12, 6), 'blue', 'darkblue')


def AddItem_xpm(c):
    c.fill(union(box(2, 6, 13, 9), box(6, 2, 9, 13)), 'green', 'darkgreen', diagonal=False)


def RemoveItem_xpm(c):
    c.fill(box(2, 6, 13, 9), 'red', 'black', diagonal=False)


def RemoveAllItems_xpm(c):
    c.fill(union(segment(3, 3, 13, 13, 3), segment(13, 3, 3, 13, 3)), 'red', 'black')


def EditItem_xpm(c):
    c.fill(polygon((11.5, 1), (15, 4.5), (5.5, 14), (2, 10.5)), 'yellow', 'black')
    c.fill(polygon((11.5, 1), (15, 4.5), (13, 6.5), (9.5, 3)), 'pink', 'black')
    c.fill(polygon((2, 10.5), (5.5, 14), (1, 15)), 'paper', 'black')
    c.set(1, 14, 'black')


def ClearFrames_xpm(c):
    c.rect(0, 3, 15, 12, 'darkgrey', 'black')
    for x in range(1, 15, 3):
        c.set(x + 1, 4, 'white')
        c.set(x + 1, 11, 'white')
    for x0 in (2, 9):
        c.rect(x0, 6, x0 + 4, 9, 'lightblue')
    c.fill(union(segment(3, 1, 13, 14, 2.4), segment(13, 1, 3, 14, 2.4)), 'red')


# --------------------------------------------------------------------------
# Playback.
def Simulate_xpm(c):
    c.line(0, 15, 15, 15, 'darkgrey')
    for i, (x, y) in enumerate(((1, 12), (2, 9), (3, 7), (5, 5), (7, 4), (9, 5))):
        c.set(x, y, 'grey')
    c.fill(disc(11.5, 9.5, 3.6), 'red', 'black')
    c.set(10, 8, 'lightred')
    c.set(11, 8, 'lightred')


def play_triangle(x0, y0, x1, y1, pointing=1):
    if pointing > 0:
        return polygon((x0, y0), (x1, (y0 + y1) / 2), (x0, y1))
    return polygon((x1, y0), (x0, (y0 + y1) / 2), (x1, y1))


def Play_xpm(c):
    c.fill(play_triangle(4, 1.5, 14, 14.5), 'green', 'darkgreen')


def SingleStep_xpm(c):
    c.fill(play_triangle(1, 2, 10, 14), 'green', 'darkgreen')
    c.text(12, 5, '1', 'black')


def Stop_xpm(c):
    c.rect(2, 2, 13, 13, 'red', 'black')


def Pause_xpm(c):
    c.rect(3, 2, 6, 13, 'blue', 'black')
    c.rect(9, 2, 12, 13, 'blue', 'black')


def PlayBackwards_xpm(c):
    c.fill(play_triangle(2, 1.5, 12, 14.5, -1), 'green', 'darkgreen')


def GoToPreviousFrame_xpm(c):
    c.rect(2, 3, 4, 12, 'blue', 'black')
    c.fill(play_triangle(5, 2.5, 14, 13.5, -1), 'blue', 'black')


def GoToNextFrame_xpm(c):
    c.fill(play_triangle(2, 2.5, 11, 13.5), 'blue', 'black')
    c.rect(11, 3, 13, 12, 'blue', 'black')


def GoToLastFrame_xpm(c):
    c.fill(play_triangle(0, 3.5, 6, 12.5), 'blue', 'black')
    c.fill(play_triangle(6, 3.5, 12, 12.5), 'blue', 'black')
    c.rect(12, 3, 14, 12, 'blue', 'black')


def GoToFirstFrame_xpm(c):
    c.rect(1, 3, 3, 12, 'blue', 'black')
    c.fill(play_triangle(4, 3.5, 10, 12.5, -1), 'blue', 'black')
    c.fill(play_triangle(10, 3.5, 16, 12.5, -1), 'blue', 'black')


def LoopAnimation_xpm(c):
    c.fill(union(curved_arrow(8, 8, 5.5, 2, 170, 30, 4), curved_arrow(8, 8, 5.5, 2, -10, -150, 4)), 'green')


def Razor_xpm(c):
    c.fill(polygon((1, 6), (15, 6), (15, 13), (1, 13)), 'steel', 'black')
    c.line(1, 12, 14, 12, 'white')
    c.rect(4, 8, 11, 9, 'darkgrey')
    c.fill(box(6, 2, 9, 5), 'brown', 'black')


def SnapToFrames_xpm(c):
    for x in range(1, 16, 3):
        c.line(x, 13, x, 15, 'darkgrey')
    c.line(0, 15, 15, 15, 'darkgrey')
    c.fill(union(ring(8, 6, 4.5, 3, 180, 360), box(3, 1, 5, 6), box(11, 1, 13, 6)), 'red', 'black')
    c.rect(3, 1, 5, 2, 'lightgrey')
    c.rect(11, 1, 13, 2, 'lightgrey')


# --------------------------------------------------------------------------
# State machines.
def State_xpm(c):
    c.fill(rounded(1, 3, 14, 12, 3), 'lightblue', 'darkblue')
    c.line(4, 6, 11, 6, 'darkblue')


def ConcurrentState_xpm(c):
    c.fill(rounded(1, 2, 14, 13, 3), 'lightblue', 'darkblue')
    c.line(2, 7, 13, 7, 'darkblue', dash=1)
    c.fill(rounded(3, 3, 6, 6, 1), 'blue')
    c.fill(rounded(9, 9, 12, 12, 1), 'blue')


def PassThroughState_xpm(c):
    c.fill(ring(8, 8, 5, 1.8), 'darkblue')
    c.fill(arrow(0.5, 8, 15.5, 8, 1.6, 5, 3), 'black')


def Transition_xpm(c):
    c.fill(arrow(1, 12, 14.5, 3, 1.6, 7, 5), 'black')


def DefaultTransition_xpm(c):
    c.fill(disc(3.5, 12.5, 3), 'black')
    c.fill(arrow(4, 11, 14.5, 3, 1.6, 7, 5), 'black')


def AutoThreshold_xpm(c):
    c.line(1, 1, 1, 14, 'black')
    c.line(1, 14, 15, 14, 'black')
    c.line(2, 7, 15, 7, 'red', dash=2)
    points = [(2, 12), (4, 10), (6, 5), (8, 9), (10, 3), (12, 8), (14, 6)]
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        c.line(ax, ay, bx, by, 'blue')


def shade(colour_a, colour_b, t):
    a = [int(colour_a[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(colour_b[i:i + 2], 16) for i in (1, 3, 5)]
    return '#%02X%02X%02X' % tuple(round(p + (q - p) * t) for p, q in zip(a, b))


def logo(c, size):
    """The framework's logo: a white V over a blue-to-teal tile, shaded in
    eight steps from its top left to its bottom right corner."""
    s = size / 32
    tile = rounded(0, 0, size - 1, size - 1, 6 * s)
    for (x, y) in c.mask(tile):
        step = round((x + y) / (2 * size - 2) * 7) / 7
        c.set(x, y, shade('#2F5FC4', '#1FA3A0', step))
    rim = c.mask(minus(tile, rounded(1, 1, size - 2, size - 2, 5 * s)))
    for (x, y) in rim:
        c.set(x, y, '#12305F')
    v = polygon((6 * s, 6 * s), (12 * s, 6 * s), (16 * s, 19 * s), (20 * s, 6 * s), (26 * s, 6 * s),
                (19 * s, 27 * s), (13 * s, 27 * s))
    c.fill(v, '#FFFFFF', '#12305F' if size > 16 else None)
    if size > 16:
        for (x, y) in c.mask(polygon((12 * s, 6 * s), (13.5 * s, 6 * s), (17 * s, 17 * s), (16 * s, 19 * s))):
            c.set(x, y, '#D6E4FF')


def vek32(c):
    logo(c, 32)


def vek16(c):
    logo(c, 16)


# --------------------------------------------------------------------------
# One picture per property type.
def stringProperty16(c):
    badge(c, 'darkgreen', 'lightgreen')
    c.text(3, 5, 'abc', 'darkgreen')


def intProperty16(c):
    badge(c, 'darkblue', 'lightblue')
    c.text(4, 5, '12', 'darkblue')


def boundedIntProperty16(c):
    badge(c, 'darkblue', 'lightblue')
    c.text(4, 3, '12', 'darkblue')
    slider(c, 11, 'blue')


def floatProperty16(c):
    badge(c, 'purple', 'lightred')
    c.text(2, 5, '1.5', 'purple')


def boundedFloatProperty16(c):
    badge(c, 'purple', 'lightred')
    c.text(2, 3, '1.5', 'purple')
    slider(c, 11, 'purple')


def boolProperty16(c):
    c.rect(1, 1, 14, 14, 'white', 'black')
    c.fill(polygon((3, 8), (5.5, 6.5), (7, 9), (12, 3), (13.5, 5), (7, 13)), 'green', 'darkgreen')


def referenceProperty16(c):
    c.rect(8, 1, 14, 7, 'lightblue', 'darkblue')
    c.fill(disc(3.5, 12.5, 2.5), 'orange', 'black')
    c.fill(arrow(4.5, 11.5, 10.5, 5.5, 1.5, 5, 3.5), 'black')


def filenameProperty16(c):
    page(c, 2, 0, 13, 15, 4)
    text_lines(c, 4, 11, (6, 8, 10, 12))


def directoryProperty16(c):
    folder(c, 0, 2, 15, 13)


def enumProperty16(c):
    c.rect(0, 2, 15, 13, 'white', 'black')
    for y in (4, 7, 10):
        c.rect(2, y, 3, y + 1, 'blue')
        c.line(5, y, 8, y, 'grey')
        c.line(5, y + 1, 7, y + 1, 'grey')
    c.rect(10, 3, 14, 12, 'lightgrey')
    c.line(10, 3, 10, 12, 'black')
    c.fill(polygon((10.5, 6), (14.5, 6), (12.5, 9)), 'black')


def matrix_icon(c, n):
    brackets(c, 0, 1, 15, 14)
    step = 12 / n
    for i in range(n):
        for j in range(n):
            x = round(2 + j * step + (step - 2) / 2)
            y = round(2 + i * step + (step - 2) / 2)
            c.rect(x, y, x + 1, y + 1, 'blue' if i == j else 'darkgrey')


def matrix3Property16(c):
    matrix_icon(c, 3)


def matrix4Property16(c):
    matrix_icon(c, 4)


def vector_icon(c, labels):
    n = len(labels)
    top = (16 - n * 3 - (n - 1) - 2) // 2
    brackets(c, 3, top - 1, 12, top + n * 4)
    colours = ('red', 'green', 'blue', 'darkgrey')
    for i, label in enumerate(labels):
        c.rect(5, top + i * 4 + 1, 10, top + i * 4 + 2, colours[i])


def vector3Property16(c):
    vector_icon(c, 'xyz')


def vector4Property16(c):
    vector_icon(c, 'xyzw')


def bitfieldProperty16(c):
    for i, bit in enumerate('1011'):
        x = i * 4 - (1 if i else 0)
        c.rect(x, 4, x + 4, 11, 'orange' if bit == '1' else 'white', 'black')
        c.text(x + 1 + (1 if bit == '1' else 0), 5, bit, 'black')


def referencePairSetProperty16(c):
    for y in (1, 9):
        c.rect(0, y, 4, y + 5, 'orange', 'black')
        c.rect(11, y, 15, y + 5, 'lightblue', 'darkblue')
        c.line(5, y + 2, 10, y + 2, 'black')
        c.line(5, y + 3, 10, y + 3, 'black')


def arrayProperty16(c):
    for i in range(4):
        c.rect(1, i * 4, 14, i * 4 + 3, 'white' if i % 2 else 'lightblue', 'black')
        c.line(4, i * 4 + 1, 11, i * 4 + 1, 'grey')


def dataType16(c):
    top = polygon((8, 1), (15, 4.5), (8, 8), (1, 4.5))
    left = polygon((1, 4.5), (8, 8), (8, 15), (1, 11.5))
    right = polygon((15, 4.5), (8, 8), (8, 15), (15, 11.5))
    c.fill(union(top, left, right), 'blue', 'black')
    c.fill(top, 'lightblue')
    c.fill(right, 'darkblue')


# --------------------------------------------------------------------------
# One picture per Lua value type, for script browsers.
def nil16(c):
    c.fill(ring(8, 8, 5, 1.8), 'grey')
    c.fill(segment(3, 13, 13, 3, 1.8), 'grey')


def table_icon(c):
    grid(c, 0, 2, 4, 3, 4, 'white', 'black', header='lightblue')
    c.rect(1, 3, 15, 5, 'lightblue')
    for x in (4, 8, 12):
        c.line(x, 2, x, 14, 'black')


def table16(c):
    table_icon(c)


def function16(c):
    lua_badge(c, 'lightyellow')
    c.text(4, 5, 'fn', 'brown')


def cfunc16(c):
    lua_badge(c, 'lightred')
    c.text(4, 5, 'Cf', 'red')


def number16(c):
    lua_badge(c, 'lightblue')
    c.text(4, 6, '42', 'darkblue')


def question_mark(c, colour):
    c.fill(union(ring(8, 5.8, 2.6, 1.8, -90, 180), segment(8, 8.4, 8, 9.8, 1.8)), colour)
    c.rect(7, 11, 8, 12, colour)


def unknowntype16(c):
    lua_badge(c, 'lightgrey')
    question_mark(c, 'darkgrey')


def userdata16(c):
    lua_badge(c, 'lightgreen')
    c.text(3, 6, 'ud', 'darkgreen')


def lightuserdata16(c):
    lua_badge(c, 'white')
    c.text(3, 6, 'lu', 'green')


def upvalue16(c):
    c.fill(arrow(4, 14, 4, 1, 2, 7, 4), 'purple', 'black')
    c.text(10, 9, 'v', 'purple')


def cyclictable16(c):
    table_icon(c)
    c.fill(curved_arrow(12, 10.5, 3.2, 1.4, 380, 90, 3.2), 'green', 'black', diagonal=False)


def sortAlphabetically16(c):
    c.text(1, 1, 'A', 'black')
    c.text(1, 9, 'Z', 'black')
    c.fill(arrow(11, 1, 11, 15, 2, 6, 4), 'blue', 'darkblue')


def sortByType16(c):
    c.fill(disc(2.5, 2.5, 2.2), 'red', 'black')
    c.rect(0, 6, 4, 9, 'green', 'black')
    c.fill(polygon((2.5, 11), (5, 15.5), (0, 15.5)), 'blue', 'black')
    c.fill(arrow(11, 1, 11, 15, 2, 6, 4), 'blue', 'darkblue')


# --------------------------------------------------------------------------
# Small boxes, buttons on dark grounds and panel pictures.
def blank16(c):
    pass


def box_sign(c, rim, ground, sign, plus):
    c.rect(3, 3, 11, 11, ground, rim)
    c.line(5, 7, 9, 7, sign)
    if plus:
        c.line(7, 5, 7, 9, sign)


def boxPlusWhite16(c):
    box_sign(c, 'white', None, 'white', True)


def boxMinusWhite16(c):
    box_sign(c, 'white', None, 'white', False)


def boxPlus16(c):
    box_sign(c, 'grey', 'white', 'black', True)


def boxMinus16(c):
    box_sign(c, 'grey', 'white', 'black', False)


def x_on_dark(c, ground, mark):
    dark_tile(c, ground)
    c.fill(union(segment(4.5, 4.5, 11.5, 11.5, 2), segment(11.5, 4.5, 4.5, 11.5, 2)), mark)


def whiteOnDarkX16(c):
    x_on_dark(c, 'dark', 'white')


def darkOnDarkX16(c):
    x_on_dark(c, 'darkgrey', 'dark')


def new_track(c, ground, mark):
    dark_tile(c, ground)
    c.rect(2, 10, 13, 12, mark)
    c.rect(3, 5, 8, 6, mark)
    c.rect(5, 3, 6, 8, mark)


def newTrackOnDark16(c):
    new_track(c, 'dark', 'white')


def newTrackDarkOnDark16(c):
    new_track(c, 'darkgrey', 'dark')


def extentsOnDark16(c):
    dark_tile(c)
    c.line(2, 3, 2, 12, 'white')
    c.line(13, 3, 13, 12, 'white')
    c.fill(union(arrow(8, 7.5, 3.5, 7.5, 1, 5, 2.5), arrow(8, 7.5, 12.5, 7.5, 1, 5, 2.5)), 'white')


def resetOnDark16(c):
    dark_tile(c)
    c.fill(curved_arrow(8, 9, 4.5, 1.6, -210, 90, 3.6), 'white')


def redScriptX16(c):
    page(c, 1, 0, 12, 14, 3, 'paper')
    text_lines(c, 3, 10, (4, 6, 8))
    c.fill(union(segment(8, 9, 14, 15, 2.2), segment(14, 9, 8, 15, 2.2)), 'red', 'black')


def colourWheel16(c):
    """A hue ring that pales towards the centre: twelve hues, three
    saturations."""
    for (x, y) in c.mask(disc(8, 8, 7.4)):
        dx, dy = x + 0.5 - 8, y + 0.5 - 8
        hue = round((math.degrees(math.atan2(-dy, dx)) % 360) / 30) % 12 * 30
        saturation = min(1.0, round(math.hypot(dx, dy) / 7.4 * 3) / 3 + 0.0)
        rgb = hsv(hue, max(saturation, 0.0), 1.0)
        c.set(x, y, '#%02X%02X%02X' % rgb)
    c.fill(minus(disc(8, 8, 8.4), disc(8, 8, 7.4)), 'darkgrey')


def hsv(hue, saturation, value):
    h = hue / 60
    i = int(h) % 6
    f = h - int(h)
    p, q, t = value * (1 - saturation), value * (1 - saturation * f), value * (1 - saturation * (1 - f))
    r, g, b = [(value, t, p), (q, value, p), (p, value, t), (p, q, value), (t, p, value), (value, p, q)][i]
    return tuple(round(v * 255) for v in (r, g, b))


def database16(c):
    body = union(box(2, 3, 13, 12), ellipse(8, 3.5, 6, 2.5), ellipse(8, 12.5, 6, 2.5))
    c.fill(body, 'blue', 'black')
    c.fill(ellipse(8, 3.5, 5, 1.6), 'lightblue')
    for y in (6.5, 9.5):
        c.fill(ring(8, y - 3, 6, 0.9, 180, 360), 'darkblue')


def objectBrowserIcon16(c):
    c.rect(0, 0, 5, 4, 'orange', 'black')
    c.line(2, 5, 2, 13, 'black')
    for y in (7, 12):
        c.line(3, y, 6, y, 'black')
        c.rect(7, y - 2, 12, y + 2, 'lightblue', 'darkblue')


def statsPanelIcon16(c):
    c.line(0, 15, 15, 15, 'black')
    c.line(0, 0, 0, 15, 'black')
    for x, top, colour in ((2, 9, 'blue'), (6, 4, 'green'), (10, 7, 'orange')):
        c.rect(x, top, x + 3, 14, colour, 'black')


def logIcon16(c):
    c.rect(1, 0, 14, 15, 'paper', 'black')
    for y, colour in ((3, 'blue'), (6, 'orange'), (9, 'red'), (12, 'blue')):
        c.set(3, y, colour)
        c.line(5, y, 12 - (y % 2) * 2, y, 'grey')


def wxWindowsIcon16(c):
    c.rect(0, 1, 15, 14, 'white', 'black')
    c.rect(1, 2, 14, 4, 'blue')
    c.rect(12, 2, 13, 3, 'white')
    c.rect(2, 7, 6, 12, 'lightgrey', 'grey')
    c.line(8, 7, 13, 7, 'grey')
    c.line(8, 9, 12, 9, 'grey')


def unknown16(c):
    c.fill(disc(8, 8, 7.2), 'yellow', 'black')
    question_mark(c, 'black')


def toolsWindow16(c):
    c.fill(union(segment(3, 13, 10, 6, 2.6), disc(11.5, 4.5, 3.6)), 'steel', 'black')
    c.fill(union(box(11, 0, 15, 3), polygon((12, 4.5), (15.5, 1), (15.5, 4.5))), None)
    c.fill(polygon((10.5, 1.5), (12, 4.5), (14.5, 5.5), (14.7, 4.3)), None)


def forward16(c):
    c.fill(arrow(1.5, 8, 15, 8, 4, 12, 6.5), 'green', 'darkgreen')


def back16(c):
    c.fill(arrow(14.5, 8, 1, 8, 4, 12, 6.5), 'green', 'darkgreen')


def up16(c):
    c.fill(arrow(8, 14.5, 8, 1, 4, 12, 6.5), 'green', 'darkgreen')


def clearLog(c):
    logIcon16(c)
    c.fill(union(segment(7, 7, 14, 14, 2.4), segment(14, 7, 7, 14, 2.4)), 'red', 'black')


# --------------------------------------------------------------------------
# The script editor's tool bar.
def ScriptOpenFile_xpm(c):
    folder(c, 0, 4, 12, 14, open_=True)
    page(c, 7, 0, 15, 9, 2, 'white')
    text_lines(c, 9, 13, (4, 6), 'blue')


def ScriptGoToLine_xpm(c):
    c.rect(4, 0, 15, 15, 'white', 'black')
    for y in (2, 5, 11, 13):
        c.line(6, y, 13, y, 'grey')
    c.rect(5, 7, 14, 9, 'lightyellow')
    c.line(6, 8, 13, 8, 'black')
    c.fill(arrow(0, 8, 5, 8, 1.5, 5, 3), 'red')


def ScriptComment_xpm(c):
    c.rect(1, 0, 14, 15, 'white', 'black')
    for y in (3, 7, 11):
        c.line(3, y, 4, y, 'darkgreen')
        c.line(6, y, 7, y, 'darkgreen')
        c.line(9, y, 12 - (y % 3), y, 'green')


def ScriptReplace_xpm(c):
    c.text(0, 0, 'a', 'black')
    c.text(11, 9, 'b', 'black')
    c.fill(curved_arrow(3, 12, 8, 1.5, 90, 5, 2.2), 'blue')


def big_a(c, x0, x1, y0, y1, colour):
    mid = (x0 + x1) / 2
    c.fill(union(segment(x0, y1, mid, y0, 2.4), segment(mid, y0, x1, y1, 2.4),
                 segment(x0 + (mid - x0) * 0.45, y0 + (y1 - y0) * 0.62, x1 - (x1 - mid) * 0.45,
                         y0 + (y1 - y0) * 0.62, 1.6)), colour)


def ScriptIncreaseFontSize_xpm(c):
    big_a(c, 1.5, 10.5, 1.5, 14, 'black')
    c.fill(polygon((13, 0.5), (16, 5), (10, 5)), 'green')


def ScriptDecreaseFontSize_xpm(c):
    big_a(c, 1.5, 8.5, 5, 14.5, 'black')
    c.fill(polygon((10, 1), (16, 1), (13, 5.5)), 'red')


def ScriptFind_xpm(c):
    magnifier(c)


def ScriptFindCaseSensitive_xpm(c):
    magnifier(c, 5, 5, 4, 9)
    c.text(9, 10, 'Aa', 'blue')


def ScriptFindWildcard_xpm(c):
    magnifier(c)
    c.fill(union(segment(13, 0.5, 13, 6.5, 1.2), segment(10.5, 2, 15.5, 5, 1.2), segment(15.5, 2, 10.5, 5, 1.2)),
           'red')


def ScriptFindWholeWords_xpm(c):
    magnifier(c, 5, 5, 4, 8.5)
    c.line(8, 15, 15, 15, 'blue')
    c.line(8, 13, 8, 15, 'blue')
    c.line(15, 13, 15, 15, 'blue')
    c.text(9, 9, 'ab', 'blue')


def ScriptReload_xpm(c):
    page(c, 1, 0, 12, 14, 3)
    text_lines(c, 3, 10, (5, 7))
    c.fill(curved_arrow(11, 11, 3.2, 1.4, 380, 90, 3.2), 'green', 'black', diagonal=False)


def ScriptWrapText_xpm(c):
    c.line(0, 2, 13, 2, 'black')
    c.line(0, 6, 9, 6, 'black')
    c.line(0, 13, 6, 13, 'black')
    c.fill(union(ring(11, 9.5, 3, 1.2, -90, 90), segment(11, 12.5, 8.5, 12.5, 1.2)), 'blue')
    c.fill(polygon((6.5, 12.5), (9.5, 10), (9.5, 15)), 'blue')


def ScriptBuffers_xpm(c):
    for offset in (6, 3, 0):
        c.rect(offset, 6 - offset, offset + 9, 15 - offset, 'white', 'black')
        c.line(offset + 2, 9 - offset, offset + 6, 9 - offset, 'grey')


def lineNumbers(c):
    c.rect(0, 0, 5, 15, 'lightgrey')
    for i, y in enumerate((0, 5, 10)):
        c.text(1, y + 0, str(i + 1), 'darkgrey')
        c.line(7, y + 2, 14 - i * 2, y + 2, 'black')


def scriptFolding(c):
    c.line(3, 4, 3, 15, 'grey')
    c.rect(0, 0, 6, 6, 'white', 'black')
    c.line(2, 3, 4, 3, 'black')
    c.line(3, 14, 6, 14, 'grey')
    for y in (2, 7, 10, 14):
        c.line(9, y + 1 if y == 2 else y, 15 - (y % 3), y + 1 if y == 2 else y, 'blue' if y == 2 else 'darkgrey')


# --------------------------------------------------------------------------
# The pictures by group, in registration order within each group; a size
# is (width, height), cpp the characters per pixel.
GROUPS = [
    ('Edit', 'file and edit actions', [
        'NewFile_xpm', 'OpenFile_xpm', 'SaveFile_xpm', 'SaveAllFiles_xpm', 'ImportFile_xpm',
        'ExportFile_xpm', 'Reload_xpm', 'Undo_xpm', 'Redo_xpm', 'MoveUp_xpm', 'MoveDown_xpm',
        'AddItem_xpm', 'RemoveItem_xpm', 'RemoveAllItems_xpm', 'EditItem_xpm']),
    ('Playback', 'playback controls', [
        'ClearFrames_xpm', 'Simulate_xpm', 'Play_xpm', 'SingleStep_xpm', 'Stop_xpm', 'Pause_xpm',
        'PlayBackwards_xpm', 'GoToPreviousFrame_xpm', 'GoToNextFrame_xpm', 'GoToLastFrame_xpm',
        'GoToFirstFrame_xpm', 'LoopAnimation_xpm', 'Razor_xpm', 'SnapToFrames_xpm']),
    ('States', 'state-machine elements and the framework\'s logo', [
        'State_xpm', 'ConcurrentState_xpm', 'PassThroughState_xpm', 'Transition_xpm',
        'DefaultTransition_xpm', 'AutoThreshold_xpm', 'vek32', 'vek16']),
    ('Properties', 'one picture per property type', [
        'stringProperty16', 'intProperty16', 'boundedIntProperty16', 'floatProperty16',
        'boundedFloatProperty16', 'boolProperty16', 'referenceProperty16', 'filenameProperty16',
        'directoryProperty16', 'enumProperty16', 'matrix3Property16', 'matrix4Property16',
        'vector3Property16', 'vector4Property16', 'bitfieldProperty16', 'referencePairSetProperty16',
        'arrayProperty16', 'dataType16']),
    ('LuaTypes', 'one picture per Lua value type and the two sort orders of script browsers', [
        'nil16', 'table16', 'function16', 'cfunc16', 'number16', 'unknowntype16', 'userdata16',
        'lightuserdata16', 'upvalue16', 'cyclictable16', 'sortAlphabetically16', 'sortByType16']),
    ('Panels', 'small boxes, buttons on dark grounds, panel pictures and arrows', [
        'blank16', 'boxPlusWhite16', 'boxMinusWhite16', 'whiteOnDarkX16', 'darkOnDarkX16',
        'newTrackOnDark16', 'newTrackDarkOnDark16', 'extentsOnDark16', 'resetOnDark16', 'redScriptX16',
        'colourWheel16', 'database16', 'objectBrowserIcon16', 'statsPanelIcon16', 'logIcon16',
        'wxWindowsIcon16', 'unknown16', 'toolsWindow16', 'forward16', 'back16', 'up16',
        'boxMinus16', 'boxPlus16', 'clearLog']),
    ('Script', 'the script editor\'s tool bar', [
        'ScriptOpenFile_xpm', 'ScriptGoToLine_xpm', 'ScriptComment_xpm', 'ScriptReplace_xpm',
        'ScriptIncreaseFontSize_xpm', 'ScriptDecreaseFontSize_xpm', 'ScriptFind_xpm',
        'ScriptFindCaseSensitive_xpm', 'ScriptFindWildcard_xpm', 'ScriptFindWholeWords_xpm',
        'ScriptReload_xpm', 'ScriptWrapText_xpm', 'ScriptBuffers_xpm', 'lineNumbers', 'scriptFolding']),
]

SIZES = {'vek32': (32, 32), 'table16': (17, 16), 'cyclictable16': (17, 16),
         'ScriptIncreaseFontSize_xpm': (16, 15)}
TWO_CHARACTERS = {'vek32', 'vek16', 'colourWheel16'}

KEYS = '.XoO+@#$%&*=-;:>,<1234567890qwertyuipasdfghjklzxcvbnmMNBVCZASDFGHJKLPIUYTREWQ!~^/()_`\'][{}|'


def draw(name):
    width, height = SIZES.get(name, (16, 16))
    canvas = Canvas(width, height)
    globals()[name](canvas)
    return canvas


def colour_value(colour):
    return PALETTE.get(colour, colour)


def xpm_lines(name, canvas):
    two = name in TWO_CHARACTERS
    used = []
    for row in canvas.pixels:
        for colour in row:
            value = None if colour is None else colour_value(colour)
            if value not in used:
                used.append(value)
    # The transparent ground first, then the colours by their first use.
    used.sort(key=lambda value: value is not None)
    keys = {}
    for index, value in enumerate(used):
        if value is None:
            keys[value] = '  ' if two else ' '
        elif two:
            keys[value] = KEYS[index // len(KEYS)] + KEYS[index % len(KEYS)]
        else:
            keys[value] = KEYS[index - (1 if None in used else 0)]
    lines = ['%d %d %d %d' % (canvas.width, canvas.height, len(used), 2 if two else 1)]
    lines += ['%s c %s' % (keys[value], 'None' if value is None else value) for value in used]
    for row in canvas.pixels:
        lines.append(''.join(keys[None if colour is None else colour_value(colour)] for colour in row))
    return lines


def cpp_array(name, lines):
    body = ',\n'.join('    "%s"' % line for line in lines)
    return 'const char* const %s[] = {\n%s,\n};\n' % (name, body)


def write_sources(folder):
    for group, what, names in GROUPS:
        parts = ['// The framework\'s built-in icons: %s. Drawn by\n'
                 '// tools/make-framework-icons.py; rerun it to change them.\n'
                 '#include "framework/windows/BuiltinIcons.h"\n\nnamespace VEK::Icons {\n' % what]
        for name in names:
            parts.append(cpp_array(name, xpm_lines(name, draw(name))))
        parts.append('} // namespace VEK::Icons\n')
        with open('%s/BuiltinIcons%s.cpp' % (folder, group), 'w') as out:
            out.write('\n'.join(parts))
    header = ['#pragma once',
              '/// \\file',
              '/// The framework\'s built-in XPM icons (namespace VEK::Icons), one',
              '/// constant array each; `registerXPMsWithWindowManager` (XPMData.h)',
              '/// registers all but LoopAnimation_xpm, Razor_xpm, SnapToFrames_xpm,',
              '/// boxMinus16, boxPlus16 and clearLog under their own names. Written by',
              '/// tools/make-framework-icons.py.',
              '',
              'namespace VEK::Icons {',
              '']
    for group, what, names in GROUPS:
        header.append('// %s%s' % (what[0].upper(), what[1:]))
        header += ['extern const char* const %s[];' % name for name in names]
        header.append('')
    header.append('} // namespace VEK::Icons')
    with open('%s/BuiltinIcons.h' % folder, 'w') as out:
        out.write('\n'.join(header) + '\n')


def write_preview(path, columns=10):
    """A PNG sheet of every picture in registration order (the unregistered
    ones last), 16-pixel pictures eight times and the 32-pixel logo four
    times enlarged, so that each fills a cell of 136 pixels."""
    names = [name for _, _, group in GROUPS for name in group]
    cell = 8 + 16 * 8
    rows = (len(names) + columns - 1) // columns
    width, height = columns * cell, rows * cell
    image = [[(0xB0, 0xB0, 0xB0)] * width for _ in range(height)]
    for index, name in enumerate(names):
        canvas = draw(name)
        scale = 128 // max(canvas.width, canvas.height, 16)
        left, top = (index % columns) * cell + 4, (index // columns) * cell + 4
        for y, row in enumerate(canvas.pixels):
            for x, colour in enumerate(row):
                if colour is None:
                    continue
                value = colour_value(colour)
                rgb = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
                for sy in range(scale):
                    image[top + y * scale + sy][left + x * scale:left + (x + 1) * scale] = [rgb] * scale
    raw = b''.join(b'\0' + bytes(v for pixel in row for v in pixel) for row in image)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
                  + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    write_sources('framework/windows')
    if len(sys.argv) == 3 and sys.argv[1] == '--preview':
        write_preview(sys.argv[2])
