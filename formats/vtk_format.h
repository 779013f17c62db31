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

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "readers/critical_point_tables.h"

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

}  // namespace nerovix
