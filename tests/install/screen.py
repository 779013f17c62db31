"""The screen of an Xvfb server started with -fbdir: its XWD file read into
RGB rows, written out as a PNG, and searched for colours."""

import pathlib
import struct
import zlib


class Screen:
    def __init__(self, xwd_file):
        data = pathlib.Path(xwd_file).read_bytes()
        header = struct.unpack(">25I", data[:100])
        header_size, depth, self.width, self.height = header[0], header[3], header[4], header[5]
        byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
        masks, colours = header[14:17], header[19]
        if bits_per_pixel != 32 or depth != 24:
            raise AssertionError(f"{xwd_file}: a {depth}-bit screen of {bits_per_pixel}-bit pixels; start Xvfb with 24 bits")
        order = "<" if byte_order == 0 else ">"
        start = header_size + colours * 12
        shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
        self.rows = []
        for y in range(self.height):
            line = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * self.width]
            pixels = struct.unpack(f"{order}{self.width}I", line)
            self.rows.append(bytes(b for p in pixels for b in ((p & masks[0]) >> shifts[0], (p & masks[1]) >> shifts[1],
                                                              (p & masks[2]) >> shifts[2])))

    def count(self, colour, tolerance=0):
        """Pixels within `tolerance` of `colour` (r, g, b) in every channel."""
        total = 0
        for row in self.rows:
            for x in range(0, len(row), 3):
                if all(abs(row[x + c] - colour[c]) <= tolerance for c in range(3)):
                    total += 1
        return total

    def save_png(self, file):
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        raw = b"".join(b"\0" + row for row in self.rows)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
        pathlib.Path(file).write_bytes(png)
