#pragma once
// XSF files: one datagrid (the first unless the reading's block says which,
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

#include <string>
#include <string_view>

#include "readers/volume_file.h"

namespace nerovix {

class VolumeText;

Volume read_xsf(VolumeText& text, const VolumeReading& reading);
Volume read_xsf(std::string_view text, std::string_view file, const VolumeReading& reading = {});
Volume read_xsf_file(const std::string& path, const VolumeReading& reading = {});

}  // namespace nerovix
