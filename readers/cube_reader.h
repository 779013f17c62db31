#pragma once
// Gaussian cube files: two comment lines; the atom count, the origin and an
// optional count of values per point; one line per axis with its point count
// and step vector; one line per atom (atomic number, charge, position); then
// the values, the third axis fastest, wrapped at any width.
//
// Lengths are in bohr, or in Å when the axis counts are negative (all three
// must then be). A negative atom count announces an orbital list after the
// atoms (its length, then the orbital numbers): one orbital is read as the
// volume; a list of several is refused, since a Volume holds one field.
// So is a count of values per point other than 1.
//
// Every failure is an InputFailure naming the file, the line and the field;
// fewer or more values than the counts ask for is one.

#include <string>
#include <string_view>

#include "readers/volume_file.h"

namespace nerovix {

Volume read_cube(std::string_view text, std::string_view file);
Volume read_cube_file(const std::string& path);

}  // namespace nerovix
