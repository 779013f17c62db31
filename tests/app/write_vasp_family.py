"""Writes volume files with ASE for the tests of VASP's volume family and of
periodic cells, as users' own scripts and workflows do.

Usage: write_vasp_family.py OUTPUT_DIRECTORY

- CHGCAR_spin: a spin-polarised CHGCAR of a skewed MgO cell whose total
  density at grid point (i, j, k) is 1 + i + 10 j + 100 k and whose
  magnetisation is 0.5 + i - j (in e/Å³);
- AECCAR0 and AECCAR2: the core part 2 + i and the valence part 3 + 10 j of
  the same cell;
- CHGCAR_cell, cell.cube and cell.xsf: one periodic density, Gaussians on
  the sites of rock salt in its cubic cell, as a CHGCAR, as a cube of the
  cell without end points (values in e/bohr³, as a cube holds them) and as
  ASE's XSF of the crystal.
"""
import sys

import numpy as np
from ase import Atoms
from ase.calculators.vasp import VaspChargeDensity
from ase.io.cube import write_cube
from ase.io.xsf import write_xsf
from ase.units import Bohr


def write_chgcar(path, atoms, grids):
    density = VaspChargeDensity(filename=None)
    density.atoms = [atoms]
    density.chg = [grids[0]]
    if len(grids) > 1:
        density.chgdiff = [grids[1]]
    density.write(path, format="chgcar")


def rock_salt_density(a, n):
    """Gaussians at the Mg and O sites of a cubic rock salt cell of edge a
    (Å), sampled on n points per axis without end points, with their
    periodic images."""
    f = np.arange(n) / n
    x, y, z = np.meshgrid(f, f, f, indexing="ij")
    rho = np.zeros_like(x)
    sites = [((0, 0, 0), 30.0, 1.2), ((0.5, 0.5, 0), 30.0, 1.2), ((0.5, 0, 0.5), 30.0, 1.2), ((0, 0.5, 0.5), 30.0, 1.2),
             ((0.5, 0, 0), 60.0, 2.0), ((0, 0.5, 0), 60.0, 2.0), ((0, 0, 0.5), 60.0, 2.0), ((0.5, 0.5, 0.5), 60.0, 2.0)]
    for (sx, sy, sz), height, exponent in sites:
        for image in np.ndindex(3, 3, 3):
            ix, iy, iz = (np.array(image) - 1)
            d2 = ((x - sx - ix) ** 2 + (y - sy - iy) ** 2 + (z - sz - iz) ** 2) * a * a
            rho += height * np.exp(-exponent * d2)
    return rho


def main(directory):
    cell = [[4.0, 0.0, 0.0], [1.0, 3.5, 0.0], [0.5, 0.25, 3.0]]
    mgo = Atoms("MgO", scaled_positions=[[0.0, 0.0, 0.0], [0.5, 0.25, 0.75]], cell=cell, pbc=True)
    i, j, k = np.meshgrid(np.arange(5), np.arange(6), np.arange(7), indexing="ij")
    write_chgcar(f"{directory}/CHGCAR_spin", mgo, [1.0 + i + 10.0 * j + 100.0 * k, 0.5 + i - j])
    write_chgcar(f"{directory}/AECCAR0", mgo, [2.0 + i + 0.0 * j])
    write_chgcar(f"{directory}/AECCAR2", mgo, [3.0 + 10.0 * j + 0.0 * i])

    a, n = 4.2, 28
    crystal = Atoms("Mg4O4", scaled_positions=[[0, 0, 0], [0.5, 0.5, 0], [0.5, 0, 0.5], [0, 0.5, 0.5],
                                               [0.5, 0, 0], [0, 0.5, 0], [0, 0, 0.5], [0.5, 0.5, 0.5]],
                    cell=[a, a, a], pbc=True)
    rho = rock_salt_density(a, n)
    write_chgcar(f"{directory}/CHGCAR_cell", crystal, [rho])
    with open(f"{directory}/cell.cube", "w") as cube:
        write_cube(cube, crystal, data=rho * Bohr ** 3)
    with open(f"{directory}/cell.xsf", "w") as xsf:
        write_xsf(xsf, [crystal], data=rho)


if __name__ == "__main__":
    main(sys.argv[1])
