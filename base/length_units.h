#pragma once
// The length unit of the outside program's outputs and of other codes' files.

namespace nerovix {

// Å per bohr, as the outside program converts.
inline constexpr double bohr_to_ang = 0.5291772083;

}  // namespace nerovix
