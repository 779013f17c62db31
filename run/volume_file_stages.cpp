/*
 * Carries `view` through on one volume file, from the checks on its options to the page opened in
 * the browser. run_volume_file_stages drives the rest: it checks the targets, reads the file, adds
 * others to it, finds basins and critical points, subtracts, and then writes the outputs asked
 * for. One Volume is changed in place along the way, so the order of the calls decides which field
 * an output shows. Critical point tables are kept in bohr, with a second copy in grid steps for an
 * explore page whose axes run along x, y and z.
 */
#include "run/volume_file_stages.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/conversions.h"
#include "base/failure.h"
#include "formats/cube_format.h"
#include "figures/explore/explore_page.h"
#include "figures/plotly/figure_display.h"
#include "figures/plotly/html_page.h"
#include "figures/workbook/volume_report.h"
#include "figures/scene/volume_scene.h"
#include "formats/volume_file.h"
#include "run/command_line.h"
#include "run/contour_map_stage.h"
#include "run/field_colouring_options.h"
#include "run/field_colouring_stage.h"
#include "run/picture_stage.h"
#include "run/run_targets.h"
#include "run/structure_stage.h"
#include "run/scene_stage.h"
#include "readers/periodic_cell.h"
#include "run/volume_file_exports.h"
#include "figures/colours/element_style.h"
#include "run/volume_file_levels.h"
#include "run/volume_file_request.h"
#include "run/volume_sum.h"
#include "run/profile_stage.h"
#include "run/viewing_stages.h"
#include "base/number_text.h"
#include "topology/close_atom_pairs.h"
#include "topology/critical_point_search.h"
#include "topology/topology_advice.h"
#include "run/page_label_notes.h"
#include "topology/volume_tables.h"

namespace nerovix {

namespace {

// Names the asker in the `get` calls of this stage, and opens the message when a chart is refused.
constexpr std::string_view stage = "volume file";

bool given_option(std::span<const std::string_view> given, std::string_view name) {
  return std::find(given.begin(), given.end(), name) != given.end();
}

// As the conversion of the viewer settings, for a file without slices: the
// field keyword is optional and only names the field.
void convert_volume_file_settings(RunSettings& s) {
  // Runs after fill_default_volume_levels, because the level texts are turned into numbers once,
  // here; a default filled in later would not reach min_iso, max_iso or qtd.
  s.path = s.local.get(stage);
  s.surf = s.typiso.is_set() ? s.typiso.get(stage) : std::string();
  s.n_planos = 0;  // the file's own grid, not slices
  s.opac_value = decimal_of(s.opac.get(stage), "opac");
  s.min_iso = decimal_of(s.mindin.get(stage), "mindin");
  s.max_iso = decimal_of(s.maxdin.get(stage), "maxdin");
  s.qtd = whole_number_of(s.num.get(stage), "num");
}

// The search runs only when a contour map, a critical point or path overlay, or the report will
// use its result. Otherwise the topology stays as default constructed and the tables are built
// from that. An output that comes to need critical points has to be added to this condition.
bool search_needed(const RunSettings& s, const ViewingServices& services) {
  return !services.contour_map.file.empty() || s.bcp_plt.get(stage) || s.bpath_plt.get(stage) || s.rcp_plt.get(stage) || s.ccp_plt.get(stage) ||
         s.report_prt.get(stage);
}

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Expects the topology found on this same volume, so it is called before the subtraction changes
// the values. With no advice stream it returns before the close atom pairs are counted, as the
// count serves only the messages.
void tell_critical_points(const Volume& volume, const GridTopology& topology, std::ostream* advice) {
  if (advice == nullptr) return;
  const long long close_pairs = close_pairs_without_bond_point(
      volume, topology, [](long long z) { return element_style(z).covalent_radius; });
  const std::string name = file_name_of(volume.file);
  for (const std::string& line : topology_advice(volume, topology, name, close_pairs)) {
    *advice << "nerovix-viewer: " << line << "\n";
  }
  // The hint about periodic files needs all three: the Morse count fails, the field is a density,
  // and the box faces still hold density. A field that dies out before the faces, or one that is
  // not a density, gets only the lines above.
  if (!topology.morse.holds() && volume.quantity == VolumeQuantity::density && faces_hold_density(volume)) {
    *advice << "nerovix-viewer: " << periodic_advice(name) << "\n";
  }
}

// The first comment records the difference: with AB.cube shown and A.cube and B.cube subtracted it
// ends in "AB.cube minus A.cube minus B.cube". The atoms are those of the shown file alone, since
// adding and subtracting touch only the values. The values are copied, because the volume is still
// needed by the outputs that follow.
CubeVolume cube_of(const Volume& volume, const std::vector<std::string>& subtracted) {
  CubeVolume cube;
  cube.comment1 = "nerovix-viewer " NEROVIX_VERSION ": volume file " + volume.file;
  for (const std::string& name : subtracted) cube.comment1 += " minus " + name;
  cube.comment2 = volume.title;
  cube.origin = volume.origin;
  cube.counts = volume.counts;
  cube.steps = volume.steps;
  for (const VolumeAtom& atom : volume.atoms) cube.atoms.push_back({atom.atomic_number, atom.position});
  cube.values = volume.values;
  return cube;
}

// The scene's settings as the volume file's page takes them: with no
// title given, the page is named after the file and what was added to it,
// then what was subtracted.
SceneSettings volume_scene_settings(const RunSettings& settings, const Volume& volume, const std::string& shown_name,
                                    const VolumeFileGrid& grid, const CriticalPointTables& tables, bool signed_colours,
                                    const std::vector<std::string>& subtracted) {
  // Starts from the settings shared with other scenes and replaces only what a volume file needs.
  // The frame of the grid is dereferenced for the structure's window, so the grid passed in must
  // have one.
  SceneSettings scene_settings = scene_settings_of(settings);
  scene_settings.subtracted = subtracted;
  scene_settings.structure =
      volume_file_structure(settings, volume, tables, volume_scene_window(*grid.grid().frame, grid.extents()));
  scene_settings.signed_field = signed_colours;
  if (settings.proj_name.get(stage).empty()) scene_settings.title_name = shown_name;
  // A camera position already chosen is kept; the default only fills an empty one.
  if (!scene_settings.camera_eye) scene_settings.camera_eye = volume_file_camera_eye;
  return scene_settings;
}

// The page goes to up to two places: beside the volume file when saving is asked for, and to the
// display's own page when there is one. With neither, it returns before the meshes are cut, which
// is the costly part. The colouring is applied before the basin surfaces are added, so it works on
// the field's own surfaces only. Notes on dropped labels name the first file, which is the saved
// page whenever there is one.
void show_volume_scene(const RunSettings& settings, const SceneSettings& scene_settings, const Volume& volume,
                       const VolumeFileGrid& grid, const CriticalPointTables& tables, const ColouredSurfaces* coloured,
                       const std::vector<BasinSurface>& basin_surfaces, FigureDisplay& display, std::ostream* notes) {
  std::vector<std::string> files;
  if (settings.html_sav.get(stage)) files.push_back(beside_volume_file(volume.file, ".html"));
  const std::string shown = display.page_file("scene");
  if (!shown.empty()) files.push_back(shown);
  if (files.empty()) return;
  PlotlyFigure scene = volume_scene(grid.grid(), grid.extents(), scene_settings, tables);
  if (coloured != nullptr) coloured->colour_scene(scene, scene_settings.title_name);
  add_basin_surfaces(scene, basin_surfaces);
  write_html_page(files, scene, volume_scene_title(scene_settings));
  tell_dropped_page_labels(scene, labelled_markers(scene_settings.overlays, tables, volume_scene_window(*grid.grid().frame, grid.extents())),
                           scene_settings.style.labels, files.front(), notes);
  // Opened last, since the page must be on disk before a browser can load it.
  if (!shown.empty()) display.open_page(shown);
}

// The window in Å of the box of a grid whose axes run along x, y and z;
// the scene's proportions in bohr.
PlotWindow grid_step_window(const Volume& volume, const std::array<double, 3>& extents) {
  // Only the diagonal components are taken, which describes the grid fully only when its axes run
  // along x, y and z. The caller tests axes_along_xyz first; a skewed grid would get a wrong box
  // here.
  const std::array<double, 3> step{volume.steps[0].x, volume.steps[1].y, volume.steps[2].z};
  PlotWindow window;
  // For an origin at -5 bohr, a step of 0.2 bohr and an extent of 50 steps, the window runs from
  // -5 to -5 + 50 * 0.2 = 5 bohr, each converted to Å: about -2.646 to 2.646.
  window.xmi = volume.origin.x * bohr_to_ang;
  window.x_inc = step[0] * bohr_to_ang;
  window.xma = window.xmi + extents[0] * window.x_inc;
  window.ymi = volume.origin.y * bohr_to_ang;
  window.y_inc = step[1] * bohr_to_ang;
  window.yma = window.ymi + extents[1] * window.y_inc;
  window.zmi = volume.origin.z * bohr_to_ang;
  window.zma = window.zmi + extents[2] * step[2] * bohr_to_ang;
  // Not converted, unlike the limits above: the example's side stays 50 * 0.2 = 10 bohr. delta_z
  // is likewise the whole height of the box, not one step.
  window.dim_x_bohr = extents[0] * step[0];
  window.dim_y_bohr = extents[1] * step[1];
  window.delta_z = extents[2] * step[2];
  return window;
}

// The explore page: of a grid whose axes run along x, y and z in grid steps
// as a project's, of any other in bohr through the grid's frame (the tables
// then in bohr too); its "Copy command" names the volume file.
void show_volume_explore_page(const RunSettings& settings, const Volume& volume, const std::string& shown_name,
                              const VolumeFileGrid& grid, const CriticalPointTables& tables,
                              const std::vector<std::string>& subtracted, const ViewingServices& services,
                              const ColouredSurfaces* coloured, FigureDisplay& display,
                              const std::vector<BasinSurface>& basin_surfaces) {
  const bool signed_colours = services.signed_colours;
  // Decides the units of the whole page: whether the frame is dropped, how the basin surfaces are
  // placed and which window is used. The caller chooses the tables by the same test, and the two
  // must agree or the markers would sit away from the surfaces.
  const bool in_steps = axes_along_xyz(volume);
  ExplorePage page;
  page.settings = scene_settings_of(settings);
  page.settings.signed_field = signed_colours;
  page.settings.subtracted = subtracted;
  if (settings.proj_name.get(stage).empty()) page.settings.title_name = shown_name;
  if (!page.settings.camera_eye) page.settings.camera_eye = volume_file_camera_eye;
  page.extents = grid.extents();
  VolumeGrid steps = grid.grid();
  if (in_steps) steps.frame.reset();
  // Replaces the 0 set for a file without slices: a grid of 80 layers gives 79, the number of
  // steps between them.
  page.settings.n_planos = steps.layer_count - 1;
  if (coloured != nullptr) {
    page.colouring = coloured->explore_colouring();
    // With --nci the page cuts s at its level, one surface.
    if (const std::optional<VolumeGrid> s = coloured->explore_surface_field()) {
      steps = *s;
      // The surface field replaced the whole grid, frame included, so the frame is put back for a
      // page in bohr; the tables and basin surfaces are placed through it.
      if (!in_steps) steps.frame = grid.grid().frame;
      // One surface means both ends of the level range are the same value. The first mesh level is
      // read without a test, so the colouring must have at least one.
      page.settings.min_iso = page.settings.max_iso = coloured->meshes().levels.front();
      page.settings.qtd = 1;
      page.settings.surf = "s";
      page.colouring->level_option = "--nci-s";
    }
  }
  // Added only after the colouring had its chance to replace the grid, the keyword and the levels,
  // as all of them are copied into the field here.
  page.fields.push_back({page.settings.surf, steps, page.settings.min_iso, page.settings.max_iso});
  page.section = services.explore_request.section;
  page.volume_file = true;
  page.basin_surfaces = in_steps ? basin_surfaces_in_grid_steps(basin_surfaces, volume.origin,
                                                                {volume.steps[0].x, volume.steps[1].y, volume.steps[2].z})
                                 : basin_surfaces;
  // The command is kept in two parts, the start with the path, reading options, colouring and
  // title, and the end with the display switches. Paths and titles are separate entries, so one
  // holding spaces stays a single argument in the list.
  page.command_start = {"nerovix-viewer", "view", settings.path.get(stage)};
  for (std::string& option : volume_file_request_options(services.volume_file)) {
    page.command_start.push_back(std::move(option));
  }
  if (coloured != nullptr) {
    for (std::string& option : colouring_options(coloured->request())) page.command_start.push_back(std::move(option));
  }
  const std::string& title = settings.proj_name.get(stage);
  if (!title.empty()) page.command_start.insert(page.command_start.end(), {"--title", title});
  if (settings.bcg_color.get(stage)) page.command_end.push_back("--dark");
  if (signed_colours) page.command_end.push_back("--signed");
  // --subtract takes a list of files, so it goes last, where no further option or value follows
  // its names.
  if (!services.subtract.empty()) {
    page.command_end.push_back("--subtract");
    page.command_end.insert(page.command_end.end(), services.subtract.begin(), services.subtract.end());
  }
  const PlotWindow window =
      in_steps ? grid_step_window(volume, grid.extents()) : volume_scene_window(*grid.grid().frame, grid.extents());

  std::vector<std::string> files;
  if (settings.html_sav.get(stage)) files.push_back(beside_volume_file(volume.file, ".html"));
  const std::string shown = display.page_file("scene");
  if (!shown.empty()) files.push_back(shown);
  // As for the plain scene, nothing is written when the page is neither saved nor shown.
  if (files.empty()) return;
  write_explore_page(files, page, window, tables);
  if (!shown.empty()) display.open_page(shown);
}

// What the profile's values are of and over: the planes of the other two
// axes, their area and how the distance is measured.
std::string volume_profile_about(const Volume& volume, const DensityProfile& profile, std::string_view subject) {
  // Axis "a" gives "b and c", "b" gives "a and c", and any other value is taken as the third axis
  // and gives "a and b". For a periodic volume the area is marked as that of one cell.
  const std::string others = profile.axis == "a" ? "b and c" : profile.axis == "b" ? "a and c" : "a and b";
  return std::string(subject) + " over the planes of the grid's axes " + others + " (area " +
         number_text(profile.area_bohr2) + " bohr^2" + (volume.periodic ? ", one cell" : "") + "), along " +
         profile.axis + ": the distance from the first plane along their normal";
}

// Before the file is read: a target that cannot be written ends the run
// at once, not after a long read.
void check_volume_file_targets(const RunSettings& settings, const ViewingServices& services) {
  const std::string& file = settings.local.get(stage);
  std::vector<RunTarget> targets = export_targets(services);
  if (settings.html_sav.get(stage)) targets.push_back({"--html", beside_volume_file(file, ".html")});
  if (settings.report_prt.get(stage)) targets.push_back({"--report", beside_volume_file(file, "_report.xlsx")});
  if (services.basins.wanted()) targets.push_back({"--basins", basin_csv_beside(file)});
  // The files read by the run are listed along with its targets, so that the check can compare one
  // with the other. The shown file and the subtracted ones are added here by hand to those
  // files_also_read returns.
  RunInputs inputs{.files = files_also_read(services)};
  inputs.files.push_back(file);
  inputs.files.insert(inputs.files.end(), services.subtract.begin(), services.subtract.end());
  check_run_targets(targets, inputs);
}

}  // namespace

// The overload with an error code does not throw: a path that is missing or cannot be looked up
// gives false, and so counts as a project directory.
bool is_volume_file_path(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

void check_volume_file_options(CommandTarget& t, std::span<const std::string_view> given) {
  // With no path set, or with a project, these options are left alone. is_set is asked first, so
  // the path is read only once there is one.
  if (!t.settings.local.is_set() || !is_volume_file_path(t.settings.local.get("command line"))) return;
  if (given_option(given, "--slices")) {
    throw UsageError("--slices is the slice count of a project; a volume file holds its own grid");
  }
  if (given_option(given, "--chart")) {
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
  // The kind of the shown path sets the kind expected of each subtracted one, and the first that
  // differs ends the check. With water.cube shown and a directory runs/A subtracted, the message
  // says that --subtract takes volume files with a volume file, and runs/A is none.
  const bool file_shown = is_volume_file_path(t.settings.local.get("command line"));
  for (const std::string& other : t.line.subtract) {
    if (is_volume_file_path(other) != file_shown) {
      throw UsageError("--subtract takes " + std::string(file_shown ? "volume files" : "project directories") +
                       " with a " + (file_shown ? "volume file" : "project") + ", and " + other + " is " +
                       (file_shown ? "none" : "a file"));
    }
  }
}

std::string beside_volume_file(const std::string& file, std::string_view suffix) { return file + std::string(suffix); }

// Changes `settings` as it goes, filling in default levels and the converted numbers, so the
// helpers that read them must be called after those steps.
void run_volume_file_stages(RunSettings& settings, ViewingServices& services) {
  // The chart settings themselves are tested here, whichever way they were turned on, before any
  // file is read.
  for (const Setting<bool>* chart : {&settings.fig1_plt, &settings.fig2_plt, &settings.fig3_plt, &settings.fig4_plt}) {
    if (chart->get(stage)) {
      throw Failure(std::string(stage) + ": the charts need the kinetic energy densities of a project's topology "
                                         "run, which " + settings.local.get(stage) + " does not hold");
    }
  }
  check_volume_file_targets(settings, services);
  Volume volume = read_volume_file(settings.local.get(stage), services.volume_file.reading);
  // Added before anything is looked for on the grid, so the basins, critical points and default
  // levels belong to the sum.
  const std::vector<std::string> added = add_volume_files(volume, services.volume_file.add, services.volume_file.reading);
  const std::string shown_name = added.empty() ? file_name_of(volume.file) : sum_title(volume, added);
  if (services.colouring.nci) check_density_for_nci(volume);
  fill_default_volume_levels(settings, volume, services.advice);
  convert_volume_file_settings(settings);
  // Checked before anything is written.
  if (!services.vti_file.empty()) check_axes_along_xyz(volume, "VTK image data", "; --vts FILE writes any grid");

  // The basins and critical points, as the atoms, are those of the volume
  // shown; the surfaces, the files and the profile those of the difference.
  BasinRequest basin_request = services.basins;
  // A basin's integral counts electrons only when the field is a density, so net charges are asked
  // for only then, and only for the first block of the file.
  basin_request.net_charges = services.volume_file.reading.block == 1 && volume.quantity == VolumeQuantity::density;
  const std::optional<VolumeBasins> basins = volume_file_basins(volume, basin_request, services.advice);
  GridTopology topology;
  if (search_needed(settings, services)) {
    topology = find_critical_points(volume);
    tell_critical_points(volume, topology, services.advice);
  }
  // Built while `volume` still holds the field that was searched, so the tables and the points in
  // them belong together.
  VolumeTables tables = volume_tables(volume, topology);
  // Changes `volume` in place: from here on it holds the difference, and anything that needs the
  // sum must be worked out above.
  const std::vector<std::string> subtracted =
      subtract_volume_files(volume, services.subtract, services.volume_file.reading);
  const ProfileRequest profile_request = profile_request_of(services);
  const bool profiled = !profile_request.file.empty();
  const DensityProfile profile = profiled ? volume_file_profile(volume, profile_request) : DensityProfile{};
  // Made after the subtraction, so that the surfaces and exported files drawn from it show the
  // difference.
  const VolumeFileGrid grid(volume);
  std::optional<ColouredSurfaces> coloured;
  if (services.colouring.colours_surfaces()) coloured.emplace(services.colouring, settings, volume, grid);
  // The explore page of axes along x, y and z draws in grid steps, any
  // other scene in bohr.
  const bool explore_in_steps = services.explore && axes_along_xyz(volume);
  // The copy is taken before the tables are placed in bohr below, because both conversions work in
  // place and start from the same positions. Swapping the two would convert the explore page's
  // positions twice.
  CriticalPointTables explore_tables;
  if (explore_in_steps) {
    explore_tables = tables.tables;
    place_tables_in_grid_steps(explore_tables, volume.origin,
                               {volume.steps[0].x, volume.steps[1].y, volume.steps[2].z});
  }
  place_tables_in_bohr(tables.tables);
  if (settings.report_prt.get(stage)) {
    write_volume_report(tables.tables, tables.eigenvalues, beside_volume_file(volume.file, "_report.xlsx"),
                        basins ? &basins->table : nullptr);
  }
  // A title given by the user wins over the file name or sum title. The subject built from it
  // serves both the profile's CSV and its chart, so the two read alike.
  const std::string title_name = settings.proj_name.get(stage).empty() ? shown_name : settings.proj_name.get(stage);
  const std::string subject = profile_subject(settings.surf.get(stage), title_name, subtracted);
  if (profiled) write_profile_csv(profile_request.file, profile, volume_profile_about(volume, profile, subject));
  if (!services.cube_file.empty()) write_cube_file(services.cube_file, cube_of(volume, subtracted));
  const std::string name = volume_field_name(settings.surf.get(stage), volume);
  if (!services.contour_map.file.empty()) {
    // An orbital has lobes of both signs, so its contour map is signed even when --signed was not
    // given.
    write_volume_file_contour_map(services.contour_map, volume, topology, file_name_of(volume.file), settings.surf.get(stage),
                                  services.signed_colours || volume.orbital.has_value());
  }
  if (!services.xsf_file.empty()) write_xsf_file(services.xsf_file, volume_file_xsf(volume, grid, name));
  const MoreArrays more_arrays = coloured ? coloured->vti_arrays() : MoreArrays{};
  if (!services.vti_file.empty()) write_volume_file_vti(volume, grid, name, services.vti_file, more_arrays);
  if (!services.vts_file.empty()) write_volume_file_vts(volume, grid, name, services.vts_file, more_arrays);
  const SceneSettings scene_settings =
      volume_scene_settings(settings, volume, shown_name, grid, tables.tables, services.signed_colours, subtracted);
  if (!services.glb_file.empty()) {
    // Coloured surfaces write their own file; otherwise the plain isosurfaces go out together with
    // the basin surfaces, or an empty list when no basins were found.
    coloured ? coloured->write_glb(settings, grid, tables.tables, services.glb_file)
             : write_volume_file_glb(settings, grid, tables.tables, services.glb_file, services.signed_colours, name,
                                     volume.value_label, scene_settings.structure,
                                     basins ? basins->surfaces : std::vector<BasinSurface>{});
  }
  if (coloured) coloured->write_nci_plot(file_name_of(volume.file), services.advice);
  if (!services.png_file.empty()) {
    // Kept in a named variable because the picture is handed a pointer to it, which has to stay
    // valid during the call; without colouring the pointer is null.
    const PictureFieldSurfaces picture_surfaces = coloured ? coloured->picture_surfaces(scene_settings) : PictureFieldSurfaces{};
    write_volume_file_picture(scene_settings, grid, tables.tables,
                              {services.png_file, services.png_width, services.png_height, services.png_samples,
                               false, {}, services.terminal, {}, services.advice},
                              basins ? basins->surfaces : std::vector<BasinSurface>{},
                              coloured ? &picture_surfaces : nullptr);
  }

  FigureDisplay display(services.browser, services.show);
  // One page or the other, never both: each saves to the same name beside the volume file, so the
  // second would overwrite the first.
  if (services.explore) {
    show_volume_explore_page(settings, volume, shown_name, grid, explore_in_steps ? explore_tables : tables.tables,
                             subtracted, services, coloured ? &*coloured : nullptr, display,
                             basins ? basins->surfaces : std::vector<BasinSurface>{});
  } else {
    show_volume_scene(settings, scene_settings, volume, grid, tables.tables, coloured ? &*coloured : nullptr,
                      basins ? basins->surfaces : std::vector<BasinSurface>{}, display, services.advice);
  }
  if (profiled) show_profile_chart(profile, subject, display);
}

}  // namespace nerovix
