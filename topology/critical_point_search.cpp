#include "topology/critical_point_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

#include "base/failure.h"
#include "base/parallel_for.h"
#include "base/symmetric_eigen.h"
#include "topology/grid_error.h"
#include "topology/tricubic_spline.h"

namespace nerovix {

namespace {

using Vector = std::array<double, 3>;

Vector vec(const Point3& p) { return {p.x, p.y, p.z}; }
Point3 point(const Vector& v) { return {v[0], v[1], v[2]}; }
double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const Vector& a) { return std::sqrt(dot(a, a)); }
Vector plus(const Vector& a, const Vector& b, double s = 1.0) { return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]}; }
Vector minus(const Vector& a, const Vector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

constexpr double degenerate_curvature = 1e-10;  // below it a curvature has no sign
constexpr int newton_iterations = 100;
constexpr double converged_step = 1e-9;  // bohr

struct Candidate {
  Vector position{};
  SplineSample sample;
  SymmetricEigen eigen;
  CriticalPointKind kind = CriticalPointKind::nucleus;
};

// The number of positive curvatures is the index into kinds: -0.5, -0.4 and 0.9 give 1, a bond
// point. A curvature too flat to have a sign leaves the point unclassified.
std::optional<CriticalPointKind> kind_of(const SymmetricEigen& eigen) {
  int positive = 0;
  for (const double lambda : eigen.values) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(std::fabs(lambda) > degenerate_curvature)) return std::nullopt;
    positive += lambda > 0;
  }
  constexpr CriticalPointKind kinds[] = {CriticalPointKind::nucleus, CriticalPointKind::bond, CriticalPointKind::ring,
                                         CriticalPointKind::cage};
  return kinds[positive];
}

// A density (no value below zero beyond noise) is interpolated on the
// logarithmic scale; any other field on the linear one.
SplineScale scale_for(const Volume& volume) {
  double lowest = 0.0, largest = 0.0;
  for (const double value : volume.values) lowest = std::min(lowest, value), largest = std::max(largest, value);
  return largest > 0.0 && lowest >= -1e-9 * largest ? SplineScale::logarithmic : SplineScale::linear;
}

class Search {
 public:
  Search(const Volume& volume, const TopologySettings& settings)
      : volume_(volume),
        settings_(settings),
        scale_(scale_for(volume)),
        spline_(volume, settings.threads, scale_),
        has_nucleus_(volume.atoms.size(), false) {
    for (const auto& step : volume.steps) {
      const double h = length(vec(step));
      shortest_step_ = std::min(shortest_step_, h);
      longest_step_ = std::max(longest_step_, h);
    }
    tolerance_ = settings.merge_tolerance > 0.0 ? settings.merge_tolerance : shortest_step_ / 5.0;
    if (volume.periodic) {
      for (std::size_t a = 0; a < 3; ++a) {
        const double n = static_cast<double>(volume.counts[a]);
        cell_[a] = {volume.steps[a].x * n, volume.steps[a].y * n, volume.steps[a].z * n};
      }
    }
  }

  GridTopology run() {
    std::vector<Vector> seeds = grid_seeds();
    for (const auto& atom : volume_.atoms) seeds.push_back(vec(atom.position));
    std::vector<std::optional<Candidate>> found(seeds.size());
    parallel_for(seeds.size(), settings_.threads, [&](std::size_t n) { found[n] = newton(seeds[n]); });
    // Nuclei first: whether an atom has a maximum decides what else is kept near it.
    std::vector<const Candidate*> others;
    for (const auto& candidate : found) {
      if (candidate && !claimed_as_nucleus(*candidate)) others.push_back(&*candidate);
    }
    add_missing_nuclei();
    for (const Candidate* candidate : others) keep(*candidate);
    order();
    number_non_nuclear_maxima();
    parallel_for(points_.size(), settings_.threads, [&](std::size_t n) {
      if (points_[n].kind == CriticalPointKind::bond) follow_bond_paths(points_[n]);
    });
    order();
    if (settings_.estimate_errors) estimate_errors();
    GridTopology topology;
    topology.seeds = seeds.size();
    topology.grid_step = longest_step_;
    topology.morse.periodic = volume_.periodic;
    for (const auto& p : points_) {
      switch (p.kind) {
        case CriticalPointKind::nucleus: ++(p.atom >= 0 ? topology.morse.nuclei : topology.morse.non_nuclear_maxima); break;
        case CriticalPointKind::bond: ++topology.morse.bonds; break;
        case CriticalPointKind::ring: ++topology.morse.rings; break;
        case CriticalPointKind::cage: ++topology.morse.cages; break;
      }
    }
    if (scale_ == SplineScale::logarithmic) {
      for (std::size_t n = 0; n < volume_.atoms.size(); ++n) {
        if (!has_nucleus_[n] && well_inside(vec(volume_.atoms[n].position))) {
          topology.atoms_without_maximum.push_back(static_cast<long long>(n));
        }
      }
    }
    topology.points = std::move(points_);
    return topology;
  }

 private:
  // Cells over whose corners every component of the interpolant's gradient
  // (in grid coordinates) takes both signs, where some sample reaches the
  // lowest density: their centres.
  std::vector<Vector> grid_seeds() const {
    const long long n0 = volume_.counts[0], n1 = volume_.counts[1], n2 = volume_.counts[2];
    const bool periodic = volume_.periodic;
    // Ten points span nine cells in a box, but ten on a periodic grid, where the last cell closes
    // onto the first point.
    const long long c0 = periodic ? n0 : n0 - 1, c1 = periodic ? n1 : n1 - 1, c2 = periodic ? n2 : n2 - 1;
    // Sign bits per grid point: bit a for ∂/∂u_a >= 0, bit a + 3 for <= 0.
    std::vector<unsigned char> signs(volume_.point_count());
    parallel_for(static_cast<std::size_t>(n2), settings_.threads, [&](std::size_t k) {
      for (long long j = 0; j < n1; ++j) {
        for (long long i = 0; i < n0; ++i) {
          const auto g = spline_.grid_gradient(i, j, static_cast<long long>(k));
          unsigned char bits = 0;
          for (std::size_t a = 0; a < 3; ++a) {
            // A component that is exactly zero sets both bits and so counts as either sign.
            if (g[a] >= 0.0) bits |= static_cast<unsigned char>(1u << a);
            if (g[a] <= 0.0) bits |= static_cast<unsigned char>(8u << a);
          }
          signs[volume_.index(i, j, static_cast<long long>(k))] = bits;
        }
      }
    });
    std::vector<std::vector<Vector>> per_layer(static_cast<std::size_t>(c2));
    parallel_for(static_cast<std::size_t>(c2), settings_.threads, [&](std::size_t layer) {
      const auto k = static_cast<long long>(layer);
      for (long long j = 0; j < c1; ++j) {
        for (long long i = 0; i < c0; ++i) {
          unsigned char bits = 0;
          double highest = -std::numeric_limits<double>::infinity();
          // Bits 0, 1 and 2 of corner select the offsets along i, j and k, so corner 5 is (i + 1,
          // j, k + 1).
          for (int corner = 0; corner < 8; ++corner) {
            const long long ci = (i + (corner & 1)) % n0, cj = (j + ((corner >> 1) & 1)) % n1,
                            ck = (k + ((corner >> 2) & 1)) % n2;
            const std::size_t at = volume_.index(ci, cj, ck);
            bits |= signs[at];
            highest = std::max(highest, volume_.values[at]);
          }
          // 63 is all six bits. If the first component is positive at every corner, bit 3 stays
          // clear, the value is at most 55 and the cell gives no seed.
          if (bits == 63 && highest >= settings_.lowest_density) {
            per_layer[layer].push_back(vec(volume_.position(i + 0.5, j + 0.5, k + 0.5)));
          }
        }
      }
    });
    std::vector<Vector> seeds;
    for (const auto& layer : per_layer) seeds.insert(seeds.end(), layer.begin(), layer.end());
    return seeds;
  }

  // Newton–Raphson on the gradient, each step limited to a trust radius
  // that grows while the gradient shrinks and shrinks when it does not.
  std::optional<Candidate> newton(Vector x) const {
    const Point3 start = point(x);
    if (!spline_.covers(start)) return std::nullopt;
    SplineSample sample = spline_.at(start);
    double radius = shortest_step_ / 2.0;
    const double largest_radius = 2.0 * longest_step_;
    for (int iteration = 0; iteration < newton_iterations; ++iteration) {
      const SymmetricEigen eigen = symmetric_eigen(sample.hessian);
      Vector step{};
      for (std::size_t n = 0; n < 3; ++n) {
        double lambda = eigen.values[n];
        if (std::fabs(lambda) < degenerate_curvature) lambda = lambda < 0 ? -degenerate_curvature : degenerate_curvature;
        // Sums the Newton step, minus the inverse Hessian times the gradient, in the eigenvector
        // basis. The signs of the curvatures are kept, so saddles attract the iteration as well as
        // maxima and minima.
        step = plus(step, eigen.vectors[n], -dot(sample.gradient, eigen.vectors[n]) / lambda);
      }
      const double full = length(step);
      // The untruncated step is tested, so a small trust radius alone cannot pass for convergence.
      if (full < converged_step) return candidate_at(x, sample, eigen);
      const double gradient = length(sample.gradient);
      while (true) {
        // With radius 0.1 and a full step of 0.4 the scale is 0.25; if the trial is refused, the
        // radius drops to 0.025 and the same direction is tried again.
        const double scale = full > radius ? radius / full : 1.0;
        const Vector next = plus(x, step, scale);
        if (spline_.covers(point(next))) {
          const SplineSample trial = spline_.at(point(next));
          // A tiny step is taken even without a smaller gradient, since rounding can hide further
          // progress next to the solution.
          if (length(trial.gradient) < gradient || full * scale < converged_step) {
            x = next;
            sample = trial;
            radius = std::min(largest_radius, 2.0 * radius);
            break;
          }
        }
        radius /= 4.0;
        if (radius < converged_step) {
          return gradient < 1e-12 ? candidate_at(x, sample, eigen) : std::nullopt;
        }
      }
    }
    return std::nullopt;
  }

  std::optional<Candidate> candidate_at(const Vector& x, const SplineSample& sample, const SymmetricEigen& eigen) const {
    const auto kind = kind_of(eigen);
    if (!kind || sample.value < settings_.lowest_density || !well_inside(x)) return std::nullopt;
    return Candidate{wrapped(x), sample, eigen, *kind};
  }

  // Anywhere on a periodic grid; on a box grid at least 1.5 grid steps from
  // its faces, whose clamp makes critical points of its own.
  bool well_inside(const Vector& x) const {
    if (volume_.periodic) return true;
    const auto u = spline_.grid_coordinates(point(x));
    for (std::size_t a = 0; a < 3; ++a) {
      if (!(u[a] >= 1.5 && u[a] <= static_cast<double>(volume_.counts[a] - 1) - 1.5)) return false;
    }
    return true;
  }

  // Into the cell on a periodic grid: fractional coordinates in [0, 1).
  Vector wrapped(const Vector& x) const {
    if (!volume_.periodic) return x;
    auto u = spline_.grid_coordinates(point(x));
    for (std::size_t a = 0; a < 3; ++a) {
      const double n = static_cast<double>(volume_.counts[a]);
      // Takes off whole cells: -0.25 with n = 10 becomes 9.75.
      u[a] -= std::floor(u[a] / n) * n;
      // A tiny negative coordinate can round up to exactly n, which would break the half-open
      // range.
      if (u[a] >= n) u[a] = 0.0;
    }
    return vec(volume_.position(u[0], u[1], u[2]));
  }

  // The shortest vector from b to a, over the lattice images on a periodic grid.
  Vector separation(const Vector& a, const Vector& b) const {
    Vector d = minus(a, b);
    if (!volume_.periodic) return d;
    const auto ua = spline_.grid_coordinates(point(a)), ub = spline_.grid_coordinates(point(b));
    Vector best = d;
    double best_length = length(d);
    std::array<double, 3> shift{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
      // Rounding gives the whole-cell shift in fractional terms; 0.9 of a cell becomes 1. In a
      // skewed cell that image need not be the shortest, hence the search over its neighbours
      // below.
      shift[axis] = std::round((ua[axis] - ub[axis]) / static_cast<double>(volume_.counts[axis]));
    }
    for (int di = -1; di <= 1; ++di) {
      for (int dj = -1; dj <= 1; ++dj) {
        for (int dk = -1; dk <= 1; ++dk) {
          Vector image = d;
          const double s[3] = {shift[0] + di, shift[1] + dj, shift[2] + dk};
          for (std::size_t axis = 0; axis < 3; ++axis) image = plus(image, vec(cell_[axis]), -s[axis]);
          const double l = length(image);
          if (l < best_length) best_length = l, best = image;
        }
      }
    }
    return best;
  }

  // The atom nearest to x (of those with a nucleus, when `nuclei_only`) and
  // the vector from it to x; −1 when there is none.
  std::pair<long long, Vector> nearest_atom(const Vector& x, bool nuclei_only) const {
    long long best = -1;
    Vector offset{};
    double best_length = std::numeric_limits<double>::infinity();
    for (std::size_t n = 0; n < volume_.atoms.size(); ++n) {
      if (nuclei_only && !has_nucleus_[n]) continue;
      const Vector d = separation(x, vec(volume_.atoms[n].position));
      const double l = length(d);
      if (l < best_length) best_length = l, best = static_cast<long long>(n), offset = d;
    }
    return {best, offset};
  }

  // A maximum within a grid step and a half of an atom is its nucleus, at
  // the atom, whatever the grid made of its cusp; true when the candidate
  // was such a maximum (the atom's first, or one more of it).
  bool claimed_as_nucleus(const Candidate& candidate) {
    if (candidate.kind != CriticalPointKind::nucleus) return false;
    const auto [atom, offset] = nearest_atom(candidate.position, false);
    if (atom < 0 || !(length(offset) < 1.5 * longest_step_)) return false;
    const auto n = static_cast<std::size_t>(atom);
    if (!has_nucleus_[n]) add_nucleus(n, candidate.sample, candidate.eigen);
    return true;
  }

  void add_nucleus(std::size_t atom, const SplineSample& sample, const SymmetricEigen& eigen) {
    GridCriticalPoint nucleus;
    nucleus.kind = CriticalPointKind::nucleus;
    nucleus.atom = static_cast<long long>(atom);
    nucleus.position = volume_.atoms[atom].position;
    describe(nucleus, sample, eigen);
    nucleus.at_cusp = true;
    for (double* property : {&nucleus.rho, &nucleus.laplacian, &nucleus.ellipticity, &nucleus.eigenvalues[0],
                             &nucleus.eigenvalues[1], &nucleus.eigenvalues[2]}) {
      *property = std::numeric_limits<double>::quiet_NaN();
    }
    has_nucleus_[atom] = true;
    points_.push_back(nucleus);
  }

  // Any other point, unless it lies closer to a nucleus than the grid
  // resolves or repeats one kept already. Near an atom without a maximum
  // (the core of a valence density) the point is the density's own.
  void keep(const Candidate& candidate) {
    const auto [nucleus, offset] = nearest_atom(candidate.position, true);
    if (nucleus >= 0 && length(offset) < longest_step_) return;
    for (const auto& known : points_) {
      if (length(separation(vec(known.position), candidate.position)) < tolerance_) return;
    }
    GridCriticalPoint point_found;
    point_found.kind = candidate.kind;
    point_found.position = point(candidate.position);
    describe(point_found, candidate.sample, candidate.eigen);
    points_.push_back(point_found);
  }

  // p.kind must be set before the call, as the ellipticity depends on it. Curvatures of -0.6 and
  // -0.4 give a bond point 0.5.
  static void describe(GridCriticalPoint& p, const SplineSample& sample, const SymmetricEigen& eigen) {
    p.rho = sample.value;
    p.laplacian = sample.hessian[0][0] + sample.hessian[1][1] + sample.hessian[2][2];
    p.eigenvalues = eigen.values;
    for (std::size_t n = 0; n < 3; ++n) p.eigenvectors[n] = point(eigen.vectors[n]);
    const auto& l = eigen.values;
    p.ellipticity = p.kind == CriticalPointKind::bond   ? l[0] / l[1] - 1.0
                    : p.kind == CriticalPointKind::ring ? l[2] / l[1] - 1.0
                                                        : std::numeric_limits<double>::quiet_NaN();
  }

  void number_non_nuclear_maxima() {
    long long next = 0;
    for (auto& p : points_) {
      if (p.kind == CriticalPointKind::nucleus && p.atom < 0) {
        p.non_nuclear_maximum = next++;
        maxima_.push_back(vec(p.position));
      }
    }
  }

  // An atom where the interpolant curves down every way but whose maximum
  // Newton did not reach (a stalled start) still has its nucleus. Where it
  // does not curve down (a valence density with a dip at the core) there is
  // no nucleus, and the points near the atom are the density's own.
  void add_missing_nuclei() {
    for (std::size_t n = 0; n < volume_.atoms.size(); ++n) {
      const Point3 at = volume_.atoms[n].position;
      if (has_nucleus_[n] || !spline_.covers(at)) continue;
      const SplineSample sample = spline_.at(at);
      const SymmetricEigen eigen = symmetric_eigen(sample.hessian);
      if (sample.value < settings_.lowest_density || !(eigen.values[2] < 0.0)) continue;
      add_nucleus(n, sample, eigen);
    }
  }

  // Uphill from the bond point along both directions of the eigenvector of
  // its positive curvature, by midpoint steps along the gradient, until a
  // path comes within a grid step and a half of a nucleus or within a grid
  // step of a non-nuclear maximum, or stops rising.
  void follow_bond_paths(GridCriticalPoint& bond) const {
    const Vector axis = vec(bond.eigenvectors[2]);
    const double step = shortest_step_ / 2.0;
    const int most_steps = static_cast<int>(std::ceil(200.0 / step));
    for (std::size_t end = 0; end < 2; ++end) {
      Vector x = plus(vec(bond.position), axis, end == 0 ? step : -step);
      bond.path_ends[end] = point(x);
      double last_value = -std::numeric_limits<double>::infinity();
      for (int n = 0; n < most_steps; ++n) {
        const auto [atom, offset] = nearest_atom(x, true);
        if (atom >= 0 && length(offset) < 1.5 * longest_step_) {
          bond.bonded_atoms[end] = atom;
          bond.path_ends[end] = point(minus(x, offset));
          break;
        }
        if (const auto [maximum, from_maximum] = nearest_maximum(x); maximum >= 0 && length(from_maximum) < shortest_step_) {
          bond.bonded_maxima[end] = maximum;
          bond.path_ends[end] = point(minus(x, from_maximum));
          break;
        }
        if (!spline_.covers(point(x))) break;
        const SplineSample here = spline_.at(point(x));
        // Uphill only: a path that stops rising circles a maximum no point stands for.
        if (!(here.value > last_value)) break;
        last_value = here.value;
        const Vector g1 = here.gradient;
        const double n1 = length(g1);
        if (n1 < 1e-14) break;
        const Vector middle = plus(x, g1, 0.5 * step / n1);
        if (!spline_.covers(point(middle))) break;
        const Vector g2 = spline_.at(point(middle)).gradient;
        const double n2 = length(g2);
        if (n2 < 1e-14) break;
        x = plus(x, g2, step / n2);
        bond.path_ends[end] = point(x);
      }
    }
    if (end_rank(bond, 1) < end_rank(bond, 0)) {
      std::swap(bond.bonded_atoms[0], bond.bonded_atoms[1]);
      std::swap(bond.bonded_maxima[0], bond.bonded_maxima[1]);
      std::swap(bond.path_ends[0], bond.path_ends[1]);
    }
  }

  // The non-nuclear maximum nearest to x and the vector from it to x.
  std::pair<long long, Vector> nearest_maximum(const Vector& x) const {
    long long best = -1;
    Vector offset{};
    double best_length = std::numeric_limits<double>::infinity();
    for (std::size_t n = 0; n < maxima_.size(); ++n) {
      const Vector d = separation(x, maxima_[n]);
      const double l = length(d);
      if (l < best_length) best_length = l, best = static_cast<long long>(n), offset = d;
    }
    return {best, offset};
  }

  // Atoms first, then non-nuclear maxima, then paths that reached neither.
  static long long end_rank(const GridCriticalPoint& bond, std::size_t end) {
    constexpr long long maxima_after = 1LL << 40;
    if (bond.bonded_atoms[end] >= 0) return bond.bonded_atoms[end];
    if (bond.bonded_maxima[end] >= 0) return maxima_after + bond.bonded_maxima[end];
    return std::numeric_limits<long long>::max();
  }

  // Each point once more on the grid of every second point: Newton from
  // where the point stands, and the change in every property (grid_error.h).
  // Where the coarser grid finds no such point near it, the change is to
  // that grid's properties at the point, and its position moves a whole
  // coarser step.
  void estimate_errors() {
    const std::optional<Volume> halved = every_second_point(volume_, spline_, settings_.threads);
    if (!halved) return;
    TopologySettings coarse_settings = settings_;
    coarse_settings.estimate_errors = false;
    const Search coarse(*halved, coarse_settings);
    parallel_for(points_.size(), settings_.threads, [&](std::size_t n) {
      GridCriticalPoint& p = points_[n];
      if (p.at_cusp) return;
      const std::optional<Candidate> found = coarse.newton(vec(p.position));
      GridCriticalPoint again = p;
      double moved = coarse.longest_step_;
      if (found && found->kind == p.kind && length(separation(found->position, vec(p.position))) <= coarse.longest_step_) {
        moved = length(separation(found->position, vec(p.position)));
        describe(again, found->sample, found->eigen);
      } else if (coarse.spline_.covers(p.position)) {
        const SplineSample sample = coarse.spline_.at(p.position);
        describe(again, sample, symmetric_eigen(sample.hessian));
      } else {
        return;
      }
      p.errors.position = fine_grid_error(0.0, moved);
      p.errors.rho = fine_grid_error(p.rho, again.rho);
      p.errors.laplacian = fine_grid_error(p.laplacian, again.laplacian);
      for (std::size_t e = 0; e < 3; ++e) p.errors.eigenvalues[e] = fine_grid_error(p.eigenvalues[e], again.eigenvalues[e]);
      p.errors.ellipticity = fine_grid_error(p.ellipticity, again.ellipticity);
    });
  }

  void order() {
    const auto position_key = [](const GridCriticalPoint& p) { return std::make_tuple(p.position.x, p.position.y, p.position.z); };
    std::stable_sort(points_.begin(), points_.end(), [&](const GridCriticalPoint& a, const GridCriticalPoint& b) {
      if (a.kind != b.kind) return a.kind < b.kind;
      if (a.kind == CriticalPointKind::nucleus) {
        const auto rank = [](const GridCriticalPoint& p) { return p.atom < 0 ? std::numeric_limits<long long>::max() : p.atom; };
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return position_key(a) < position_key(b);
      }
      if (a.kind == CriticalPointKind::bond) {
        const auto ends = [](const GridCriticalPoint& p) { return std::make_pair(end_rank(p, 0), end_rank(p, 1)); };
        if (ends(a) != ends(b)) return ends(a) < ends(b);
      }
      return position_key(a) < position_key(b);
    });
  }

  const Volume& volume_;
  const TopologySettings settings_;
  const SplineScale scale_;
  const TricubicSpline spline_;
  std::vector<bool> has_nucleus_;  // per atom
  double shortest_step_ = std::numeric_limits<double>::infinity();
  double longest_step_ = 0.0;
  double tolerance_ = 0.0;
  std::array<Point3, 3> cell_;
  std::vector<GridCriticalPoint> points_;
  std::vector<Vector> maxima_;     // the non-nuclear maxima, by number
};

}  // namespace

const char* signature_of(CriticalPointKind kind) {
  switch (kind) {
    case CriticalPointKind::nucleus: return "(3,-3)";
    case CriticalPointKind::bond: return "(3,-1)";
    case CriticalPointKind::ring: return "(3,+1)";
    case CriticalPointKind::cage: return "(3,+3)";
  }
  return "";
}

GridTopology find_critical_points(const Volume& volume, const TopologySettings& settings) {
  return Search(volume, settings).run();
}

}  // namespace nerovix
