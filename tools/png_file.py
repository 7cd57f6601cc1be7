"""The one PNG writer the tools share: uncompressed rows already laid out with their filter bytes."""

import struct
import zlib


def write_png(path, width, height, colour_type, raw):
    """Writes `raw` (each row led by a 0 filter byte) as an 8-bit PNG of `colour_type` (2 RGB, 6 RGBA)."""
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
