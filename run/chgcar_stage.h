#pragma once
// The CHGCAR stage: the volume shown (after --add and --subtract) as a VASP
// CHGCAR (formats/vasp_format.h), for VASP's own tools, pymatgen, ASE and
// the crystal viewers. VASP's grids are one periodic cell, so only such a
// volume is written: a box (a cube file's grid, a project's slices) is
// refused, naming the file and why.

#include <string>

#include "readers/volume.h"

namespace nerovix {

struct CommandTarget;

// Writes `volume` as `file`, replacing it whole; a volume that cannot be a
// CHGCAR is a Failure naming it and why, and nothing is written.
void write_volume_chgcar(const Volume& volume, const std::string& file);

// A project's stacked slices sample a box, never one periodic cell: --chgcar
// with a project directory is a UsageError before anything is read.
void chgcar_needs_volume_file(const CommandTarget& t);

}  // namespace nerovix
