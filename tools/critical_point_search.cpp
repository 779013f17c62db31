/*
 * Finds the points where the gradient of the density vanishes and classifies them. Search::run
 * feeds seeds to add_from, which refines each with Newton, drops repeats, degenerate points and
 * very low densities, and collects the rest in found_. Nuclei go first, then seeds from atom pairs
 * and from triples or a cell grid. Bond points are then traced uphill to their two sites, which
 * the final sort needs. The Promolecule passed in has to cover search_box, because Newton may
 * evaluate the density anywhere in it.
 */
#include "tools/critical_point_search.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace nerovix::standin {

namespace {

constexpr double neighbour_distance = 8.0;  // bohr: pairs farther apart get no bond seed
constexpr double ring_distance = 7.0;        // bohr: atoms of a ring or cage seed
constexpr double lowest_reported_density = 1e-5;
constexpr double same_point = 1e-4;  // bohr
constexpr double margin = 6.0;       // bohr around the cell, for the bond paths

bool inside(const Vec3& x, const std::array<Vec3, 2>& box) {
  for (int i = 0; i < 3; ++i) {
    if (x[i] < box[0][i] || x[i] > box[1][i]) return false;
  }
  return true;
}

// Newton's method on the gradient, with steps of at most 0.25 bohr; it gives
// up when it leaves `box`, where the density lacks the images beyond.
std::optional<Vec3> newton(const Promolecule& p, Vec3 x, const std::array<Vec3, 2>& box) {
  for (int iteration = 0; iteration < 200; ++iteration) {
    if (!inside(x, box)) return std::nullopt;
    const Density d = p.at(x);
    const double g = norm(d.gradient);
    if (g < 1e-10) return x;
    const Eigen3 e = eigen_of(d.hessian);
    // In the basis of the eigenvectors the Newton step is minus the gradient component divided by
    // the eigenvalue. The eigenvalue keeps its sign, so the iteration can settle on saddles as
    // well as on maxima and minima. The floor of 1e-12 prevents a division by zero.
    Vec3 step;
    for (int k = 0; k < 3; ++k) {
      double lambda = e.values[static_cast<std::size_t>(k)];
      if (std::fabs(lambda) < 1e-12) lambda = lambda < 0 ? -1e-12 : 1e-12;
      step -= (dot(d.gradient, e.vectors[static_cast<std::size_t>(k)]) / lambda) * e.vectors[static_cast<std::size_t>(k)];
    }
    const double length = norm(step);
    // Shortens the step but keeps its direction: 1 bohr is scaled by 0.25. The variable length
    // keeps the uncapped value for the test below.
    if (length > 0.25) step = (0.25 / length) * step;
    x += step;
    // Near a heavy nucleus the gradient cannot drop below its rounding.
    if (length < 1e-12 && g < 1e-6) return x;
  }
  return std::nullopt;
}

// The number of positive eigenvalues is the index into kinds: (-1, -0.5, 2) has one, which makes a
// bond point.
std::optional<CriticalKind> kind_of(const Eigen3& e) {
  int positive = 0;
  for (double lambda : e.values) {
    if (std::fabs(lambda) < 1e-8) return std::nullopt;  // degenerate: not a point of rank 3
    positive += lambda > 0;
  }
  constexpr CriticalKind kinds[] = {CriticalKind::nucleus, CriticalKind::bond, CriticalKind::ring, CriticalKind::cage};
  return kinds[positive];
}

// Holds a reference to the density, which must outlive the object. It serves a single run, as
// found_ is not cleared at the start of another.
class Search {
 public:
  explicit Search(const Promolecule& p) : p_(p), s_(p.structure()), box_(search_box(p.structure())) {}

  std::vector<CriticalPoint> run() {
    // Nuclei come first, so a later seed that slides into one is dropped as a repeat, and found_
    // holds them in atom order, which the stable sort preserves.
    for (const auto& atom : s_.atoms) add_from(atom.position, true);
    if (s_.lattice) {
      seed_crystal();
    } else {
      seed_molecule();
    }
    for (auto& point : found_) {
      // Must happen before order(), which compares bond points by these sites.
      if (point.kind == CriticalKind::bond) point.bonded = bonded_sites(point);
    }
    order();
    return found_;
  }

 private:
  void seed_molecule() {
    const auto& atoms = s_.atoms;
    const std::size_t n = atoms.size();
    auto close = [&](std::size_t i, std::size_t j, double limit) {
      return norm(atoms[i].position - atoms[j].position) < limit;
    };
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        if (close(i, j, neighbour_distance)) add_from(lowest_on_segment(atoms[i].position, atoms[j].position));
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        if (!close(i, j, ring_distance)) continue;
        for (std::size_t k = j + 1; k < n; ++k) {
          if (!close(i, k, ring_distance) || !close(j, k, ring_distance)) continue;
          const Vec3 triple = atoms[i].position + atoms[j].position + atoms[k].position;
          add_from((1.0 / 3.0) * triple);
          // Above 40 atoms the fourth loop is skipped, as its cost grows with the fourth power of
          // n; pairs and triples still give seeds.
          if (n > 40) continue;
          for (std::size_t m = k + 1; m < n; ++m) {
            if (close(i, m, ring_distance) && close(j, m, ring_distance) && close(k, m, ring_distance)) {
              add_from(0.25 * (triple + atoms[m].position));
            }
          }
        }
      }
    }
  }

  void seed_crystal() {
    for (std::size_t i = 0; i < s_.atoms.size(); ++i) {
      for (const auto& site : p_.sites()) {
        const double d = norm(site.position - s_.atoms[i].position);
        // The lower limit excludes the site that is the atom itself, at distance 0.
        if (d > 0.1 && d < neighbour_distance) add_from(lowest_on_segment(s_.atoms[i].position, site.position));
      }
    }
    const auto& l = *s_.lattice;
    constexpr int steps = 8;
    for (int a = 0; a < steps; ++a) {
      for (int b = 0; b < steps; ++b) {
        for (int c = 0; c < steps; ++c) {
          // The fractions run from 0 to 7/8 along each axis, 512 seeds in all. A fraction of 1
          // would repeat 0 by translation.
          add_from((a / double(steps)) * l[0] + (b / double(steps)) * l[1] + (c / double(steps)) * l[2]);
        }
      }
    }
  }

  // Compares 19 inner points, at 1/20 to 19/20 of the way, with the midpoint. A sample must be
  // strictly lower to replace it, so a flat profile gives the midpoint.
  Vec3 lowest_on_segment(const Vec3& from, const Vec3& to) const {
    Vec3 best = 0.5 * (from + to);
    double lowest = p_.with_laplacian_at(best).rho;
    for (int k = 1; k < 20; ++k) {
      const Vec3 x = from + (k / 20.0) * (to - from);
      const double rho = p_.with_laplacian_at(x).rho;
      if (rho < lowest) lowest = rho, best = x;
    }
    return best;
  }

  // Into the cell [0, 1)^3, by whole lattice vectors.
  Vec3 wrapped(const Vec3& x) const {
    if (!s_.lattice) return x;
    const auto& l = *s_.lattice;
    Vec3 f = fractional_of(l, x);
    for (int i = 0; i < 3; ++i) {
      f[i] -= std::floor(f[i]);
      // A tiny negative fraction such as -1e-17 becomes exactly 1.0 when 1 is added, which is
      // outside the half-open cell; 0 is the same place.
      if (f[i] >= 1.0) f[i] = 0.0;
    }
    return f.x * l[0] + f.y * l[1] + f.z * l[2];
  }

  // In a crystal each fractional difference is reduced to its nearest whole lattice step, so
  // 0.99999 counts as -0.00001. Without this, one point found just inside two opposite faces would
  // be listed twice.
  double separation(const Vec3& a, const Vec3& b) const {
    Vec3 d = a - b;
    if (s_.lattice) {
      const auto& l = *s_.lattice;
      const Vec3 f = fractional_of(l, d);
      d = (f.x - std::round(f.x)) * l[0] + (f.y - std::round(f.y)) * l[1] + (f.z - std::round(f.z)) * l[2];
    }
    return norm(d);
  }

  void add_from(const Vec3& seed, bool nucleus = false) {
    auto x = newton(p_, seed, box_);
    if (!x) {
      if (!nucleus) return;
      x = seed;  // a nucleus is a maximum even where Newton stalls
    }
    const Vec3 position = nucleus ? *x : wrapped(*x);
    for (const auto& point : found_) {
      if (separation(point.position, position) < same_point) return;
    }
    CriticalPoint point;
    point.position = position;
    point.density = p_.at(position);
    point.eigen = eigen_of(point.density.hessian);
    const auto kind = kind_of(point.eigen);
    if (!kind || point.density.rho < lowest_reported_density) return;
    // Newton can carry a nuclear seed to a saddle nearby; that must not enter the list at the
    // nucleus's turn.
    if (nucleus && *kind != CriticalKind::nucleus) return;
    point.kind = *kind;
    found_.push_back(point);
  }

  // Uphill from the bond point along the positive curvature, to the nearest
  // nucleus.
  std::array<SiteRef, 2> bonded_sites(const CriticalPoint& bond) const {
    // At the bond point itself the gradient is zero and gives no direction, so both walks start
    // 0.02 bohr away from it. This relies on vectors[2] belonging to the one positive eigenvalue.
    const Vec3 axis = bond.eigen.vectors[2];
    return {uphill_to_site(bond.position + 0.02 * axis), uphill_to_site(bond.position - 0.02 * axis)};
  }

  // Takes midpoint steps of fixed length along the normalised gradient, at most 2000 of 0.05 bohr,
  // or 100 bohr of path. The steps do not shrink near a maximum, so arrival means coming within
  // 0.1 bohr of a site. A walk that stalls or runs out of steps gets the site nearest to where it
  // stopped.
  SiteRef uphill_to_site(Vec3 x) const {
    constexpr double step = 0.05;
    for (int i = 0; i < 2000; ++i) {
      const auto [nearest, distance] = nearest_site(x);
      if (distance < 0.1) return nearest;
      const Vec3 g1 = p_.with_laplacian_at(x).gradient;
      const double n1 = norm(g1);
      if (n1 < 1e-12) break;
      const Vec3 mid = x + (0.5 * step / n1) * g1;
      const Vec3 g2 = p_.with_laplacian_at(mid).gradient;
      const double n2 = norm(g2);
      if (n2 < 1e-12) break;
      x += (step / n2) * g2;
    }
    return nearest_site(x).first;
  }

  std::pair<SiteRef, double> nearest_site(const Vec3& x) const {
    SiteRef best;
    double best_distance = 1e300;
    for (const auto& site : p_.sites()) {
      const double d = norm(site.position - x);
      if (d < best_distance) best_distance = d, best = {site.atom, site.cell};
    }
    return {best, best_distance};
  }

  void order() {
    auto rank = [](const CriticalPoint& p) { return static_cast<int>(p.kind); };
    std::stable_sort(found_.begin(), found_.end(), [&](const CriticalPoint& a, const CriticalPoint& b) {
      if (rank(a) != rank(b)) return rank(a) < rank(b);
      if (a.kind == CriticalKind::nucleus) return false;  // atom order
      if (a.kind == CriticalKind::bond) {
        // Compares the two ends with the lower one first, on copies, since the comparator may not
        // change the points it is given.
        auto ends = [](const CriticalPoint& p) {
          auto [first, second] = p.bonded;
          if (std::tie(second.atom, second.cell) < std::tie(first.atom, first.cell)) std::swap(first, second);
          return std::make_tuple(first.atom, first.cell, second.atom, second.cell);
        };
        return ends(a) < ends(b);
      }
      return std::make_tuple(a.position.x, a.position.y, a.position.z) <
             std::make_tuple(b.position.x, b.position.y, b.position.z);
    });
    // Now stores the ends in the same order that the comparison used.
    for (auto& point : found_) {
      if (point.kind != CriticalKind::bond) continue;
      auto& [first, second] = point.bonded;
      if (std::tie(second.atom, second.cell) < std::tie(first.atom, first.cell)) std::swap(first, second);
    }
  }

  const Promolecule& p_;
  const Structure& s_;
  const std::array<Vec3, 2> box_;
  std::vector<CriticalPoint> found_;
};

}  // namespace

const char* signature_of(CriticalKind kind) {
  switch (kind) {
    case CriticalKind::nucleus: return "(3,-3)";
    case CriticalKind::bond: return "(3,-1)";
    case CriticalKind::ring: return "(3,+1)";
    case CriticalKind::cage: return "(3,+3)";
  }
  return "";
}

std::vector<CriticalPoint> find_critical_points(const Promolecule& density) { return Search(density).run(); }

long long morse_sum(const std::vector<CriticalPoint>& points) {
  long long sum = 0;
  for (const auto& point : points) {
    switch (point.kind) {
      case CriticalKind::nucleus: ++sum; break;
      case CriticalKind::bond: --sum; break;
      case CriticalKind::ring: ++sum; break;
      case CriticalKind::cage: --sum; break;
    }
  }
  return sum;
}

std::array<Vec3, 2> search_box(const Structure& s) {
  Vec3 low{1e300, 1e300, 1e300}, high{-1e300, -1e300, -1e300};
  auto include = [&](const Vec3& p) {
    for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], p[i]), high[i] = std::max(high[i], p[i]);
  };
  for (const auto& atom : s.atoms) include(atom.position);
  if (s.lattice) {
    const auto& l = *s.lattice;
    for (int corner = 0; corner < 8; ++corner) {
      // The bits of corner choose the lattice vectors: 5 gives l[0] + l[2]. All eight corners are
      // needed because a skewed cell can reach beyond the box of any few of them.
      include((corner & 1 ? 1.0 : 0.0) * l[0] + (corner & 2 ? 1.0 : 0.0) * l[1] + (corner & 4 ? 1.0 : 0.0) * l[2]);
    }
  }
  const Vec3 extra{margin, margin, margin};
  return {low - extra, high + extra};
}

}  // namespace nerovix::standin
