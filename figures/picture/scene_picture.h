#pragma once
// The scene as a picture, ray traced on the CPU with no display: the
// surfaces of the mesh traces (smooth, in their levels' colours and the
// run's opacity, with the caps), the overlays as spheres and cylinders, seen
// by an orthographic camera from the page's eye; then the title, the colour
// bar with its ticks and the markers' labels drawn on top, each beside its
// marker and none over another (figures/labels/label_layout.h), and the
// whole written as PNG.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/scene/isosurface_scene.h"
#include "figures/scene/scene_view.h"
#include "figures/scene/overlay_sizes.h"
#include "figures/picture/picture_camera.h"
#include "figures/colours/rgb_colour.h"
#include "figures/meshes/triangle_mesh.h"
#include "figures/meshes/volume_grid.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"

namespace nerovix {

inline constexpr int largest_picture_side = 20000;

struct PictureSettings {
  int width = 2400;
  int height = 1800;
  int antialiasing_samples = 4;  // 0: one ray per pixel
  // Ambient occlusion rays per ray from the camera (so 5 a pixel with 4
  // antialiasing samples): each one more doubles the time. 0: none.
  int occlusion_samples = 1;
  unsigned threads = 0;          // 0: every CPU this process may use
  // Hears what the drawing is doing and the share of that step done, from
  // 0 to 1, one call at a time; may be empty.
  std::function<void(std::string_view step, double done)> progress{};
};

// Fails unless both sides are from 1 to largest_picture_side pixels.
void check_picture_size(int width, int height);

// Surfaces coloured by a second field, drawn in place of the volume's own:
// `meshes` placed as the picture places its own (through the volume's
// frame), each vertex's value the field's; each vertex takes its colour on
// `colouring`'s scale, and the colour bar is the field's, titled; `title`
// is the picture's, as the coloured page's.
struct FieldColouring;
struct SurfaceStackMeshes;
struct PictureFieldSurfaces {
  const SurfaceStackMeshes* meshes = nullptr;
  const FieldColouring* colouring = nullptr;
  std::string title;
};

// Where things fall on the picture of a project's scene: the page's layout (margins, title, colour
// bar) scaled from a 1200 x 900 page to the picture, and the camera fitted
// to the scene box in the plotting area left of the colour bar, looking from
// the settings' camera eye (the page's default view when none).
struct ScenePictureLayout {
  double page_scale = 1;  // picture pixels per page pixel
  PixelBox plot_area;
  PixelBox colour_bar;    // the bar itself
  PictureCamera camera{{0, 20, 0}};
  Point3 grid_unit;       // scene length of one grid unit along x, y, z
  Point3 box_lowest;      // the box's lowest corner in grid units
  Point3 box;             // grid extent of the box: nptx, npty, n_planos + 1
  double per_angstrom = 1;  // scene length of one Å
};

ScenePictureLayout scene_picture_layout(const VolumeGrid& volume, const SceneSettings& settings,
                                        const PlotWindow& window, const PictureSettings& picture);

// The scene position of a grid-unit point; the box's middle is the origin.
Point3 scene_point(const ScenePictureLayout& layout, const Point3& grid);

// A surface drawn beside the levels' (a basin's boundary): placed as the
// levels' are, in its own colour and opacity.
struct PictureMesh {
  const TriangleMesh* mesh = nullptr;
  RgbColour colour;
  double opacity = 1;
};

// What a drawing leaves for the run to tell.
struct PictureOutcome {
  std::size_t labels_dropped = 0;  // markers whose label found no free place near them
};


// Draws the picture and hands its PNG bytes to `sink` piece by piece. Fails
// before drawing on a bad size, a bad volume, a missing font or an atom
// without an element. `more` (in grid units, as the levels) is drawn after
// the levels and caps. With `coloured` (its meshes in grid units), its
// surfaces are drawn instead of the volume's.
PictureOutcome write_scene_picture(const VolumeGrid& volume, const SceneSettings& settings, const PlotWindow& window,
                         const CriticalPointTables& tables, const PictureSettings& picture,
                         const std::function<void(std::string_view)>& sink,
                         const std::vector<PictureMesh>& more = {},
                         const PictureFieldSurfaces* coloured = nullptr);

// The boxes of the labels the picture of a project's scene draws, in
// pixels: none over another, none over a marker.
std::vector<PixelBox> scene_picture_label_boxes(const VolumeGrid& volume, const SceneSettings& settings,
                                                const PlotWindow& window, const CriticalPointTables& tables,
                                                const PictureSettings& picture);

// The same, as bytes.
std::string scene_picture_png(const VolumeGrid& volume, const SceneSettings& settings, const PlotWindow& window,
                              const CriticalPointTables& tables, const PictureSettings& picture);


// The picture of a volume whose frame places its grid in bohr (a volume
// file's), as figures/scene/volume_scene.h draws its page: the surfaces placed
// through the frame, the scene box around the frame's cell of `extents`
// grid coordinates, the markers at their positions in bohr (`tables` went
// through place_tables_in_bohr()) and the page's title. Fails as
// write_scene_picture() does, and when the volume has no frame. With
// `coloured`, its surfaces are drawn instead of the volume's.
PictureOutcome write_framed_scene_picture(const VolumeGrid& volume, const std::array<double, 3>& extents,
                                const SceneSettings& settings, const CriticalPointTables& tables,
                                const PictureSettings& picture, const std::function<void(std::string_view)>& sink,
                                const std::vector<PictureMesh>& more = {},
                                const PictureFieldSurfaces* coloured = nullptr);

// The picture of a scene description, as its page draws it: through
// write_framed_scene_picture() for a view with a frame, else
// write_scene_picture(); `more` and `coloured` placed as the view's grid.
PictureOutcome write_scene_view_picture(const SceneView& view, const SceneSettings& settings,
                                        const PictureSettings& picture,
                                        const std::function<void(std::string_view)>& sink,
                                        const std::vector<PictureMesh>& more = {},
                                        const PictureFieldSurfaces* coloured = nullptr);

// Where things fall on the picture of write_framed_scene_picture(); the
// layout's grid points are then positions in bohr.
ScenePictureLayout framed_scene_picture_layout(const VolumeGrid& volume, const std::array<double, 3>& extents,
                                               const SceneSettings& settings, const PictureSettings& picture);

}  // namespace nerovix
