#pragma once
// Fields derived from the density and its derivatives, in atomic units.
// Kinetic energy densities come from the second-order gradient expansion:
//   G = (3/10)(3 pi^2)^(2/3) rho^(5/3) + |grad rho|^2 / (72 rho) + lap / 6,
//   K = G - lap / 4, and the local virial theorem gives V = lap / 4 - 2 G.
// The localisation function is Becke and Edgecombe's, with G for the kinetic
// energy: D = G - |grad rho|^2 / (8 rho), chi = D / D_h, ELF = 1 / (1 + chi^2).

#include "tools/promolecule.h"

namespace nerovix::standin {

struct DerivedFields {
  double rho = 0.0;
  double laplacian = 0.0;
  double gradient_norm = 0.0;
  double g = 0.0;  // Lagrangian kinetic energy density
  double k = 0.0;  // Hamiltonian kinetic energy density
  double v = 0.0;  // virial field (potential energy density)
  double elf = 0.0;
};

DerivedFields derived_fields(double rho, const Vec3& gradient, double laplacian);

}  // namespace nerovix::standin
