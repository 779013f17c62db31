#pragma once
// Gaussian cube files, read and written.
//
// Reading: two comment lines; the atom count, the origin and an
// optional count of values per point; one line per axis with its point count
// and step vector; one line per atom (atomic number, charge, position); then
// the values, the third axis fastest, wrapped at any width.
//
// Lengths are in bohr, or in Å when the axis counts are negative (all three
// must then be). A negative atom count announces an orbital list after the
// atoms (its length, then the orbital numbers) and as many values per point
// as orbitals: the first orbital is read as the volume, or the one the
// reading names by its number or its place in the list (a Volume holds one
// field). A count of values per point other than 1 is refused.
//
// The values are parsed as the text comes, straight into the Volume's
// order, so reading holds the values once and a chunk of the text.
//
// Every failure is an InputFailure naming the file, the line and the field;
// fewer or more values than the counts ask for is one.
//
// Writing: a volume as the volumetric format that crystal and
// molecule viewers, ParaView and Python tools read: two comment lines, the
// atom count and the origin, one line per axis (point count and step
// vector), one line per atom, then the values with x slowest and z fastest.
// Lengths are in bohr. Every number is written with the shortest digits
// that read back as the same double.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/volume_file.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

class VolumeText;

Volume read_cube(VolumeText& text, const VolumeReading& reading);
Volume read_cube(std::string_view text, std::string_view file, const VolumeReading& reading = {});
Volume read_cube_file(const std::string& path, const VolumeReading& reading = {});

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
