#!/usr/bin/env python3
"""Reads X window dumps (xwd) for the real-window test, with the standard library alone.

  xwdpixels.py changed A.xwd B.xwd X Y W H   share of the pixels of the rectangle that differ
  xwdpixels.py busy A.xwd X Y W H            share of the rectangle's pixels unlike its commonest colour
  xwdpixels.py png A.xwd OUT.png             the dump as a PNG, to look at
"""
import struct
import sys
import zlib
from collections import Counter


def load(path):
    data = open(path, 'rb').read()
    # The header is 25 big-endian 32-bit fields, then the window name, then the colour map.
    h = struct.unpack('>25I', data[:100])
    header_size, version, fmt, depth, width, height = h[0], h[1], h[2], h[3], h[4], h[5]
    byte_order, bpp, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
    masks = h[14], h[15], h[16]
    if version != 7 or fmt != 2 or bpp not in (24, 32):
        sys.exit('%s: only 24/32-bit ZPixmap dumps are read (format %d, %d bits)' % (path, fmt, bpp))
    pixels = data[header_size + 12 * ncolors:]
    step = bpp // 8

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in masks]
    order = 'little' if byte_order == 0 else 'big'
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        row = []
        for x in range(width):
            v = int.from_bytes(line[x * step:x * step + step], order)
            row.append(tuple((v & m) >> s for m, s in zip(masks, shifts)))
        rows.append(row)
    return width, height, rows


def rect(rows, x, y, w, h):
    return [p for r in rows[y:y + h] for p in r[x:x + w]]


def main(argv):
    cmd = argv[1]
    if cmd == 'changed':
        _, _, a = load(argv[2])
        _, _, b = load(argv[3])
        x, y, w, h = map(int, argv[4:8])
        pa, pb = rect(a, x, y, w, h), rect(b, x, y, w, h)
        differ = sum(1 for p, q in zip(pa, pb) if max(abs(i - j) for i, j in zip(p, q)) > 24)
        print('%.3f' % (differ / max(1, len(pa))))
    elif cmd == 'busy':
        _, _, a = load(argv[2])
        x, y, w, h = map(int, argv[3:7])
        pa = rect(a, x, y, w, h)
        common = Counter(pa).most_common(1)[0][0]
        unlike = sum(1 for p in pa if max(abs(i - j) for i, j in zip(p, common)) > 24)
        print('%.3f' % (unlike / max(1, len(pa))))
    elif cmd == 'png':
        w, h, rows = load(argv[2])
        raw = b''.join(b'\0' + bytes(c for p in r for c in p) for r in rows)

        def chunk(kind, body):
            return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b'')
        open(argv[3], 'wb').write(png)
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
