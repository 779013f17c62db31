"""Writes volumes with ASE, as users' own scripts and other codes' tools do:
a cube file and VASP CHGCAR and CHG files of a two-atom skewed cell whose
value at grid point (i, j, k) is 1 + i + 10 j + 100 k (in e/Å³).

Usage: write_ase_volumes.py OUTPUT_DIRECTORY
"""
import sys

import numpy as np
from ase import Atoms
from ase.calculators.vasp import VaspChargeDensity
from ase.io.cube import write_cube


def main(directory):
    cell = [[4.0, 0.0, 0.0], [1.0, 3.5, 0.0], [0.5, 0.25, 3.0]]
    atoms = Atoms("MgO", scaled_positions=[[0.0, 0.0, 0.0], [0.5, 0.25, 0.75]], cell=cell, pbc=True)
    i, j, k = np.meshgrid(np.arange(5), np.arange(6), np.arange(7), indexing="ij")
    data = 1.0 + i + 10.0 * j + 100.0 * k
    with open(f"{directory}/cell.cube", "w") as cube:
        write_cube(cube, atoms, data=data, origin=[0.5, -0.25, 1.0], comment="skewed cell")
    density = VaspChargeDensity(filename=None)
    density.atoms = [atoms]
    density.chg = [data]
    density.write(f"{directory}/CHGCAR", format="chgcar")
    density.write(f"{directory}/CHG", format="chg")


if __name__ == "__main__":
    main(sys.argv[1])
