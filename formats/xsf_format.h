#pragma once
// XSF files, read and written.
//
// Reading: one datagrid (the first unless the reading's block says which,
// counting every datagrid of every BEGIN_BLOCK_DATAGRID_3D block in order),
// with the structure when the file gives one:
//
//   CRYSTAL | SLAB | POLYMER | MOLECULE   (what the atoms form)
//   PRIMVEC                  three lattice vectors (Å)
//   PRIMCOORD                "atom-count 1", then one atom per line
//   ATOMS                    one atom per line, up to the next keyword
//   BEGIN_BLOCK_DATAGRID_3D
//     a name
//     BEGIN_DATAGRID_3D_name (or DATAGRID_3D_name)
//       nx ny nz
//       origin, then the three spanning vectors (Å)
//       nx ny nz values, the first axis fastest
//     END_DATAGRID_3D
//   END_BLOCK_DATAGRID_3D
//
// An atom is an atomic number or a chemical symbol and its position in Å
// (forces after it are ignored). Lines that begin with # are comments.
// Without a structure keyword the atoms form a molecule; a file with ATOMS
// only is a molecule too.
//
// The grid is general: its points include both end points, so the step along
// an axis is its spanning vector over (n − 1). For a CRYSTAL whose grid spans
// the cell, the grid is one periodic cell and its last plane along each
// axis, which repeats the first, is dropped (see volume.h); a CRYSTAL grid of
// n points spanning the cell × (n + 1)/n (as ASE writes a periodic grid) is
// the periodic cell of those n points. Anything else is a box.
// Animated files (ANIMSTEPS) are refused.
//
// Every failure is an InputFailure naming the file, the line and the field;
// fewer or more values than the grid counts ask for is one.
//
// Writing: a volume in the format of the crystal and density viewers of
// the field: a comment, the structure (ATOMS for a molecule; POLYMER, SLAB
// or CRYSTAL with PRIMVEC and PRIMCOORD for a periodic one), then one 3D data
// grid. The grid is a general one: its counts include both end points, its
// spanning vectors reach from the first point to the last, and its values
// run x fastest. Lengths are in Å. Every number is written with the
// shortest digits that read back as the same double.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/volume_file.h"
#include "readers/critical_point_tables.h"

namespace nerovix {

class VolumeText;

Volume read_xsf(VolumeText& text, const VolumeReading& reading);
Volume read_xsf(std::string_view text, std::string_view file, const VolumeReading& reading = {});
Volume read_xsf_file(const std::string& path, const VolumeReading& reading = {});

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
