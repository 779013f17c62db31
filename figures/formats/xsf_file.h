#pragma once
// A volume as an XSF file, the format of the crystal and density viewers of
// the field: a comment, the structure (ATOMS for a molecule; POLYMER, SLAB
// or CRYSTAL with PRIMVEC and PRIMCOORD for a periodic one), then one 3D data
// grid. The grid is a general one: its counts include both end points, its
// spanning vectors reach from the first point to the last, and its values
// run x fastest. Lengths are in Å. Every number is written with the
// shortest digits that read back as the same double.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "readers/critical_point_tables.h"

namespace nerovix {

enum class XsfStructure { molecule, polymer, slab, crystal };

struct XsfAtom {
  long long atomic_number = 0;
  Point3 angstrom;
};

struct XsfVolume {
  // One line each; a line end or other control character is written as "?".
  std::string comment;
  std::string grid_name;  // also the data grid's suffix, blanks written as "_"
  XsfStructure structure = XsfStructure::molecule;
  // The cell of a periodic structure; PRIMVEC always holds three vectors,
  // the non-periodic ones spanning the volume.
  std::array<Point3, 3> primitive_vectors;
  std::vector<XsfAtom> atoms;
  Point3 origin;                      // the first point of the grid
  std::array<long long, 3> counts{};  // points along x, y, z, end points included
  std::array<Point3, 3> spans;        // from the first to the last point along x, y, z
  // counts[0] * counts[1] * counts[2] values, x fastest, then y, then z.
  std::span<const double> values;
};

// The file's text. A value count that does not fit the counts is a Failure.
std::string xsf_text(const XsfVolume& volume);

// Writes the text as `file`, replacing it whole; the text is written as it
// is made, never held whole.
void write_xsf_file(const std::string& file, const XsfVolume& volume);

}  // namespace nerovix
