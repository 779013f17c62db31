#pragma once
// Another code's volume file (a Gaussian cube file, an XSF datagrid, a VASP
// CHGCAR or CHG) read into a Volume (readers/volume.h).

#include <optional>
#include <string>

#include "readers/volume.h"

namespace nerovix {

// The three kinds of volume files, told by their names.
enum class VolumeFormat { cube, xsf, vasp };

// By the last component of the path: `.cube` or `.cub` is a cube file,
// `.xsf` an XSF file (both in any letter case), a name that begins with CHG
// (CHGCAR, CHG, CHGCAR_relaxed) a VASP file unless it ends in .gz, .bz2 or
// .xz (compressed files are not read); nullopt for anything else.
std::optional<VolumeFormat> volume_format_of(const std::string& path);

// Reads the file at `path` with the reader of its format; a name of no known
// format is an InputFailure naming it.
Volume read_volume_file(const std::string& path);

}  // namespace nerovix
