#!/usr/bin/env python3
"""Draws res/vornak.ico, a 32x32 16-colour icon (a film frame whose label
tag turns from upper to lower case), and the same picture as res/vornak.png
for the Linux desktop. Run it again after changing the art."""
import struct
import sys
import zlib

# The standard 16-colour palette, as (blue, green, red).
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128),
    (128, 128, 0), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# Palette indices used below.
BLACK, BLUE, RED, GREEN, WHITE, YELLOW, LIME = 0, 9, 12, 10, 15, 14, 10
# 3x5 letters: the upper-case label and the lower-case one it becomes.
GLYPHS = {
    'D': ["110", "101", "101", "101", "110"], 'V': ["101", "101", "101", "101", "010"],
    'S': ["011", "100", "010", "001", "110"], 'd': ["001", "001", "011", "101", "011"],
    'v': ["000", "000", "101", "101", "010"], 's': ["000", "011", "110", "011", "110"],
}


def draw():
    """Returns 32 rows of palette indices, None for transparent pixels."""
    px = [[None] * 32 for _ in range(32)]

    def fill(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = c

    fill(2, 1, 29, 30, BLACK)                # film strip
    for y in range(2, 30, 3):                # sprocket holes
        px[y][3] = px[y][28] = WHITE
    fill(5, 1, 26, 30, BLUE)                 # the frame
    for top, frame, ink, word in ((3, YELLOW, RED, "DVSD"), (19, LIME, BLACK, "dvsd")):
        fill(6, top, 25, top + 8, frame)
        fill(7, top + 1, 24, top + 7, BLACK if ink == RED else WHITE)
        for i, ch in enumerate(word):
            for gy, line in enumerate(GLYPHS[ch]):
                for gx, bit in enumerate(line):
                    if bit == "1":
                        px[top + 2 + gy][9 + i * 4 + gx] = ink
    fill(15, 13, 16, 15, WHITE)              # arrow shaft
    for i, half in enumerate((3, 2, 1)):      # arrow head, pointing down
        fill(16 - half, 16 + i, 15 + half, 16 + i, WHITE)
    return px


def main(path):
    rows = draw()
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # DIBs are stored bottom-up
        for x in range(0, 32, 2):
            hi, lo = (c or 0 for c in row[x:x + 2])
            xor.append(hi << 4 | lo)
        bits = 0
        for x, c in enumerate(row):
            if c is None:
                bits |= 1 << (31 - x)
        mask += bits.to_bytes(4, 'big')
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    colours = b''.join(bytes((b, g, r, 0)) for b, g, r in PALETTE)
    image = header + colours + bytes(xor) + bytes(mask)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4,
                                                           len(image), 6 + 16)
    with open(path, 'wb') as out:
        out.write(directory + image)


def write_png(path):
    rows = draw()
    raw = b''
    for row in rows:
        raw += b'\0'
        for c in row:
            if c is None:
                raw += bytes((0, 0, 0, 0))
            else:
                b, g, r = PALETTE[c]
                raw += bytes((r, g, b, 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    header = struct.pack('>IIBBBBB', 32, 32, 8, 6, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                  chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    folder = sys.argv[1] if len(sys.argv) > 1 else 'res'
    main(folder + '/vornak.ico')
    write_png(folder + '/vornak.png')
