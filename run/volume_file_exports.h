#pragma once
// The files for other tools written from a volume file, each of the file's
// own grid in Å: the XSF file, the binary glTF scene and the VTK image data.
//
// A periodic grid (one crystal cell without its end points) is written
// closed, the first plane along each axis again after the last, as the scene
// draws it: XSF's general grid includes both end points, and the surfaces of
// the glTF scene and of a VTK image then reach the cell's far faces.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "figures/meshes/volume_grid.h"
#include "formats/xsf_format.h"
#include "readers/critical_point_tables.h"
#include "formats/volume_file.h"
#include "figures/scene/basin_surfaces.h"
#include "figures/scene/structure_overlay.h"
#include "run/run_settings.h"

namespace nerovix {

// The grid the scene and the files take from a volume file: the frame in
// bohr, and for a periodic grid the closed cell's values, held here.
class VolumeFileGrid {
 public:
  explicit VolumeFileGrid(const Volume& volume);
  VolumeFileGrid(const VolumeFileGrid&) = delete;
  VolumeFileGrid& operator=(const VolumeFileGrid&) = delete;

  const VolumeGrid& grid() const { return grid_; }
  // The grid coordinates the volume spans along each axis: counts - 1 for a
  // box, the counts for a periodic cell.
  const std::array<double, 3>& extents() const { return extents_; }

 private:
  std::vector<double> closed_cell_;
  VolumeGrid grid_;
  std::array<double, 3> extents_{};
};

// The name of the volume in the files: `surf` when the run gives one, the
// file's name without its extension otherwise.
std::string volume_field_name(const std::string& surf, const Volume& volume);

// The XSF of the volume: its structure and atoms, the grid from its first
// point to its last; `values` of the result point into `grid`.
XsfVolume volume_file_xsf(const Volume& volume, const VolumeFileGrid& grid, const std::string& name);

// The scene the page draws, as a binary glTF file: the meshes of the page
// and the overlays the run asks for; `tables` went through
// place_tables_in_bohr(); `signed_colours` as for scene_glb(). The glTF
// scene is named for the volume and what its values are (Volume::value_label);
// the basin surfaces (in bohr) follow the page's.
void write_volume_file_glb(const RunSettings& settings, const VolumeFileGrid& grid, const CriticalPointTables& tables,
                           const std::string& file, bool signed_colours, const std::string& volume_name,
                           const std::string& value_label, const StructureOverlay& structure = {},
                           const std::vector<BasinSurface>& basin_surfaces = {});

// True when every axis of the grid runs along x, y and z in turn.
bool axes_along_xyz(const Volume& volume);

// Fails naming the file and `what` (then `instead`, what to use in its
// place) when its axes do not run along x, y and z: VTK image data holds a
// spacing per axis and no axis vectors.
void check_axes_along_xyz(const Volume& volume, std::string_view what, std::string_view instead = "");

// Further point arrays on the same grid (the NCI fields), by name.
using MoreArrays = std::vector<std::pair<std::string, const VolumeFileGrid*>>;

// The volume as VTK image data: the point array `name`, then `more` arrays.
void write_volume_file_vti(const Volume& volume, const VolumeFileGrid& grid, const std::string& name,
                           const std::string& file, const MoreArrays& more = {});

// The same as a VTK structured grid, its points placed through the grid's
// axes (leaning ones included), a crystal's cell closed as for the image.
void write_volume_file_vts(const Volume& volume, const VolumeFileGrid& grid, const std::string& name,
                           const std::string& file, const MoreArrays& more = {});

}  // namespace nerovix
