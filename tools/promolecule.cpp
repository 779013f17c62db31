/*
 * Sums spherical shell terms over the atoms and their lattice images and differentiates them
 * analytically. The constructor first works out how far each shell reaches and then lists the
 * sites that can matter for its box. Both evaluators go through for_each_shell_term, so they apply
 * the same cutoffs. For a crystal, points outside the box may miss contributions. The structure is
 * held by reference and species_ is indexed by atom, so the structure must outlive the object and
 * keep its atoms unchanged.
 */
#include "tools/promolecule.h"

#include <algorithm>
#include <cmath>

namespace nerovix::standin {

namespace {

// On each axis only the side that is overshot counts, and a point inside gives 0. For the box 0 to
// 1 on all axes, p = (4, 0.5, -4) is outside by (3, 0, 4), a distance of 5.
double distance_to_box(const Vec3& p, const Vec3& low, const Vec3& high) {
  Vec3 outside;
  for (int i = 0; i < 3; ++i) outside[i] = std::max({low[i] - p[i], 0.0, p[i] - high[i]});
  return norm(outside);
}

}  // namespace

// Without a lattice `cell` is ignored.
Vec3 site_position(const Structure& s, int atom, const std::array<int, 3>& cell) {
  Vec3 r = s.atoms[static_cast<std::size_t>(atom)].position;
  if (s.lattice) {
    for (int i = 0; i < 3; ++i) r += static_cast<double>(cell[static_cast<std::size_t>(i)]) * (*s.lattice)[static_cast<std::size_t>(i)];
  }
  return r;
}

Promolecule::Promolecule(const Structure& structure, const Vec3& low, const Vec3& high) : structure_(structure) {
  double reach = 0.0;
  for (const auto& atom : structure.atoms) {
    Species species{atomic_shells(atom.atomic_number), {}, 0.0};
    for (const auto& shell : species.shells) {
      // The atom's limit is shared equally among its shells, so that the dropped tails together
      // stay within it: with 4 shells each gets 2.5e-15.
      const double r = reach_of(shell, negligible / static_cast<double>(species.shells.size()));
      // Kept squared, so the test at each point needs no square root.
      species.shell_reach2.push_back(r * r);
      species.reach2 = std::max(species.reach2, r * r);
      reach = std::max(reach, r);
    }
    species_.push_back(std::move(species));
  }
  if (!structure.lattice) {
    // A molecule keeps all its atoms without a box test; the cutoffs skip the distant ones at each
    // point.
    for (std::size_t i = 0; i < structure.atoms.size(); ++i) {
      sites_.push_back({static_cast<int>(i), {0, 0, 0}, structure.atoms[i].position});
    }
    return;
  }

  // Translations that can bring an atom within reach of the box: bound each
  // fractional coordinate by the box corners, the atoms and the reach over
  // the spacing of the lattice planes.
  const auto& l = *structure.lattice;
  // The triple product is negative for left-handed vectors, hence the absolute value.
  const double volume = std::fabs(dot(l[0], cross(l[1], l[2])));
  // Cell volume over face area: an orthogonal cell of 4 x 5 x 6 has 120 / 30 = 4 between its first
  // planes.
  const std::array<double, 3> spacing = {volume / norm(cross(l[1], l[2])), volume / norm(cross(l[2], l[0])),
                                         volume / norm(cross(l[0], l[1]))};
  std::array<double, 3> box_min{1e300, 1e300, 1e300}, box_max{-1e300, -1e300, -1e300};
  // The bits of `corner` choose the high side per axis: 5 takes high x, low y and high z.
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 p{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
    const Vec3 f = fractional_of(l, p);
    for (int i = 0; i < 3; ++i) box_min[i] = std::min(box_min[i], f[i]), box_max[i] = std::max(box_max[i], f[i]);
  }
  std::array<double, 3> atom_min{1e300, 1e300, 1e300}, atom_max{-1e300, -1e300, -1e300};
  // Needs at least one atom; otherwise the bounds stay at 1e300 and the casts to int below are
  // undefined. parse_structure refuses an empty list.
  for (const auto& atom : structure.atoms) {
    const Vec3 f = fractional_of(l, atom.position);
    for (int i = 0; i < 3; ++i) atom_min[i] = std::min(atom_min[i], f[i]), atom_max[i] = std::max(atom_max[i], f[i]);
  }
  std::array<int, 3> first{}, last{};
  for (int i = 0; i < 3; ++i) {
    const double extra = reach / spacing[static_cast<std::size_t>(i)];
    // An image at f + n must fall within the box widened by `extra`. With the box from 0 to 1,
    // atoms from 0 to 0.5 and extra 1.2, first is floor(-1.7) - 1 = -3 and last is ceil(2.2) + 1 =
    // 4. The added cell on each side is a margin for rounding.
    first[i] = static_cast<int>(std::floor(box_min[i] - atom_max[i] - extra)) - 1;
    last[i] = static_cast<int>(std::ceil(box_max[i] - atom_min[i] + extra)) + 1;
  }
  for (int a = first[0]; a <= last[0]; ++a) {
    for (int b = first[1]; b <= last[1]; ++b) {
      for (int c = first[2]; c <= last[2]; ++c) {
        for (std::size_t i = 0; i < structure.atoms.size(); ++i) {
          const std::array<int, 3> cell{a, b, c};
          const Vec3 p = site_position(structure, static_cast<int>(i), cell);
          // The range above is generous and uses the longest reach of all atoms; this test trims
          // it with the atom's own.
          if (distance_to_box(p, low, high) * distance_to_box(p, low, high) <= species_[i].reach2) {
            sites_.push_back({static_cast<int>(i), cell, p});
          }
        }
      }
    }
  }
}

template <class Add>
void Promolecule::for_each_shell_term(const Vec3& r, Add&& add) const {
  for (const auto& site : sites_) {
    const Vec3 v = r - site.position;
    const double r2 = dot(v, v);
    const Species& species = species_[static_cast<std::size_t>(site.atom)];
    if (r2 > species.reach2) continue;
    for (std::size_t k = 0; k < species.shells.size(); ++k) {
      if (r2 > species.shell_reach2[k]) continue;
      const Shell& shell = species.shells[k];
      // f = c e^{-a u}: gradient -a f v / u; Hessian a f ((a / u^2 + 1 / u^3) v v^T - I / u).
      const double a = shell.decay;
      // At the site itself r2 is 0, so a rounding2 above 0 is what keeps the divisions by u
      // finite.
      const double u = std::sqrt(r2 + shell.rounding2);
      const double f = shell.prefactor * std::exp(-a * u);
      add(ShellTerm{v, r2, f, a * f / u, a * f * (a / (u * u) + 1.0 / (u * u * u))});
    }
  }
}

// Fills the diagonal and the upper triangle during the sum and mirrors them once at the end.
Density Promolecule::at(const Vec3& r) const {
  Density d;
  auto& h = d.hessian.m;
  for_each_shell_term(r, [&](const ShellTerm& t) {
    d.rho += t.f;
    d.gradient -= t.af_u * t.v;
    for (int i = 0; i < 3; ++i) {
      for (int j = i; j < 3; ++j) h[i][j] += t.radial * t.v[i] * t.v[j];
      h[i][i] -= t.af_u;
    }
  });
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < i; ++j) h[i][j] = h[j][i];
  }
  return d;
}

DensityAndLaplacian Promolecule::with_laplacian_at(const Vec3& r) const {
  DensityAndLaplacian d;
  for_each_shell_term(r, [&](const ShellTerm& t) {
    d.rho += t.f;
    d.gradient -= t.af_u * t.v;
    // The trace of the Hessian term: v v^T contributes r2 and the unit matrix 3. It equals the
    // trace of the Hessian from at() up to rounding, without building the matrix.
    d.laplacian += t.radial * t.r2 - 3.0 * t.af_u;
  });
  return d;
}

}  // namespace nerovix::standin
