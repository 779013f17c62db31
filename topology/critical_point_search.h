#pragma once
// The critical points of a density sampled on a grid, found on a smooth
// interpolant of it (tricubic_spline.h):
//
// - seeds: every grid cell over whose eight corners each component of the
//   interpolant's gradient at the grid points changes sign (where some
//   corner reaches the lowest density), and every atom of the file;
// - Newton–Raphson on the interpolant's gradient with a trust region;
// - points closer than the merge tolerance are one point; on a periodic
//   grid positions are wrapped into the cell first, so each point of the
//   crystal is counted once;
// - each point is classified by the signs of its Hessian's eigenvalues;
// - a maximum within a grid step and a half of an atom is that atom's
//   nucleus and stands at the atom's position (no grid resolves the cusp:
//   its properties are left empty), and other points closer to a nucleus
//   than one grid step are dropped (no grid resolves them either; a bond
//   point stands three steps from its hydrogen on a water grid of 0.2 bohr,
//   so the margin stays this small);
// - an atom without a maximum (a valence density, whose core holds a
//   minimum or a saddle) keeps whatever points the density has near it, and
//   maxima away from every atom are non-nuclear maxima, numbered after the
//   nuclei ("NNA1", ...);
// - on a box grid, points within 1.5 grid steps of a face are dropped (the
//   clamped faces make critical points of their own);
// - from each bond point the gradient is followed uphill along both
//   directions of the eigenvector of its positive eigenvalue, to the nucleus
//   or non-nuclear maximum each path ends at;
// - every property gets an estimate of its grid error: the same point
//   searched on the grid of every second point (grid_error.h);
// - the Morse relation (morse_check.h) is counted, never enforced.
//
// Work is spread over the cores with parallel_for.

#include <array>
#include <cstddef>
#include <vector>

#include "readers/volume.h"
#include "topology/grid_error.h"
#include "topology/morse_check.h"

namespace nerovix {

enum class CriticalPointKind { nucleus, bond, ring, cage };  // (3,-3) (3,-1) (3,+1) (3,+3)

// "(3,-3)", "(3,-1)", "(3,+1)", "(3,+3)".
const char* signature_of(CriticalPointKind kind);

struct GridCriticalPoint {
  CriticalPointKind kind = CriticalPointKind::nucleus;
  // bohr; on a periodic grid inside the cell (fractional coordinates in
  // [0, 1)), except nuclei, which stand at their atoms' positions.
  Point3 position;
  double rho = 0.0;
  double laplacian = 0.0;
  std::array<double, 3> eigenvalues{};  // of the Hessian, λ1 <= λ2 <= λ3
  std::array<Point3, 3> eigenvectors;   // unit vectors, in the same order
  // λ1 / λ2 − 1 for a bond point, λ3 / λ2 − 1 for a ring point (the ratio of
  // the two curvatures of the same sign); NaN for nuclei and cages.
  double ellipticity = 0.0;
  // At a nucleus's cusp, which no grid resolves: rho, laplacian,
  // eigenvalues and ellipticity are NaN (left empty), and so are the errors.
  bool at_cusp = false;
  // Estimates of the grid's error in the properties above, in their units
  // (position: bohr); NaN where the grid is too small to halve.
  CriticalPointErrors errors;

  // Maxima: the index in Volume::atoms of the atom whose nucleus this is, or
  // −1 for a maximum away from every atom (a non-nuclear maximum), which
  // then has its number in `non_nuclear_maximum` (0 for "NNA1").
  long long atom = -1;
  long long non_nuclear_maximum = -1;
  // Bond points: what the two bond paths end at: the indices in
  // Volume::atoms of atoms, or else the numbers of non-nuclear maxima in
  // `bonded_maxima` (atoms first, then maxima, the smaller first); the
  // positions (bohr) of the ends each path reached, images outside the cell
  // included for a crystal; −1 and the path's last point where a path ends
  // at neither.
  std::array<long long, 2> bonded_atoms{-1, -1};
  std::array<long long, 2> bonded_maxima{-1, -1};
  std::array<Point3, 2> path_ends;
};

struct TopologySettings {
  unsigned threads = 0;          // 0: every hardware thread
  double merge_tolerance = 0.0;  // bohr; 0: a fifth of the shortest grid step
  double lowest_density = 1e-5;  // points of lower density are not reported
  bool estimate_errors = true;   // the search on the grid of every second point
};

struct GridTopology {
  // Nuclei in atom order (non-nuclear maxima after them), then bond points
  // ordered by their ends, then ring and cage points by position.
  std::vector<GridCriticalPoint> points;
  MorseCheck morse;
  std::size_t seeds = 0;  // Newton starts tried
  // A density (no values below zero) that has no maximum at these atoms
  // (indices in Volume::atoms, within the grid): a valence density.
  std::vector<long long> atoms_without_maximum;
  double grid_step = 0.0;  // bohr: the longest of the grid's steps
};

// Fails (Failure, naming the file) for grids with fewer than 4 points along
// an axis.
GridTopology find_critical_points(const Volume& volume, const TopologySettings& settings = {});

}  // namespace nerovix
