#pragma once
// The promolecular density: a sum of spherical atomic densities (see
// atomic_shells.h) over the atoms and, for a crystal, their lattice images,
// with analytic first and second derivatives.

#include <array>
#include <vector>

#include "tools/atomic_shells.h"
#include "tools/space.h"
#include "tools/structure_file.h"

namespace nerovix::standin {

// An atom of the structure, or one of its lattice images.
struct Site {
  int atom = 0;                 // index into Structure::atoms
  std::array<int, 3> cell{};    // lattice translation; all 0 for a molecule
  Vec3 position;                // bohr
};

struct Density {
  double rho = 0.0;
  Vec3 gradient;
  Sym3 hessian;
};

// What the maps need: no Hessian, only its trace.
struct DensityAndLaplacian {
  double rho = 0.0;
  Vec3 gradient;
  double laplacian = 0.0;
};

class Promolecule {
 public:
  // Below this an atom's share is dropped (a.u.): far beneath the eight
  // significant digits the outputs carry.
  static constexpr double negligible = 1e-14;

  // Every site whose density reaches into the box [low, high] (bohr).
  Promolecule(const Structure& structure, const Vec3& low, const Vec3& high);

  Density at(const Vec3& r) const;
  DensityAndLaplacian with_laplacian_at(const Vec3& r) const;

  const std::vector<Site>& sites() const { return sites_; }
  const Structure& structure() const { return structure_; }

 private:
  struct Species {
    std::vector<Shell> shells;
    std::vector<double> shell_reach2;  // beyond it a shell is skipped
    double reach2 = 0.0;               // the largest of them
  };
  // One shell's term of the density at r: its value f, the offset v from the
  // site, r2 = |v|^2, a f / u and the radial factor a f (a / u^2 + 1 / u^3).
  struct ShellTerm {
    Vec3 v;
    double r2, f, af_u, radial;
  };
  // Calls add(term) for every shell of every site that reaches r.
  template <class Add>
  void for_each_shell_term(const Vec3& r, Add&& add) const;

  const Structure& structure_;
  std::vector<Species> species_;  // one per atom of the structure
  std::vector<Site> sites_;
};

// The site of `atom` translated by `cell`.
Vec3 site_position(const Structure& structure, int atom, const std::array<int, 3>& cell);

}  // namespace nerovix::standin
