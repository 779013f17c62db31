"""Checks a difference cube and its profile against numpy.

    numpy_difference.py DIFFERENCE.cube PROFILE.csv AREA_BOHR2 SHOWN.cube OTHER.cube...

Reads every cube with ASE; numpy forms SHOWN - OTHER - ... in doubles and
compares it with the difference cube value for value. From the expected
field it forms the plane means and, with the profile's own z_BOHR column and
the given area, the cumulative trapezoid integral. Prints JSON: the count of
values that differ, and the means and cumulative integrals as float.hex().
"""
import json
import sys

import numpy as np
from ase.io.cube import read_cube_data


def main(difference, profile, area, shown, *others):
    got, _ = read_cube_data(difference)
    expected, _ = read_cube_data(shown)
    for other in others:
        expected = expected - read_cube_data(other)[0]
    table = np.genfromtxt(profile, delimiter=",", skip_header=1, names=True)
    z = np.atleast_1d(table["z_BOHR"])
    mean = expected.mean(axis=(0, 1))  # ASE's order is x, y, z
    plane = mean * float(area)
    cumulative = np.concatenate([[0.0], np.cumsum(np.diff(z) * (plane[1:] + plane[:-1]) / 2.0)])
    json.dump({
        "shape_equal": got.shape == expected.shape,
        "differing": int(np.count_nonzero(got != expected)) if got.shape == expected.shape else -1,
        "mean": [float(v).hex() for v in mean],
        "cumulative": [float(v).hex() for v in cumulative],
    }, sys.stdout)


if __name__ == "__main__":
    main(*sys.argv[1:])
