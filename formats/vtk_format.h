#pragma once
// Volumes as VTK XML image data (.vti), the file ParaView, PyVista and VisIt
// read every field of a grid from at once: named point arrays of doubles on
// a regular grid (origin and spacing), and field data that says where they
// come from. A grid whose axes lean, or whose layers are unevenly spaced,
// goes out as a structured grid (.vts) instead, every point placed: VTK's
// contour filter ignores an image's Direction matrix, so only a structured
// grid contours in its true shape. The arrays follow the XML header as raw appended data,
// little-endian, each in zlib-compressed blocks behind a table of their
// sizes (64-bit), as VTK's own writer lays them out.
//
// The data streams out once: the header's offsets and each array's block
// table are written as room of a fixed size and filled in once the blocks
// are compressed, so the file is never held whole.
//
// Both are read back into a Volume, and so are the image data and
// structured grids ParaView, PyVista and VisIt write.
//
// Read: file versions 0.1 to 2.2 (header_type UInt32 or UInt64), either
// byte order, arrays in ascii, binary (base64 in the element) or appended
// (raw or base64), plain or zlib-compressed (vtkZLibDataCompressor), one
// piece holding the whole extent. The values are one point array of one
// component, Float32, Float64 or an integer type: the one `reading.array`
// names, else the `reading.block`-th, else the active scalars (PointData
// Scalars="..."), else the first.
//
// The frame: an image's Origin, Spacing and Direction (its columns the axes'
// directions, as ParaView writes them); a structured grid's points, which
// must lie on a regular lattice origin + i a + j b + k c (formats/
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

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <memory>
#include <string_view>

#include "formats/volume_file.h"
#include "readers/critical_point_tables.h"
#include "readers/text_source.h"

namespace nerovix {

struct VtiImage {
  std::array<long long, 3> counts{};  // points along x, y, z (along the grid's axes for a structured grid)
  Point3 origin;                      // image data only
  std::array<double, 3> spacing{};    // image data only
  // Field data of one value each: texts, then whole numbers.
  std::vector<std::pair<std::string, std::string>> texts;
  std::vector<std::pair<std::string, long long>> integers;
  // The point arrays, in order; the first is the active scalar field.
  std::vector<std::string> point_arrays;
};

// Hands out the values of the point arrays one at a time, in order, so
// only one need be held: counts[0] * counts[1] * counts[2] values, x
// fastest, valid until the next call.
class VtiValues {
 public:
  virtual ~VtiValues() = default;
  virtual std::span<const double> values(std::size_t array) = 0;
};

// Writes `file`, replacing it whole. An array of the wrong size fails, and
// the old file stays. `threads` 0: one per hardware thread compresses.
void write_vti_file(const std::string& file, const VtiImage& image, VtiValues& values, unsigned threads = 0);

// Where grid point (i, j, k) lies; called from several threads at once.
using VtsPoints = std::function<Point3(long long i, long long j, long long k)>;

// The same arrays as a structured grid (.vts) whose points `points` places;
// `grid.origin` and `grid.spacing` are not used.
void write_vts_file(const std::string& file, const VtiImage& grid, const VtsPoints& points, VtiValues& values,
                    unsigned threads = 0);

// Reads a VTK file (see above) into a Volume.
Volume read_vtk(std::unique_ptr<TextSource> source, const std::string& file, const VolumeReading& reading = {});
Volume read_vtk(std::string_view text, const std::string& file, const VolumeReading& reading = {});

}  // namespace nerovix
