#pragma once
// The critical points of the promolecular density: nuclear maxima found by
// Newton from every nucleus, bond points by Newton from the density minimum
// on the segment between neighbouring atoms, ring and cage points by Newton
// from the centroids of close triples and quadruples of atoms (molecules) or
// from a grid of points in the cell (crystals). Each point is classified by
// the signs of its Hessian eigenvalues; each bond point is given its two
// atoms by following the gradient uphill from it in both directions.

#include <array>
#include <vector>

#include "tools/promolecule.h"

namespace nerovix::standin {

enum class CriticalKind { nucleus, bond, ring, cage };  // (3,-3) (3,-1) (3,+1) (3,+3)

const char* signature_of(CriticalKind kind);

struct SiteRef {
  int atom = 0;
  std::array<int, 3> cell{};
  bool operator==(const SiteRef&) const = default;
};

struct CriticalPoint {
  CriticalKind kind = CriticalKind::nucleus;
  Vec3 position;  // bohr; for crystals in the cell [0, 1)^3, except the nuclear maxima, which stay by their atoms
  Density density;
  Eigen3 eigen;
  std::array<SiteRef, 2> bonded{};  // bond points only
};

// Nuclei in atom order, then bond, ring and cage points. For a crystal, the
// points of one unit cell.
std::vector<CriticalPoint> find_critical_points(const Promolecule& density);

// The Morse sum nuclei - bonds + rings - cages: 1 for a molecule and 0 for a
// crystal when the search found every point.
long long morse_sum(const std::vector<CriticalPoint>& points);

// The box (bohr) in which the search evaluates the density, for building the
// Promolecule it needs.
std::array<Vec3, 2> search_box(const Structure& structure);

}  // namespace nerovix::standin
