#pragma once
// A volume as a Gaussian cube file, the volumetric format that crystal and
// molecule viewers, ParaView and Python tools read: two comment lines, the
// atom count and the origin, one line per axis (point count and step
// vector), one line per atom, then the values with x slowest and z fastest.
// Lengths are in bohr. Every number is written with the shortest digits
// that read back as the same double.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "readers/critical_point_tables.h"

namespace nerovix {

struct CubeAtom {
  long long atomic_number = 0;
  Point3 bohr;
};

struct CubeVolume {
  // One line each; a line end or other control character in them is written
  // as "?", so the header keeps its lines.
  std::string comment1, comment2;
  Point3 origin;                 // the position of the first value, in bohr
  std::array<long long, 3> counts{};  // points along x, y, z
  std::array<Point3, 3> steps;   // from one point to the next along x, y, z
  std::vector<CubeAtom> atoms;
  // counts[0] * counts[1] * counts[2] values, x fastest, then y, then z: the
  // layers of stacked slices, each row by row.
  std::span<const double> values;
};

// The file's text. A value count that does not fit the counts is a Failure.
std::string cube_text(const CubeVolume& volume);

// Writes the text as `file`, replacing it whole; the text is written as it
// is made, never held whole.
void write_cube_file(const std::string& file, const CubeVolume& volume);

}  // namespace nerovix
