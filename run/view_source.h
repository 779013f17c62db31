#pragma once
// What a view is made of, whatever made it: a project's stacked slices
// (run/project_source.h) or another code's volume file
// (run/volume_file_source.h). Every output of the run (the report, the
// files for other tools, the pictures and the pages) reads this and
// nothing else, so each is written by one piece of code for both.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/charts/density_profile.h"
#include "figures/meshes/volume_grid.h"
#include "figures/scene/basin_surfaces.h"
#include "figures/scene/closed_volume_grid.h"
#include "figures/scene/scene_view.h"
#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "readers/slice_heights.h"
#include "readers/table.h"
#include "readers/volume.h"
#include "run/contour_map_request.h"
#include "run/profile_stage.h"
#include "run/basins_stage.h"
#include "topology/critical_point_search.h"

namespace nerovix {

// The critical points: the topology output's for a project, the grid
// search's for a volume file. `tables` as the report writes them (with the
// scene's columns); the search also gives every point's eigenvalues.
struct Topology {
  CriticalPointTables tables;
  std::optional<Table> eigenvalues;
  GridTopology search;  // the grid search's points; none for a project
};

// The frame in Å as the source states it, for the files that store Å: a
// project's from its plot window as printed (so its files show the window's
// numbers, not their round trip through bohr), a volume file's from its
// frame in bohr.
struct AngstromFrame {
  Point3 origin;
  std::array<Point3, 3> steps;
  // From the first point of the closed grid to its last along each axis.
  std::array<Point3, 3> spans;
  // A crystal's, slab's or polymer's cell: the lattice's own vectors, then
  // the grid's spans along those it leaves out.
  std::optional<std::array<Point3, 3>> primitive_vectors;
};

// The texts the files say of their volume.
struct VolumeNotes {
  std::string field;       // the grid's name in XSF and VTK files, the first array's
  std::string cube_first;  // the cube file's two comment lines
  std::string cube_second;
  std::string xsf_comment;
  std::vector<std::pair<std::string, std::string>> vtk_texts;  // the VTK files' field data
  std::vector<std::pair<std::string, long long>> vtk_integers;
  std::string glb_name;  // what the glTF scene's surfaces show, in what unit
};

// One further field of the explore page, on the grid of the one shown.
struct ExploreFieldValues {
  std::string keyword;
  long long nptx = 0, npty = 0, layers = 0;
  std::vector<double> values;
};

struct ViewSource {
  // The field shown, less what was subtracted, in bohr. A project's frame
  // is exact only when its slices are evenly spaced: check_even_layers().
  Volume volume;
  Topology topology;
  // The volume as the scene and the files take it: a crystal's cell closed.
  std::shared_ptr<const ClosedVolumeGrid> closed_grid;
  AngstromFrame angstrom;
  VolumeNotes notes;
  SceneView scene;
  std::string title_name;               // the scene's title starts with it
  std::vector<std::string> subtracted;  // what was taken away, for titles
  // Where the run's own files go: the saved page, the report, basins.csv.
  std::string page_file, report_file, basins_file;
  // A project's slice heights, where its outputs print them: its slices
  // may be unevenly spaced, which only a structured grid holds. Empty for a
  // volume file, and for a project whose outputs asked for none.
  std::vector<SliceHeight> slice_heights;
  // The fields beside the shown one that the VTK files carry, with how to
  // read each (subtractions done) and what they say of them.
  std::vector<std::string> other_fields;
  std::function<std::vector<double>(const std::string& field)> read_field;
  std::vector<std::string> field_warnings;
  // The profile of the volume along the request's axis, and its CSV's
  // first line from what it is of.
  std::function<DensityProfile(const ViewSource&, const ProfileRequest&)> profile;
  std::function<std::string(const DensityProfile&, std::string_view subject)> profile_about;
  std::function<void(const ViewSource&, const ContourMapRequest&, bool signed_field)> write_contour_map;
  // The explore page's further fields (--field A,B), subtractions done.
  std::vector<ExploreFieldValues> explore_fields;
  // The explore page's view when it is not the scene's: a volume file
  // whose axes run along x, y and z is explored in grid steps.
  std::optional<SceneView> explore_scene;
  // --basins: the table for the report and the surfaces, placed as the
  // scene's (and as the explore page's, when that differs).
  std::optional<VolumeBasins> basins;
  // The words of the `view` command that would show this source again,
  // before and after those the explore page writes from its state; with
  // --nci, the words a run needs beside the page's one level.
  std::vector<std::string> command_start, command_end, nci_run_words;

  // Fails for a project whose slices are not evenly spaced, saying they
  // make no `file_kind`; a volume file's frame is always exact.
  void check_even_layers(std::string_view file_kind) const;

  ViewSource() = default;
  // The scene's grid points into `volume`, which a move keeps in place.
  ViewSource(ViewSource&&) = default;
  ViewSource(const ViewSource&) = delete;
  ViewSource& operator=(const ViewSource&) = delete;
};

}  // namespace nerovix
