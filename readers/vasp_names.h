#pragma once
// The names VASP gives its volume files, and what each holds: CHGCAR and CHG
// (the charge density), AECCAR0, AECCAR1 and AECCAR2 (the core, the atomic
// and the valence part of the all-electron density), PARCHG (a partial
// density), ELFCAR (the ELF) and LOCPOT (the local potential). Users and
// workflows rename them: a name that begins with one (CHGCAR_relaxed), or
// holds one as a part between ".", "_" or "-" (NAME.CHGCAR, Fe3O4_AECCAR2),
// or ends in .vasp, is of the family too.

#include <optional>
#include <string_view>

#include "readers/volume_quantity.h"

namespace nerovix {

// What a file of the family holds, by its name (without a compression
// suffix); nullopt for a name outside the family.
std::optional<VolumeQuantity> vasp_quantity_of_name(std::string_view name);

// The family's names for messages: "CHGCAR, CHG, AECCAR0/1/2, PARCHG,
// ELFCAR, LOCPOT, *.vasp".
std::string_view vasp_family_text();

}  // namespace nerovix
