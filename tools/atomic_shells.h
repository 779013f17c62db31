#pragma once
// The spherical density of a free atom as a sum of shells, each a normalised
// Slater exponential with its cusp rounded off:
//   rho_s(r) = c_s exp(-a u),  u = sqrt(r^2 + d^2),  d = 0.1 / a,
// where N_s is the shell's electron count, a its decay constant from
// Slater's screening rules (a = 2 (Z - S) / n*) and c_s makes the shell hold
// N_s electrons. The rounding keeps every derivative finite at the nucleus
// while the nucleus stays a sharp maximum, as with a cusp; every shell
// decreases with r, so an atom has no critical point of its own.

#include <vector>

namespace nerovix::standin {

struct Shell {
  double electrons = 0.0;
  double decay = 0.0;        // a, per bohr
  double prefactor = 0.0;    // c_s
  double rounding2 = 0.0;    // d^2, bohr^2
};

// Ground-state shells of the neutral atom, filled in Madelung order;
// atomic numbers 1 to 112.
std::vector<Shell> atomic_shells(int atomic_number);

// Beyond this distance (bohr) the shell adds less than `negligible`.
double reach_of(const Shell& shell, double negligible);

}  // namespace nerovix::standin
