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
//   nucleus and stands at the atom's position (no grid resolves the cusp),
//   and other points closer to an atom than one grid step are dropped (no
//   grid resolves them either; a bond point stands three steps from its
//   hydrogen on a water grid of 0.2 bohr, so the margin stays this small);
//   on a box grid, points within 1.5 grid steps of a face are dropped too
//   (the clamped faces make critical points of their own);
// - from each bond point the gradient is followed uphill along both
//   directions of the eigenvector of its positive eigenvalue, to the nucleus
//   each path ends at;
// - the Morse relation (morse_check.h) is counted, never enforced.
//
// Work is spread over the cores with parallel_for.

#include <array>
#include <cstddef>
#include <vector>

#include "readers/volume_file.h"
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

  // Nuclei: the index in Volume::atoms of the atom, or −1 for a maximum
  // away from every atom (a non-nuclear attractor).
  long long atom = -1;
  // Bond points: the indices in Volume::atoms of the atoms at the two
  // ends of the bond path (the smaller first), and the positions (bohr) of the
  // nuclei each path reached, images outside the cell included for a
  // crystal; −1 and the path's last point where a path ends at no atom.
  std::array<long long, 2> bonded_atoms{-1, -1};
  std::array<Point3, 2> path_ends;
};

struct TopologySettings {
  unsigned threads = 0;          // 0: every hardware thread
  double merge_tolerance = 0.0;  // bohr; 0: a fifth of the shortest grid step
  double lowest_density = 1e-5;  // points of lower density are not reported
};

struct GridTopology {
  // Nuclei in atom order (non-nuclear maxima after them), then bond points
  // ordered by their atoms, then ring and cage points by position.
  std::vector<GridCriticalPoint> points;
  MorseCheck morse;
  std::size_t seeds = 0;  // Newton starts tried
};

// Fails (Failure, naming the file) for grids with fewer than 4 points along
// an axis.
GridTopology find_critical_points(const Volume& volume, const TopologySettings& settings = {});

}  // namespace nerovix
