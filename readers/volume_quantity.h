#pragma once
// What a volume file's values are: it decides the default levels, the units
// the exports state and how VASP values are scaled. Readers tell it from the
// format and the header (a cube with an orbital list holds orbitals, LOCPOT
// a potential, ELFCAR the ELF, CHGCAR and the rest of the VASP family and any
// other cube or XSF a density); the user may say otherwise.

#include <optional>
#include <string>
#include <string_view>

namespace nerovix {

enum class VolumeQuantity { density, orbital, potential, elf, other };

// "density", "orbital", "potential", "elf", "other".
const char* quantity_keyword(VolumeQuantity quantity);
// The quantity of a keyword above; nullopt for any other text.
std::optional<VolumeQuantity> quantity_of_keyword(std::string_view keyword);

// In words, for labels: "electron density", "orbital amplitude",
// "electrostatic potential", "electron localisation function", "values".
const char* quantity_words(VolumeQuantity quantity);

// A density is positive; an orbital or a potential takes both signs.
bool is_signed_quantity(VolumeQuantity quantity);

// The unit of the values as read: a density in electrons per bohr³ (VASP's
// divided by the cell volume), an orbital's amplitude in bohr^-3/2, a
// potential in hartree per electron, or in eV from VASP's LOCPOT, the ELF
// without one.
std::string quantity_unit(VolumeQuantity quantity, bool from_vasp);

// "electron density in electrons per bohr^3": the words and the unit, for
// the labels of the files written.
std::string quantity_label(VolumeQuantity quantity, bool from_vasp);

}  // namespace nerovix
