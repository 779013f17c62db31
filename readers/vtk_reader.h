#pragma once
// VTK XML image data (.vti) and structured grids (.vts) read into a Volume:
// the files ParaView, PyVista and VisIt write, and our own --vti and --vts.
//
// Read: file versions 0.1 and 1.0 (header_type UInt32 or UInt64), either
// byte order, arrays in ascii, binary (base64 in the element) or appended
// (raw or base64), plain or zlib-compressed (vtkZLibDataCompressor), one
// piece holding the whole extent. The values are one point array of one
// component, Float32, Float64 or an integer type: the one `reading.array`
// names, else the `reading.block`-th, else the active scalars (PointData
// Scalars="..."), else the first.
//
// The frame: an image's Origin, Spacing and Direction (its columns the axes'
// directions, as ParaView writes them); a structured grid's points, which
// must lie on a regular lattice origin + i a + j b + k c (readers/
// vtk_point_lattice.h). A VTK file carries no unit: lengths are taken in Å,
// unless the field data's `units` text, which our own files write, says
// "lengths in bohr". That text also tells the quantity ("values: electron
// density in electrons per bohr^3") and whether the file is one crystal
// cell closed by repeating its first planes after the last, which is read
// back as the periodic cell; without it, the array's name tells the
// quantity (ELF, LOCPOT, potential, orbital), and a density is assumed.
//
// The values are decoded as the text comes: nothing but the Volume is held,
// beyond a few numbers per row of a structured grid. Every failure is an
// InputFailure naming the file and the line, and the element, attribute or
// array at fault.

#include <memory>
#include <string>
#include <string_view>

#include "readers/text_source.h"
#include "readers/volume_file.h"

namespace nerovix {

Volume read_vtk(std::unique_ptr<TextSource> source, const std::string& file, const VolumeReading& reading = {});
Volume read_vtk(std::string_view text, const std::string& file, const VolumeReading& reading = {});

}  // namespace nerovix
