/*
 * Turns the zero-based indices of atoms and maxima into names counted from one. At a path's end an
 * atom is tried before a maximum, a negative index meaning that none was reached; path_end_name()
 * and bond_ends_kind() must keep the same order to agree.
 */
#include "topology/point_names.h"

#include "base/atom_symbol.h"

namespace nerovix {

// The index is not checked, so it must be one of volume.atoms; the functions below test for a
// negative index first.
std::string atom_name(const Volume& volume, long long atom) {
  return atom_symbol(volume.atoms[static_cast<std::size_t>(atom)].atomic_number) + "-" + std::to_string(atom + 1);
}

std::string non_nuclear_maximum_name(long long number) { return "NNA" + std::to_string(number + 1); }

std::string path_end_name(const Volume& volume, const GridCriticalPoint& bond, std::size_t end) {
  if (bond.bonded_atoms[end] >= 0) return atom_name(volume, bond.bonded_atoms[end]);
  if (bond.bonded_maxima[end] >= 0) return non_nuclear_maximum_name(bond.bonded_maxima[end]);
  return "?";
}

std::string bond_ends_kind(const Volume& volume, const GridCriticalPoint& bond) {
  const auto kind = [&](std::size_t end) -> std::string {
    if (bond.bonded_atoms[end] >= 0) {
      return atom_symbol(volume.atoms[static_cast<std::size_t>(bond.bonded_atoms[end])].atomic_number);
    }
    return bond.bonded_maxima[end] >= 0 ? "NNA" : "?";
  };
  return kind(0) + "-" + kind(1);
}

}  // namespace nerovix
