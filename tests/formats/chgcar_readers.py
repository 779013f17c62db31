"""A CHGCAR that ASE writes, and how pymatgen and ASE read a CHGCAR against
another, for the tests of the CHGCAR writer.

    chgcar_readers.py write FILE
        Writes, with ASE, a spin-free CHGCAR of a triclinic cell holding Mg, O
        and H on a 9 x 10 x 12 grid of a smooth field with some noise.
    chgcar_readers.py compare FILE REFERENCE
        Reads both with pymatgen (Chgcar.from_file) and with ASE
        (VaspChargeDensity, ase.io.read format vasp) and prints JSON: for each
        reader whether the grids' shapes and the species agree, and the
        largest relative deviation of the values and the largest deviation
        of the lattice (A) and of the atoms' Cartesian positions (A).
"""
import json
import sys

import numpy as np
from ase import Atoms
from ase.calculators.vasp import VaspChargeDensity
import ase.io
from pymatgen.io.vasp import Chgcar

TRICLINIC = [[4.1, 0.0, 0.0], [0.9, 3.7, 0.0], [0.6, -0.4, 4.4]]


def write(path):
    shape = (9, 10, 12)
    i, j, k = np.meshgrid(*(np.arange(n) / n for n in shape), indexing="ij")
    noise = np.random.default_rng(5).random(shape)
    data = 0.4 + 0.3 * np.cos(2 * np.pi * i) * np.sin(2 * np.pi * (j + k)) + 0.05 * np.cos(4 * np.pi * k) + 0.01 * noise
    atoms = Atoms("MgOH", scaled_positions=[[0.0, 0.0, 0.0], [0.5, 0.25, 0.75], [0.1, 0.8, 0.3]], cell=TRICLINIC,
                  pbc=True)
    density = VaspChargeDensity(filename=None)
    density.atoms = [atoms]
    density.chg = [data]
    density.write(path, format="chgcar")


def deviation(a, b):
    a, b = np.asarray(a, float), np.asarray(b, float)
    if a.shape != b.shape:
        return None
    return float(np.max(np.abs(a - b))) if a.size else 0.0


def relative(a, b):
    a, b = np.asarray(a, float), np.asarray(b, float)
    if a.shape != b.shape:
        return None
    return float(np.max(np.abs(a - b)) / np.max(np.abs(b)))


def compare(path, reference):
    ours, theirs = Chgcar.from_file(path), Chgcar.from_file(reference)
    report = {"pymatgen": {
        "shape_equal": ours.data["total"].shape == theirs.data["total"].shape,
        "species_equal": [str(s) for s in ours.structure.species] == [str(s) for s in theirs.structure.species],
        "values": relative(ours.data["total"], theirs.data["total"]),
        "lattice": deviation(ours.structure.lattice.matrix, theirs.structure.lattice.matrix),
        "positions": deviation(ours.structure.cart_coords, theirs.structure.cart_coords),
    }}
    ours, theirs = VaspChargeDensity(path), VaspChargeDensity(reference)
    read, read_reference = ase.io.read(path, format="vasp"), ase.io.read(reference, format="vasp")
    report["ase"] = {
        "shape_equal": ours.chg[-1].shape == theirs.chg[-1].shape,
        "species_equal": read.get_chemical_symbols() == read_reference.get_chemical_symbols()
        and ours.atoms[-1].get_chemical_symbols() == theirs.atoms[-1].get_chemical_symbols(),
        "values": relative(ours.chg[-1], theirs.chg[-1]),
        "lattice": max(deviation(read.cell[:], read_reference.cell[:]),
                       deviation(ours.atoms[-1].cell[:], theirs.atoms[-1].cell[:])),
        "positions": max(deviation(read.positions, read_reference.positions),
                         deviation(ours.atoms[-1].positions, theirs.atoms[-1].positions)),
    }
    print(json.dumps(report))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2])
    else:
        compare(sys.argv[2], sys.argv[3])
