"""Volume files written by ASE, and numpy's own differences and profiles of
them, for the tests of --subtract and --profile on volume files.

    volume_outputs.py write DIRECTORY
        Writes, with ASE, three cube files of one monoclinic box (ab.cube,
        a.cube, b.cube) and three CHGCARs of one hexagonal cell (CHGCAR_AB,
        CHGCAR_A, CHGCAR_B), each set with atoms of its own; and files that
        differ from ab.cube in one thing each: counts.cube (the counts),
        axis.cube (one axis), origin.cube (the origin).
    volume_outputs.py step FILE
        Writes, with ASE, a CHGCAR of a hexagonal cell 6 A high whose
        density is a step along c of period 3 A: 1 over its lower half,
        0 over its upper half.
    volume_outputs.py difference DIFFERENCE.cube SHOWN OTHER...
        numpy's SHOWN - OTHER - ... of the volumes as ASE reads them, against
        the difference cube the viewer wrote: prints JSON with the count of
        values that differ and the largest relative deviation. CHGCAR values
        (ASE: e/A^3) are taken to e/bohr^3 as the viewer holds them.
    volume_outputs.py profile PROFILE.csv FILE AXIS [WINDOW_ANGSTROM]
        numpy's plane average of the CHGCAR FILE along AXIS (0, 1, 2), the
        planes' distances along their normal, the plane integral and the
        cumulative trapezoid rule, against the CSV the viewer wrote: prints
        JSON with the largest relative deviation of each column.
"""
import json
import sys

import numpy as np
from ase import Atoms
from ase.calculators.vasp import VaspChargeDensity
from ase.io.cube import read_cube_data, write_cube
# The viewer's Å per bohr (ASE's CODATA value differs in the ninth digit).
Bohr = 0.5291772083

HEXAGONAL = [[3.2, 0.0, 0.0], [-1.6, 1.6 * np.sqrt(3.0), 0.0], [0.0, 0.0, 5.1]]
MONOCLINIC = [[4.0, 0.0, 0.0], [0.0, 3.5, 0.0], [1.2, 0.0, 3.0]]


def field(shape, seed):
    """A smooth periodic field with some noise, different for every seed."""
    i, j, k = np.meshgrid(*(np.arange(n) / n for n in shape), indexing="ij")
    noise = np.random.default_rng(seed).random(shape)
    return 0.5 + 0.3 * np.cos(2 * np.pi * i) * np.sin(2 * np.pi * (j + k)) + 0.1 * np.cos(4 * np.pi * k) + 0.01 * noise


def write_cube_file(path, symbols, cell, shape, seed, origin=(0.5, -0.25, 1.0)):
    count = len(Atoms(symbols))
    atoms = Atoms(symbols, scaled_positions=np.linspace(0.2, 0.6, count)[:, None] * [1, 1, 1], cell=cell)
    with open(path, "w") as cube:
        write_cube(cube, atoms, data=field(shape, seed), origin=list(origin), comment="written by ASE")


def write_chgcar(path, symbols, seed):
    count = len(Atoms(symbols))
    atoms = Atoms(symbols, scaled_positions=np.linspace(0.1, 0.7, count)[:, None] * [1, 1, 1], cell=HEXAGONAL,
                  pbc=True)
    density = VaspChargeDensity(filename=None)
    density.atoms = [atoms]
    density.chg = [field((9, 10, 16), seed)]
    density.write(path, format="chgcar")


def write(directory):
    shape = (7, 6, 8)
    write_cube_file(f"{directory}/ab.cube", "COH", MONOCLINIC, shape, 1)
    write_cube_file(f"{directory}/a.cube", "CO", MONOCLINIC, shape, 2)
    write_cube_file(f"{directory}/b.cube", "H", MONOCLINIC, shape, 3)
    write_cube_file(f"{directory}/counts.cube", "H", MONOCLINIC, (7, 6, 9), 4)
    write_cube_file(f"{directory}/axis.cube", "H", [[4.0, 0.0, 0.0], [0.0, 3.5, 0.0], [1.0, 0.0, 3.0]], shape, 5)
    write_cube_file(f"{directory}/origin.cube", "H", MONOCLINIC, shape, 6, origin=(0.5, -0.25, 1.1))
    write_chgcar(f"{directory}/CHGCAR_AB", "MgOH", 7)
    write_chgcar(f"{directory}/CHGCAR_A", "MgO", 8)
    write_chgcar(f"{directory}/CHGCAR_B", "H", 9)


def step(path):
    atoms = Atoms("H", scaled_positions=[[0, 0, 0]], cell=HEXAGONAL[:2] + [[0.0, 0.0, 6.0]], pbc=True)
    data = np.zeros((4, 4, 24))
    data[:, :, (np.arange(24) % 12) < 6] = 1.0
    density = VaspChargeDensity(filename=None)
    density.atoms = [atoms]
    density.chg = [data]
    density.write(path, format="chgcar")


def values_of(path):
    """The volume in e/bohr^3, ASE's order (first axis slowest)."""
    if path.endswith(".cube"):
        return read_cube_data(path)[0]
    return VaspChargeDensity(path).chg[0] * Bohr**3


def difference(written, shown, *others):
    got = read_cube_data(written)[0]
    expected = values_of(shown)
    for other in others:
        expected = expected - values_of(other)
    same_shape = got.shape == expected.shape
    json.dump({
        "shape_equal": same_shape,
        "differing": int(np.count_nonzero(got != expected)) if same_shape else -1,
        "deviation": float(np.max(np.abs(got - expected) / np.max(np.abs(expected)))) if same_shape else -1.0,
    }, sys.stdout)


def relative(got, expected):
    scale = np.max(np.abs(expected))
    return float(np.max(np.abs(got - expected)) / scale) if scale > 0 else float(np.max(np.abs(got)))


def profile(csv, path, axis, window=None):
    axis = int(axis)
    values = values_of(path)
    cell = VaspChargeDensity(path).atoms[0].cell.array / Bohr  # bohr
    shape = values.shape
    first, second = [a for a in range(3) if a != axis]
    normal = np.cross(cell[first], cell[second])
    face = np.linalg.norm(normal)
    spacing = abs(np.dot(cell[axis], normal)) / face / shape[axis]
    distance = spacing * np.arange(shape[axis])
    mean = values.mean(axis=(first, second))
    plane = mean * face
    cumulative = np.concatenate([[0.0], np.cumsum(np.diff(distance) * (plane[1:] + plane[:-1]) / 2.0)])
    table = np.genfromtxt(csv, delimiter=",", skip_header=1, names=True)
    name = table.dtype.names[0].split("_")[0]
    result = {
        "rows": int(table.shape[0]),
        "distance_bohr": relative(table[name + "_BOHR"], distance),
        "distance_angstrom": relative(table[name + "_ANGSTROM"], distance * Bohr),
        "mean": relative(table["mean"], mean),
        "plane_integral": relative(table["plane_integral"], plane),
        "cumulative": relative(table["cumulative"], cumulative),
    }
    if window is not None:
        # The periodic mean, linear between planes, integrated over the window
        # by numpy's trapezoid rule at every plane (and image of one) inside
        # it, where the integral is exact.
        period = spacing * shape[axis]
        half = float(window) / Bohr / 2
        images = np.concatenate([distance + n * period for n in range(-3, 4)])
        macroscopic = []
        for d in distance:
            x = np.unique(np.concatenate([[d - half, d + half], images[np.abs(images - d) < half]]))
            y = np.interp(x, np.append(distance, period), np.append(mean, mean[0]), period=period)
            macroscopic.append(np.trapz(y, x) / (2 * half))
        result["macroscopic"] = relative(table["macroscopic"], np.array(macroscopic))
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    {"write": write, "step": step, "difference": difference, "profile": profile}[sys.argv[1]](*sys.argv[2:])
