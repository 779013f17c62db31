#pragma once
// The grid the scenes and the files take from a volume: its frame in bohr,
// and for a periodic grid (one crystal cell without its end points) the
// cell closed, the first plane along each axis again after the last, so the
// surfaces reach the cell's far faces. XSF's general grid includes both end
// points, and VTK files are written closed the same way.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "figures/meshes/volume_grid.h"
#include "readers/volume.h"

namespace nerovix {

class ClosedVolumeGrid {
 public:
  // Refers to `volume`'s values unless the volume is periodic.
  explicit ClosedVolumeGrid(const Volume& volume);
  ClosedVolumeGrid(const ClosedVolumeGrid&) = delete;
  ClosedVolumeGrid& operator=(const ClosedVolumeGrid&) = delete;

  const VolumeGrid& grid() const { return grid_; }
  // The grid coordinates the volume spans along each axis: counts - 1 for a
  // box, the counts for a periodic cell.
  const std::array<double, 3>& extents() const { return extents_; }

 private:
  std::vector<double> closed_cell_;
  VolumeGrid grid_;
  std::array<double, 3> extents_{};
};

// Further point arrays on the same grid (the NCI fields), by name.
using MoreArrays = std::vector<std::pair<std::string, const ClosedVolumeGrid*>>;

}  // namespace nerovix
