#pragma once
// The explore page: the isosurface scene with its surfaces cut here, and
// beside it a panel of controls (levels, opacity, caps, a section plane,
// the overlays, the fields) whose changes the page answers itself. It
// carries each field's volume once, as exact doubles, the program's surface
// code compiled to WebAssembly for a worker made from a Blob URL, and its
// own script, so it works from a file:// address without a server. It loads
// plotly.min.js from beside itself, as every page of the program does.
//
// The page's data (the "explore-json" element), read by web/explore/explore_data.js:
//   grid       {nptx, npty, layers}, the scene in grid steps; or {nptx,
//              npty, layers, frame}, frame {origin, axes} in bohr: grid
//              point (i, j, k) lies at origin + i axes[0] + j axes[1] +
//              k axes[2], and the page places its re-cut surfaces and its
//              section planes there
//   fields     [{keyword, min, max, isomin, isomax, count}], the first
//              drawn, with its levels and samples_above (whether each level
//              counts the samples at it above it); min and max are the
//              volume's extremes
//   opacity    the surfaces' opacity
//   signed     whether the surfaces take the diverging colours centred at
//              zero (figures/signed_colours.h) instead of the levels' range
//   surface_traces  how many traces at the start of the figure are
//              surfaces (the levels, then the caps)
//   surface_style  the surface traces' keys but their name and arrays
//   face_joins [16][4]: the surfaces' face rule (figures/meshes/face_rule.h)
//              for each set of corners above a level, for the contour lines
//   overlays   [{label, option, first, count}]: a switch of the run, its
//              command-line option and its traces in the figure
//   section    null, or {axis: "x"|"y"|"z", index}: the plane shown first
//   title      {start}: the scene title up to its count of isosurfaces,
//              the part no control changes
//   command    {start, end}: the words of the `view` command before and
//              after those the page writes from its state
//   picture_name  the file name of the PNG download
//   colouring  null, or {title, cmin, cmax, level_option}: the surfaces
//              take the values of a second field at their vertices
//              (volume-colour), on the scale the figure's coloraxis holds;
//              level_option null or the option of the page's one level

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "figures/colours/field_colours.h"
#include "figures/scene/basin_surfaces.h"
#include "figures/scene/isosurface_scene.h"
#include "figures/scene/section_plane.h"

namespace nerovix {

struct ExploreField {
  std::string keyword;
  VolumeGrid volume;
  // The levels the page opens with for this field; the first field opens
  // with those of the settings.
  double isomin = 0;
  double isomax = 0;
};

// A second field colouring the surfaces, on the fields' grid.
struct ExploreColouring {
  VolumeGrid field;
  FieldColouring colouring;
  // Not empty: the option that sets the page's one level (--nci-s), which
  // "Copy command" writes in place of the levels' options and --field.
  std::string level_option{};
};

struct ExplorePage {
  // The scene of the first field; `fields[0].keyword` is settings.surf, and
  // every field uses settings.qtd surfaces.
  SceneSettings settings;
  std::vector<ExploreField> fields;
  std::optional<SectionPlane> section;
  // A volume file's page: its title has no slice count and names the field
  // only when the run gives one (figures/volume_scene.h).
  bool volume_file = false;
  // A volume whose grid has a frame (axes that lean) is drawn in bohr as a
  // volume file's scene (figures/scene/volume_scene.h), the scene's box
  // around `extents` grid steps along each axis; the tables are then in bohr.
  std::array<double, 3> extents{};
  std::vector<std::string> command_start;
  std::vector<std::string> command_end;
  std::optional<ExploreColouring> colouring;
  // --basin-surfaces, in the page's frame (grid steps, or bohr with a
  // frame): fixed traces after the overlays, drawn through every re-cut.
  std::vector<BasinSurface> basin_surfaces{};
};

// The default levels of a field the run gave none for: its own extremes.
ExploreField field_over_its_range(const std::string& keyword, const VolumeGrid& volume);

// Writes the page as each of `files`, as write_html_page() does, with
// plotly.min.js beside each. Fails when there is no field, when the fields'
// grids differ (the colouring field's too), or when the section lies
// outside the grid.
void write_explore_page(const std::vector<std::string>& files, const ExplorePage& page, const PlotWindow& window,
                        const CriticalPointTables& tables);

// The page as a string, for tests.
std::string explore_page(const ExplorePage& page, const PlotWindow& window, const CriticalPointTables& tables);

}  // namespace nerovix
