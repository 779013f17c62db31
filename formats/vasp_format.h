#pragma once
// The files of VASP's volume family (CHGCAR, CHG, AECCAR*, PARCHG, ELFCAR,
// LOCPOT; their names below): a title; a scale factor (a negative one is the
// cell volume in Å³); three lattice vectors; the element symbols (VASP 5; for
// VASP 4 files the title's first words stand for them when there are as many
// as species); the atom counts per element; an optional "Selective dynamics"
// line; "Direct" or "Cartesian" and the positions; a blank line; the grid
// counts; then counts[0] counts[1] counts[2] values, the first axis fastest.
//
// A density's values are the density times the cell volume: they are
// divided by the cell volume in bohr³ (see volume.h); the ELF and the
// potential are as written. The grid is one periodic cell without end
// points. The reading's block picks the grid: the first (a CHGCAR's total
// density) unless told, or a later one (a spin-polarised run's
// magnetisation is the second), found where the grid counts repeat after
// the augmentation occupancies. After the grid's values the next line that
// is not blank must be the end, an "augmentation" line or the grid counts
// again; zeros that pad the last value line are taken, as pymatgen and ASE
// take them. A VASP 4 file without species names takes the reading's
// species.
//
// Every failure is an InputFailure naming the file, the line and the field;
// fewer or more values than the grid counts ask for is one.
//
// Writing: a density that is one periodic cell as a VASP 5 CHGCAR, laid
// out as VASP writes it (pymatgen and ASE read it): the title; the scale 1;
// the lattice (Å); the species and their atom counts, the atoms grouped by
// element in the order each element first appears; their Direct
// coordinates; a blank line; the grid counts; then the values times the
// cell volume in bohr³ (as the reader above divides them), the first axis
// fastest, five to a line in VASP's E format (0.12345678901E+01). A CHGCAR
// has no origin: grid point (0, 0, 0) is the lattice's, so the atoms are
// placed relative to the grid's first point. The lattice and the
// coordinates have twelve significant digits, the values eleven; the values
// are scaled by the cell volume of the lattice as written, so they read
// back to themselves.
//
// The names VASP gives its volume files, and what each holds: CHGCAR and CHG
// (the charge density), AECCAR0, AECCAR1 and AECCAR2 (the core, the atomic
// and the valence part of the all-electron density), PARCHG (a partial
// density), ELFCAR (the ELF) and LOCPOT (the local potential). Users and
// workflows rename them: a name that begins with one (CHGCAR_relaxed), or
// holds one as a part between ".", "_" or "-" (NAME.CHGCAR, Fe3O4_AECCAR2),
// or ends in .vasp, is of the family too.

#include <optional>
#include <string>
#include <string_view>

#include "formats/volume_file.h"
#include "readers/volume_quantity.h"

namespace nerovix {

// `holds` is what the file holds by its name (vasp_quantity_of_name), unless
// the reading says.
class VolumeText;

Volume read_vasp_volume(VolumeText& text, const VolumeReading& reading, VolumeQuantity holds);
Volume read_vasp_volume(std::string_view text, std::string_view file, const VolumeReading& reading = {},
                        VolumeQuantity holds = VolumeQuantity::density);
Volume read_vasp_volume_file(const std::string& path, const VolumeReading& reading = {},
                             VolumeQuantity holds = VolumeQuantity::density);

// What a file of the family holds, by its name (without a compression
// suffix); nullopt for a name outside the family.
std::optional<VolumeQuantity> vasp_quantity_of_name(std::string_view name);

// The family's names for messages: "CHGCAR, CHG, AECCAR0/1/2, PARCHG,
// ELFCAR, LOCPOT, *.vasp".
std::string_view vasp_family_text();

// Why `volume` cannot be written as a CHGCAR (its grid is a box, it holds
// no atoms or no density, a value is not finite), empty when it can.
std::string chgcar_refusal(const Volume& volume);

// The CHGCAR's text. A volume that chgcar_refusal() refuses is a Failure
// naming its file and why.
std::string chgcar_text(const Volume& volume);

// Writes the text as `file`, replacing it whole; the text is written as it
// is made, never held whole, and a failure leaves the old file as it was.
void write_chgcar_file(const std::string& file, const Volume& volume);

}  // namespace nerovix
