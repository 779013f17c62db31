/*
 * Builds the ViewSource of a volume file: the volume, its scenes, tables, notes and the command
 * that repeats the view. The option checks come first and need only the command line.
 * volume_file_source() then checks the targets, reads and adds files, fills and converts the
 * levels, and analyses the density before subtracting anything. That order matters, because one
 * Volume is changed in place and each later step takes it as it then stands. Results that are
 * needed later, by the profile and the contour map, are left as functions that receive the
 * finished source.
 */
#include "run/volume_file_source.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/conversions.h"
#include "base/failure.h"
#include "base/text_lines.h"
#include "base/length_units.h"
#include "base/number_text.h"
#include "figures/colours/element_style.h"
#include "figures/scene/volume_scene.h"
#include "readers/periodic_cell.h"
#include "formats/volume_file.h"
#include "run/command_line.h"
#include "run/command_table.h"
#include "run/contour_map_stage.h"
#include "run/field_colouring_options.h"
#include "run/run_targets.h"
#include "run/scene_stage.h"
#include "run/structure_stage.h"
#include "run/view_targets.h"
#include "readers/volume_axes.h"
#include "run/volume_file_levels.h"
#include "run/volume_file_request.h"
#include "run/volume_sum.h"
#include "topology/close_atom_pairs.h"
#include "topology/topology_advice.h"
#include "topology/volume_tables.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "volume file";

// As the conversion of the viewer settings, for a file without slices: the
// field keyword is optional and only names the field.
void convert_volume_file_settings(RunSettings& s) {
  // Also read at the end of volume_file_source(), where this path becomes the operand of the
  // repeated command.
  s.path = s.local.get(stage);
  s.surf = s.typiso.is_set() ? s.typiso.get(stage) : std::string();
  s.n_planos = 0;  // the file's own grid, not slices
  // These four texts must be complete by now, so fill_default_volume_levels() runs before this
  // conversion.
  s.opac_value = decimal_of(s.opac.get(stage), "opac");
  s.min_iso = decimal_of(s.mindin.get(stage), "mindin");
  s.max_iso = decimal_of(s.maxdin.get(stage), "maxdin");
  s.qtd = whole_number_of(s.num.get(stage), "num");
}

// The search runs only if something uses its result: a contour map, one of the critical point or
// bond path plots, or the report.
bool search_needed(const RunSettings& s, const ViewingServices& services) {
  return !services.contour_map.file.empty() || s.bcp_plt.get(stage) || s.bpath_plt.get(stage) ||
         s.rcp_plt.get(stage) || s.ccp_plt.get(stage) || s.report_prt.get(stage);
}

void tell_critical_points(const Volume& volume, const GridTopology& topology, std::ostream* advice) {
  // Returning here also spares the count of close atom pairs, which serves the advice alone.
  if (advice == nullptr) return;
  const long long close_pairs = close_pairs_without_bond_point(
      volume, topology, [](long long z) { return element_style(z).covalent_radius; });
  const std::string name = file_name_of(volume.file);
  for (const std::string& line : topology_advice(volume, topology, name, close_pairs)) {
    *advice << "nerovix-viewer: " << line << "\n";
  }
  // The hint about a periodic grid needs all three signs: the Morse relation fails, the field is a
  // density, and density reaches the faces of the box.
  if (!topology.morse.holds() && volume.quantity == VolumeQuantity::density && faces_hold_density(volume)) {
    *advice << "nerovix-viewer: " << periodic_advice(name) << "\n";
  }
}

// The window in Å of the box of a grid whose axes run along x, y and z;
// the scene's proportions in bohr.
PlotWindow grid_step_window(const Volume& volume, const std::array<double, 3>& extents) {
  // Takes only the diagonal of the step vectors, which describes the grid fully just when its axes
  // run along x, y and z. The caller tests this with axes_along_xyz().
  const std::array<double, 3> step{volume.steps[0].x, volume.steps[1].y, volume.steps[2].z};
  PlotWindow window;
  window.xmi = volume.origin.x * bohr_to_ang;
  window.x_inc = step[0] * bohr_to_ang;
  // The far edge is the origin plus extent times step: 10 steps of 0.2 bohr make 2 bohr, so xma
  // lies about 1.058 Å beyond xmi, while dim_x_bohr stays 2.
  window.xma = window.xmi + extents[0] * window.x_inc;
  window.ymi = volume.origin.y * bohr_to_ang;
  window.y_inc = step[1] * bohr_to_ang;
  window.yma = window.ymi + extents[1] * window.y_inc;
  window.zmi = volume.origin.z * bohr_to_ang;
  window.zma = window.zmi + extents[2] * step[2] * bohr_to_ang;
  window.dim_x_bohr = extents[0] * step[0];
  window.dim_y_bohr = extents[1] * step[1];
  // The full height of the box in bohr, not the distance between two planes.
  window.delta_z = extents[2] * step[2];
  return window;
}

// What the profile's values are of and over: the planes of the other two
// axes, their area and how the distance is measured.
std::string volume_profile_about(bool periodic, const DensityProfile& profile, std::string_view subject) {
  // The profile runs along one axis, so the planes it averages or sums over are spanned by the two
  // others: axis b gives "a and c".
  const std::string others = profile.axis == "a" ? "b and c" : profile.axis == "b" ? "a and c" : "a and b";
  return std::string(subject) + " over the planes of the grid's axes " + others + " (area " +
         number_text(profile.area_bohr2) + " bohr^2" + (periodic ? ", one cell" : "") + "), along " +
         profile.axis + ": the distance from the first plane along their normal";
}

// The name of the volume in the files: `surf` when the run gives one, the
// file's name without its extension otherwise.
std::string volume_field_name(const std::string& surf, const Volume& volume) {
  // Only the last extension is dropped: "water.density.cube" becomes "water.density".
  return surf.empty() ? std::filesystem::path(volume.file).stem().string() : surf;
}

std::string xsf_comment(const Volume& volume) {
  return "nerovix-viewer " NEROVIX_VERSION ": volume file " + volume.file + "; values: " + volume.value_label +
         "; lengths in angstrom; x fastest" +
         (volume.periodic ? "; the cell closed, its first planes repeated after the last" : "");
}

// Gathers the descriptive texts of each output format in one place, so that the cube, XSF, VTK and
// glTF files name the same source and values.
VolumeNotes volume_notes(const Volume& volume, const std::string& name, const std::vector<std::string>& subtracted) {
  VolumeNotes notes;
  notes.field = name;
  notes.cube_first = "nerovix-viewer " NEROVIX_VERSION ": volume file " + volume.file;
  // Names each subtracted file in turn, as in "volume file a.cube minus b.cube", so the cube file
  // tells that it holds a difference.
  for (const std::string& other : subtracted) notes.cube_first += " minus " + other;
  notes.cube_second = volume.title;
  notes.xsf_comment = xsf_comment(volume);
  notes.vtk_texts = {{"file", volume.file},
                     {"field", name},
                     {"units", "lengths in angstrom; values: " + volume.value_label +
                                   (volume.periodic ? "; the cell closed, its first planes repeated after the last"
                                                    : "")},
                     {"program", "nerovix-viewer " NEROVIX_VERSION}};
  notes.glb_name = name + ": " + volume.value_label;
  return notes;
}

AngstromFrame angstrom_frame(const Volume& volume, const ClosedVolumeGrid& grid) {
  AngstromFrame frame;
  frame.origin = in_angstrom(volume.origin);
  for (std::size_t a = 0; a < 3; ++a) {
    frame.steps[a] = in_angstrom(volume.steps[a]);
    const double extent = grid.extents()[a];
    // A span is the whole edge of the grid, the step vector times the extent. All three components
    // are scaled, so leaning axes keep their direction.
    frame.spans[a] = {frame.steps[a].x * extent, frame.steps[a].y * extent, frame.steps[a].z * extent};
  }
  // Without a lattice primitive_vectors stays unset, so a reader of the frame must test for it.
  if (volume.lattice) {
    std::array<Point3, 3> vectors;
    for (std::size_t a = 0; a < 3; ++a) vectors[a] = in_angstrom((*volume.lattice)[a]);
    frame.primitive_vectors = vectors;
  }
  return frame;
}

// The scene in bohr through the grid's frame; `grid` closes a crystal's cell.
SceneView bohr_scene(const RunSettings& settings, const Volume& volume, const ClosedVolumeGrid& grid,
                     const CriticalPointTables& tables) {
  SceneView scene;
  scene.grid = grid.grid();
  scene.extents = grid.extents();
  // Needs the grid's frame, which is dereferenced without a test, and the extents set just above.
  scene.window = volume_scene_window(*scene.grid.frame, scene.extents);
  scene.tables = tables;
  // Must come before the structure is built, which takes the placed tables and the window. The
  // copy in the scene is changed; the caller's tables stay as they were and serve the grid step
  // scene too.
  place_tables_in_bohr(scene.tables);
  scene.structure = volume_file_structure(settings, volume, scene.tables, scene.window);
  // One unit of this scene is a bohr on each axis, whatever the grid's spacing, so the factor to
  // ångström is the same three times.
  scene.to_angstrom_step = {bohr_to_ang, bohr_to_ang, bohr_to_ang};
  scene.counts_slices = false;
  scene.camera_eye = volume_file_camera_eye;
  return scene;
}

// The same in grid steps, for the explore page of a grid whose axes run
// along x, y and z.
SceneView grid_step_scene(const Volume& volume, const ClosedVolumeGrid& grid, const CriticalPointTables& tables,
                          const SceneView& bohr) {
  // Starts from the bohr scene to keep its structure, camera and other settings, then replaces
  // what depends on the coordinates. The basin surfaces copied here are still in bohr; the caller
  // converts them afterwards.
  SceneView scene = bohr;
  scene.grid.frame.reset();
  scene.window = grid_step_window(volume, grid.extents());
  // Taken afresh from the unplaced tables, since those in the bohr scene are already converted and
  // would be placed twice.
  scene.tables = tables;
  place_tables_in_grid_steps(scene.tables, volume.origin, {volume.steps[0].x, volume.steps[1].y, volume.steps[2].z});
  return scene;
}

}  // namespace

// With the error code a missing or unreachable path gives false instead of an exception. A
// directory gives false as well, which is how a project is told from a volume file.
bool is_volume_file_path(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

void check_volume_file_options(CommandTarget& t, std::span<const std::string_view> given) {
  // An operand that is a project, or not there, passes without a check here.
  if (!t.settings.local.is_set() || !is_volume_file_path(t.settings.local.get("command line"))) return;
  if (option_given(given, "--slices")) {
    throw UsageError("--slices is the slice count of a project; a volume file holds its own grid");
  }
  if (option_given(given, "--chart")) {
    throw UsageError(
        "--chart needs the kinetic energy densities of a project's topology run; a volume file holds only its "
        "density");
  }
  // A volume file holds one field: refused rather than silently ignored.
  if (!t.line.more_fields.empty()) {
    throw UsageError("--field takes one keyword with a volume file, which holds one field");
  }
}

void check_subtracted_sources(const CommandTarget& t) {
  if (!t.settings.local.is_set() || t.line.subtract.empty()) return;
  const bool file_shown = is_volume_file_path(t.settings.local.get("command line"));
  for (const std::string& other : t.line.subtract) {
    // Both sides must be of one kind. A path that does not exist counts as no volume file, so it
    // is refused beside a volume file but passes this check beside a project.
    if (is_volume_file_path(other) != file_shown) {
      throw UsageError("--subtract takes " + std::string(file_shown ? "volume files" : "project directories") +
                       " with a " + (file_shown ? "volume file" : "project") + ", and " + other + " is " +
                       (file_shown ? "none" : "a file"));
    }
  }
}

// The suffix follows the whole name, extension included: "rho.cube" gives "rho.cube.html", so
// rho.cube and rho.xsf do not share a page.
std::string beside_volume_file(const std::string& file, std::string_view suffix) { return file + std::string(suffix); }


// Changes the settings as well as returning the source: unset levels are filled in and the numeric
// fields converted, so the caller sees the values used here.
ViewSource volume_file_source(RunSettings& settings, const ViewingServices& services) {
  // Refused before the file is opened, as no content of a volume file could satisfy these charts.
  for (const Setting<bool>* chart : {&settings.fig1_plt, &settings.fig2_plt, &settings.fig3_plt, &settings.fig4_plt}) {
    if (chart->get(stage)) {
      throw Failure(std::string(stage) + ": the charts need the kinetic energy densities of a project's topology "
                                         "run, which " + settings.local.get(stage) + " does not hold");
    }
  }
  const std::string& file = settings.local.get(stage);
  ViewSource source;
  if (settings.html_sav.get(stage)) source.page_file = beside_volume_file(file, ".html");
  source.report_file = beside_volume_file(file, "_report.xlsx");
  source.basins_file = basin_csv_beside(file);
  // Before the file is read: a target that cannot be written ends the run
  // at once, not after a long read.
  RunInputs inputs{.files = files_also_read(services)};
  // The shown file and the subtracted ones join the other files the run reads, so the target check
  // knows every input listed here.
  inputs.files.push_back(file);
  inputs.files.insert(inputs.files.end(), services.subtract.begin(), services.subtract.end());
  check_view_targets(source, settings, services, inputs);

  // A reference into source, so adding and subtracting below change the volume that is returned.
  Volume& volume = source.volume;
  volume = read_volume_file(file, services.volume_file.reading);
  // Added before anything is derived, so the levels, basins and critical points belong to the sum.
  // The title then names the sum in place of the single file.
  const std::vector<std::string> added = add_volume_files(volume, services.volume_file.add, services.volume_file.reading);
  const std::string shown_name = added.empty() ? file_name_of(volume.file) : sum_title(volume, added);
  // Ahead of the basin step, which is handed a file name, so a wrong quantity ends the run first.
  if (services.colouring.nci) check_density_for_nci(volume);
  fill_default_volume_levels(settings, volume, services.advice);
  convert_volume_file_settings(settings);
  // Checked before anything is written.
  if (!services.vti_file.empty()) check_axes_along_xyz(volume, "VTK image data", "; --vts FILE writes any grid");

  // The basins and critical points, as the atoms, are those of the volume
  // shown; the surfaces, the files and the profile those of the difference.
  BasinRequest basin_request = services.basins;
  // Net charges are set only for a density read from the first grid of the file. The flag goes
  // into a local copy, as services is const.
  basin_request.net_charges = services.volume_file.reading.block == 1 && volume.quantity == VolumeQuantity::density;
  if (basin_request.wanted()) {
    source.basins = basins_of_volume(volume, basin_request, source.basins_file, services.advice);
  }
  if (search_needed(settings, services)) {
    source.topology.search = find_critical_points(volume);
    tell_critical_points(volume, source.topology.search, services.advice);
  }
  // Built while the volume is still the one the search ran on. Without a search it receives the
  // search result in its initial state.
  VolumeTables tables = volume_tables(volume, source.topology.search);
  // The dividing line of this function: what stands above sees the shown volume, what stands below
  // sees the difference. Moving it up would give the basins and critical points of the difference
  // instead.
  source.subtracted = subtract_volume_files(volume, services.subtract, services.volume_file.reading);

  source.title_name = settings.proj_name.get(stage).empty() ? shown_name : settings.proj_name.get(stage);
  // Made after the subtraction so that it closes the grid of the difference. The ångström frame
  // and both scenes take their extents from this one object.
  source.closed_grid = std::make_shared<const ClosedVolumeGrid>(volume);
  source.angstrom = angstrom_frame(volume, *source.closed_grid);
  source.notes = volume_notes(volume, volume_field_name(settings.surf.get(stage), volume), source.subtracted);
  source.scene = bohr_scene(settings, volume, *source.closed_grid, tables.tables);
  if (source.basins) source.scene.basin_surfaces = source.basins->surfaces;
  // The grid step scene uses only the diagonal of the steps, so a grid with leaning axes gets no
  // explore_scene.
  if (services.explore && axes_along_xyz(volume)) {
    source.explore_scene = grid_step_scene(volume, *source.closed_grid, tables.tables, source.scene);
    source.explore_scene->basin_surfaces = basin_surfaces_in_grid_steps(
        source.scene.basin_surfaces, volume.origin, {volume.steps[0].x, volume.steps[1].y, volume.steps[2].z});
  }
  // Taken from the scene, where the tables are already placed in bohr, and not from the raw tables
  // above.
  source.topology.tables = source.scene.tables;
  source.topology.eigenvalues = std::move(tables.eigenvalues);

  // These functions take the source as an argument and capture only copies. Capturing volume by
  // reference would leave them pointing into a local object once source is returned and moved.
  source.profile = [](const ViewSource& shown, const ProfileRequest& request) {
    return volume_file_profile(shown.volume, request);
  };
  const bool periodic = volume.periodic;
  source.profile_about = [periodic](const DensityProfile& profile, std::string_view subject) {
    return volume_profile_about(periodic, profile, subject);
  };
  const std::string name = file_name_of(volume.file);
  const std::string field = settings.surf.get(stage);
  source.write_contour_map = [name, field](const ViewSource& shown, const ContourMapRequest& request,
                                           bool signed_field) {
    // A volume that records an orbital is mapped as signed even when the caller does not ask for
    // it.
    write_volume_file_contour_map(request, shown.volume, shown.topology.search, name, field,
                                  signed_field || shown.volume.orbital.has_value());
  };
  // The command is kept in two parts: the start holds the operand, how to read it and the title,
  // the end holds the colours and the subtraction. Each argument is its own string, so a path with
  // spaces stays whole.
  source.command_start = {"nerovix-viewer", "view", settings.path.get(stage)};
  for (std::string& option : volume_file_request_options(services.volume_file)) {
    source.command_start.push_back(std::move(option));
  }
  const std::string& title = settings.proj_name.get(stage);
  if (!title.empty()) source.command_start.insert(source.command_start.end(), {"--title", title});
  if (settings.bcg_color.get(stage)) source.command_end.push_back("--dark");
  if (services.signed_colours) source.command_end.push_back("--signed");
  // One --subtract is followed by all the files, in the order they were given.
  if (!services.subtract.empty()) {
    source.command_end.push_back("--subtract");
    source.command_end.insert(source.command_end.end(), services.subtract.begin(), services.subtract.end());
  }
  return source;
}

}  // namespace nerovix
