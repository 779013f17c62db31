#pragma once
// The length unit of the outside program's outputs and of other codes' files.

#include "base/point3.h"

namespace nerovix {

// Å per bohr, as the outside program converts.
inline constexpr double bohr_to_ang = 0.5291772083;

// A point or vector in bohr, in Å.
constexpr Point3 in_angstrom(const Point3& bohr) {
  return {bohr.x * bohr_to_ang, bohr.y * bohr_to_ang, bohr.z * bohr_to_ang};
}

// A point or vector in Å, in bohr.
constexpr Point3 from_angstrom(const Point3& angstrom) {
  return {angstrom.x / bohr_to_ang, angstrom.y / bohr_to_ang, angstrom.z / bohr_to_ang};
}

}  // namespace nerovix
