#pragma once
// Gaussian cube files: two comment lines; the atom count, the origin and an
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

#include <string>
#include <string_view>

#include "readers/volume_file.h"

namespace nerovix {

class VolumeText;

Volume read_cube(VolumeText& text, const VolumeReading& reading);
Volume read_cube(std::string_view text, std::string_view file, const VolumeReading& reading = {});
Volume read_cube_file(const std::string& path, const VolumeReading& reading = {});

}  // namespace nerovix
