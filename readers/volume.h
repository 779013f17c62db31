#pragma once
// Volume: one scalar field sampled on a regular grid, whatever produced it
// (a project's stacked slices or another code's volume file), with the atoms
// and the structure that came with it.
//
// Lengths are in bohr whatever the source used: cube files are in bohr (or in
// Å when their axis counts are negative), XSF files in Å, VASP files in Å
// times their scale factor; Å become bohr by dividing by `bohr_to_ang`
// (0.5291772083 Å per bohr).
//
// Values are as the file gives them, except VASP's, which hold the density
// times the cell volume: those are divided by the cell volume in bohr³, so a
// CHGCAR density comes out in electrons per bohr³ like a cube file's.
//
// Grid point (i, j, k), 0 <= i < counts[0] and so on, lies at
//   origin + i steps[0] + j steps[1] + k steps[2]
// and its value is values[i + counts[0] (j + counts[1] k)]: the first axis
// fastest, then the second, then the third, as the layers of stacked slices
// (so counts[0], counts[1], counts[2] are a VolumeGrid's nptx, npty and
// layer_count).
//
// A periodic grid samples one cell of a crystal without its end points:
// counts[a] steps[a] is lattice vector a, and point counts[a] along axis a
// would repeat point 0. Readers drop the repeated end planes of files that
// write them (XSF crystal grids), so every periodic grid is stored this way.
// Any other grid spans its box end point to end point and is not periodic.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "readers/critical_point_tables.h"
#include "readers/volume_quantity.h"

namespace nerovix {

// What the atoms form. XSF says so (MOLECULE or ATOMS, POLYMER, SLAB,
// CRYSTAL); a cube file holds a molecule; a VASP file a crystal.
enum class StructureKind { molecule, polymer, slab, crystal };

// "molecule", "polymer", "slab", "crystal".
const char* structure_kind_name(StructureKind kind);

struct VolumeAtom {
  long long atomic_number = 0;  // 1 to 112
  Point3 position;              // bohr
};

struct Volume {
  std::string file;   // the file as named to the reader, for messages
  std::string title;  // the file's first comment or title line, as written
  StructureKind structure = StructureKind::molecule;
  // The lattice vectors in bohr, when the file gives a cell (polymer, slab,
  // crystal).
  std::optional<std::array<Point3, 3>> lattice;
  std::vector<VolumeAtom> atoms;
  // The atoms' nuclear or valence charges where the file gives them (a
  // cube's charge column), one per atom; empty otherwise.
  std::vector<double> atom_charges;

  Point3 origin;                     // bohr: position of grid point (0, 0, 0)
  std::array<Point3, 3> steps;       // bohr: from one point to the next along each axis
  std::array<long long, 3> counts{};  // points along each axis, each at least 1
  bool periodic = false;             // one crystal cell without end points (see above)
  std::vector<double> values;        // counts[0] counts[1] counts[2] values, first axis fastest

  // The orbital a cube file with a negative atom count holds, as numbered
  // in the file.
  std::optional<long long> orbital;
  // What the values are (readers/volume_quantity.h), and their unit.
  VolumeQuantity quantity = VolumeQuantity::density;
  std::string value_unit = "electrons per bohr^3";
  std::string value_label = "electron density in electrons per bohr^3";  // quantity_label()

  std::size_t point_count() const {
    return static_cast<std::size_t>(counts[0]) * static_cast<std::size_t>(counts[1]) *
           static_cast<std::size_t>(counts[2]);
  }
  std::size_t index(long long i, long long j, long long k) const {
    return static_cast<std::size_t>(i + counts[0] * (j + counts[1] * k));
  }
  double at(long long i, long long j, long long k) const { return values[index(i, j, k)]; }
  // The position (bohr) of the point at fractional grid coordinates
  // (i, j, k); whole numbers give grid points.
  Point3 position(double i, double j, double k) const {
    return {origin.x + i * steps[0].x + j * steps[1].x + k * steps[2].x,
            origin.y + i * steps[0].y + j * steps[1].y + k * steps[2].y,
            origin.z + i * steps[0].z + j * steps[1].z + k * steps[2].z};
  }
  // True when no two step vectors are more than 1e-9 of their lengths away
  // from perpendicular.
  bool orthogonal() const;
};

}  // namespace nerovix
