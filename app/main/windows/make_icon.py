#!/usr/bin/env python3
"""Draws the program's icon: a white Q on a rounded square of the product's
blue, at the sizes Windows asks for, written as one .ico file.

    make_icon.py OUTPUT.ico
"""
import math
import struct
import sys

BLUE = (0x00, 0x5F, 0xB8)
WHITE = (0xFF, 0xFF, 0xFF)
SIZES = (16, 20, 24, 32, 40, 48, 64)
SUPER = 4  # samples per pixel side, for smooth edges


def coverage(x, y):
    """What covers the point (x, y) of the unit square: 0 nothing, 1 the
    square, 2 the letter."""
    # Rounded square, corner radius 0.18.
    r = 0.18
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return 0
    # The Q: a ring round the centre and a tail down to the right.
    dx, dy = x - 0.5, y - 0.47
    d = math.hypot(dx, dy)
    if 0.19 <= d <= 0.31:
        return 2
    # The tail: a thick segment from inside the ring to the lower right.
    ax, ay, bx, by = 0.55, 0.56, 0.80, 0.82
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
    px, py = ax + t * (bx - ax), ay + t * (by - ay)
    if math.hypot(x - px, y - py) <= 0.065:
        return 2
    return 1


def draw(size):
    """Rows bottom-up of BGRA pixels, as a DIB holds them."""
    rows = []
    for row in range(size - 1, -1, -1):
        line = bytearray()
        for col in range(size):
            square = letter = 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    c = coverage((col + (sx + 0.5) / SUPER) / size, (row + (sy + 0.5) / SUPER) / size)
                    square += c >= 1
                    letter += c == 2
            n = SUPER * SUPER
            alpha = square / n
            if square:
                mix = letter / square
                rgb = [round(BLUE[i] * (1 - mix) + WHITE[i] * mix) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            line += bytes((rgb[2], rgb[1], rgb[0], round(alpha * 255)))
        rows.append(bytes(line))
    return rows


def dib(size):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(draw(size))
    mask_row = ((size + 31) // 32) * 4  # the AND mask: all zero, alpha decides
    return header + pixels + bytes(mask_row * size)


def main():
    images = [dib(s) for s in SIZES]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b''.join(images)
    with open(sys.argv[1], 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
