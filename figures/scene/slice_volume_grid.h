#pragma once
// A project's stacked slices as the grid the scene and its meshes read.

#include "figures/meshes/volume_grid.h"
#include "readers/slice_volume.h"

namespace nerovix {

inline VolumeGrid volume_grid_of(const SliceVolume& volume) {
  return {volume.nptx, volume.npty, volume.layer_count, volume.tabela_inicial};
}

}  // namespace nerovix
