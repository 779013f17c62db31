"""Reads a cube file with ASE and prints what it found as JSON.

Floats are printed as float.hex() so the C++ side can compare them bit for
bit. The data comes in ASE's (x, y, z) order, z fastest.
"""
import json
import sys

from ase.io.cube import read_cube, read_cube_data
from ase.units import Bohr


def hexes(values):
    return [float(v).hex() for v in values]


def main(path):
    data, atoms = read_cube_data(path)
    with open(path) as cube:
        origin = read_cube(cube)["origin"]
    json.dump({
        "shape": [int(n) for n in data.shape],
        "data": hexes(data.ravel(order="C")),
        "origin": hexes(origin),
        "cell": [hexes(row) for row in atoms.cell[:]],
        "numbers": [int(n) for n in atoms.numbers],
        "positions": [hexes(p) for p in atoms.positions],
        "bohr": float(Bohr).hex(),
    }, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
