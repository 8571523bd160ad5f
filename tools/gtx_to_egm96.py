#!/usr/bin/env python3
"""Writes a geoid grid in the GTX layout (such as proj-data's egm96_15.gtx)
as the library's EGM96 grid file, for the EGM96 vertical methods.

Usage: gtx_to_egm96.py INPUT.gtx OUTPUT.grd

The output goes under the data home as vertical/egm/NAME.grd, where a
transformation's Dataset_NAME finds it. GTX holds a 40-byte big-endian
header (south, west, latitude step and longitude step as 8-byte reals, then
rows and columns as 4-byte integers) and the heights as big-endian 4-byte
reals, rows from the south. The EGM96 file holds six big-endian 4-byte
reals (south, north, west, east, latitude step, longitude step) and the
same heights, rows from the north. A global grid without a closing column
(columns x step = 360 degrees) is written as it is: the methods wrap it at
180 degrees.
"""
import struct
import sys

HEADER = struct.Struct(">4d2i")


def convert(source: bytes) -> bytes:
    if len(source) < HEADER.size:
        raise ValueError("too short for a GTX header")
    south, west, dlat, dlon, rows, cols = HEADER.unpack_from(source)
    if rows < 2 or cols < 2 or not (dlat > 0 and dlon > 0):
        raise ValueError(f"not a grid: {rows} rows, {cols} columns, steps {dlat}, {dlon}")
    row_bytes = 4 * cols
    if len(source) != HEADER.size + rows * row_bytes:
        raise ValueError(f"{len(source)} bytes, expected {HEADER.size + rows * row_bytes}")
    north = south + dlat * (rows - 1)
    east = west + dlon * (cols - 1)
    for name, value in (("south", south), ("north", north), ("west", west), ("east", east)):
        # The EGM96 header holds 4-byte reals: an edge it cannot hold would
        # move every node.
        if struct.unpack(">f", struct.pack(">f", value))[0] != value:
            raise ValueError(f"the {name} edge {value} does not fit a 4-byte real")
    out = [struct.pack(">6f", south, north, west, east, dlat, dlon)]
    body = memoryview(source)[HEADER.size:]
    for r in range(rows - 1, -1, -1):
        out.append(body[r * row_bytes:(r + 1) * row_bytes])
    return b"".join(out)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "rb") as f:
        source = f.read()
    try:
        data = convert(source)
    except ValueError as e:
        sys.stderr.write(f"{argv[1]}: {e}\n")
        return 1
    with open(argv[2], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
