#pragma once
// VASP CHGCAR and CHG files: a title; a scale factor (a negative one is the
// cell volume in Å³); three lattice vectors; the element symbols (VASP 5; for
// VASP 4 files the title's first words stand for them when there are as many
// as species); the atom counts per element; an optional "Selective dynamics"
// line; "Direct" or "Cartesian" and the positions; a blank line; the grid
// counts; then counts[0] counts[1] counts[2] values, the first axis fastest.
//
// The values are the density times the cell volume: they are divided by the
// cell volume in bohr³ (see volume_file.h). The grid is one periodic cell
// without end points. What follows the first grid (augmentation
// occupancies, the magnetisation grid of a spin-polarised run) is not read:
// after the values the next line that is not blank must be the end, an
// "augmentation" line or the grid counts again. So a CHGCAR gives the total
// density.
//
// Every failure is an InputFailure naming the file, the line and the field;
// fewer or more values than the grid counts ask for is one.

#include <string>
#include <string_view>

#include "readers/volume_file.h"

namespace nerovix {

Volume read_vasp_volume(std::string_view text, std::string_view file);
Volume read_vasp_volume_file(const std::string& path);

}  // namespace nerovix
