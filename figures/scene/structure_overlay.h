#pragma once
// What a structure figure draws beside the surfaces: the edges of a
// crystal's unit cell, and bonds as sticks between the atoms, each half in
// its atom's colour. Built once in the scene's own coordinates (a project's
// grid units, a volume file's bohr) and drawn alike by the page, the picture
// and the glTF scene.

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "figures/colours/element_style.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

struct SceneSegment {
  Point3 from, to;  // scene coordinates
};

// Half a bond: from an atom's centre to the bond's middle, in its colour.
struct BondHalf {
  Point3 from, to;  // scene coordinates
  Rgb8 colour;
  long long element = 0;
};

struct StructureOverlay {
  std::vector<SceneSegment> cell_edges;  // twelve for a cell; none otherwise
  std::vector<BondHalf> bond_halves;     // two per bond
  bool empty() const { return cell_edges.empty() && bond_halves.empty(); }
};

// Lengths in scene units of the sticks, from Å.
inline constexpr double cell_edge_radius = 0.02;  // Å
inline constexpr double bond_radius = 0.12;       // Å

// The twelve edges of the cell with a corner at `origin` spanned by
// `vectors` (both in Å), placed by `place` (Å to scene coordinates).
std::vector<SceneSegment> cell_edges(const Point3& origin, const std::array<Point3, 3>& vectors,
                                     const std::function<Point3(const Point3&)>& place);

// Whether element `z` is a metal (metalloids such as B, Si, Ge count not).
bool is_metal(long long z);

struct BondAtom {
  long long element = 0;
  Point3 angstrom;  // for the distance
  Point3 scene;     // where the scene draws it
};

// The bonded pairs (first < second), in order: atoms closer than 1.2 times
// the sum of their covalent radii, not both metals, not at one place.
std::vector<std::array<std::size_t, 2>> bonded_pairs(const std::vector<BondAtom>& atoms);

// The sticks of bonded_pairs(), split at the middle.
std::vector<BondHalf> bond_halves(const std::vector<BondAtom>& atoms);

}  // namespace nerovix
