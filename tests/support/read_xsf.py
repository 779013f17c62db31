"""Reads an XSF file with ASE and prints what it found as JSON.

Floats are printed as float.hex() so the C++ side can compare them bit for
bit. The data comes in ASE's (x, y, z) order, z fastest.
"""
import json
import sys

from ase.io.xsf import read_xsf


def hexes(values):
    return [float(v).hex() for v in values]


def main(path):
    with open(path) as xsf:
        data, atoms = read_xsf(xsf, read_data=True)
    json.dump({
        "shape": [int(n) for n in data.shape],
        "data": hexes(data.ravel(order="C")),
        "pbc": [bool(p) for p in atoms.pbc],
        "cell": [hexes(row) for row in atoms.cell[:]],
        "numbers": [int(n) for n in atoms.numbers],
        "positions": [hexes(p) for p in atoms.positions],
    }, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
