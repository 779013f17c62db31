#pragma once
// Real SCF densities as cube files, computed by Debian's psi4 (a test-only
// dependency) the first time a test asks and kept in the build tree, so each
// molecule and spacing is computed once per tree.

#include <string>

namespace nerovix::testing {

struct Psi4Molecule {
  std::string name;      // names the cache entry, e.g. "water"
  std::string geometry;  // psi4 molecule lines: "O 0.0 0.1173 0.0" ..., Å
  std::string basis;     // e.g. "cc-pvtz"
};

// Water in the xy plane, experimental geometry; HF/cc-pVTZ.
Psi4Molecule psi4_water();
// Benzene in the xy plane, C–C 1.397 Å and C–H 1.084 Å; HF/cc-pVDZ.
Psi4Molecule psi4_benzene();
// Two waters, the first donating a hydrogen bond to the second's oxygen
// along x (O–O 2.9 Å); HF/cc-pVDZ.
Psi4Molecule psi4_water_dimer();

// The path of the total density cube (psi4's Dt.cube) of `molecule` with
// points `spacing` bohr apart, 4 bohr beyond the atoms. Throws a
// std::runtime_error with psi4's output when psi4 is missing or fails.
std::string psi4_density_cube(const Psi4Molecule& molecule, double spacing);

// The same for molecular orbital number `orbital` (from 1, alpha, psi4's
// numbering): a signed field.
std::string psi4_orbital_cube(const Psi4Molecule& molecule, double spacing, int orbital);

// The density and the electrostatic potential (psi4's ESP.cube) of one run,
// on one grid.
struct Psi4DensityAndPotential {
  std::string density;
  std::string potential;
};
Psi4DensityAndPotential psi4_density_and_potential(const Psi4Molecule& molecule, double spacing);

}  // namespace nerovix::testing
