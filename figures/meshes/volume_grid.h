#pragma once
// A sampled volume in grid units, as the scene and its meshes read it.

#include <optional>
#include <span>
#include <string_view>

#include "figures/meshes/grid_frame.h"

namespace nerovix {

// The samples of a volume: `nptx` values per row, `npty` rows per layer,
// layer by layer. Sample (layer k, row i, column j) is drawn at x = j, y = i,
// z = k, unless a frame is given: then the meshes cut from it are drawn
// through the frame (figures/grid_frame.h).
struct VolumeGrid {
  long long nptx = 0;
  long long npty = 0;
  long long layer_count = 0;
  std::span<const double> values;
  std::optional<GridFrame> frame{};
};

// Fails, naming `stage`, when the counts are not positive or do not multiply
// to the number of values.
void check_volume_grid(const VolumeGrid& volume, std::string_view stage);

}  // namespace nerovix
