"""Writes, through ASE, a CHGCAR of a valence-like density: one silicon atom
in a simple cubic cell of 3 Å whose density is a shell around the atom,
(r/w)^2 exp(-r^2 / 2w^2) summed over the images, so the core holds a minimum.

Usage: core_minimum_chgcar.py OUTPUT"""

import sys

import numpy as np
from ase import Atoms
from ase.calculators.vasp import VaspChargeDensity

CELL, POINTS, WIDTH = 3.0, 30, 0.6  # Å, per axis, Å
ATOM = np.array([0.37, 0.41, 0.53])  # fractional, off the grid points

atoms = Atoms("Si", scaled_positions=[ATOM], cell=[CELL] * 3, pbc=True)
steps = np.arange(POINTS) / POINTS
fractional = np.stack(np.meshgrid(steps, steps, steps, indexing="ij"))
rho = np.zeros((POINTS,) * 3)
for shift in np.ndindex(3, 3, 3):
    offset = (fractional - (ATOM + np.array(shift) - 1)[:, None, None, None]) * CELL
    r2 = (offset**2).sum(axis=0)
    rho += r2 / WIDTH**2 * np.exp(-r2 / (2 * WIDTH**2))
density = VaspChargeDensity(None)
density.atoms = [atoms]
density.chg = [rho]
density.write(sys.argv[1], format="chgcar")
