#include "run/volume_file_stages.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/conversions.h"
#include "base/failure.h"
#include "figures/formats/cube_file.h"
#include "figures/explore/explore_page.h"
#include "figures/plotly/figure_display.h"
#include "figures/plotly/html_page.h"
#include "figures/workbook/volume_report.h"
#include "figures/scene/volume_scene.h"
#include "readers/volume_file.h"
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
#include "topology/close_atom_pairs.h"
#include "topology/critical_point_search.h"
#include "topology/topology_advice.h"
#include "run/page_label_notes.h"
#include "topology/volume_tables.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "volume file";

bool given_option(std::span<const std::string_view> given, std::string_view name) {
  return std::find(given.begin(), given.end(), name) != given.end();
}

// As the conversion of the viewer settings, for a file without slices: the
// field keyword is optional and only names the field.
void convert_volume_file_settings(RunSettings& s) {
  s.path = s.local.get(stage);
  s.surf = s.typiso.is_set() ? s.typiso.get(stage) : std::string();
  s.n_planos = 0;  // the file's own grid, not slices
  s.opac_value = decimal_of(s.opac.get(stage), "opac");
  s.min_iso = decimal_of(s.mindin.get(stage), "mindin");
  s.max_iso = decimal_of(s.maxdin.get(stage), "maxdin");
  s.qtd = whole_number_of(s.num.get(stage), "num");
}

bool search_needed(const RunSettings& s, const ViewingServices& services) {
  return !services.contour_map.file.empty() || s.bcp_plt.get(stage) || s.bpath_plt.get(stage) || s.rcp_plt.get(stage) || s.ccp_plt.get(stage) ||
         s.report_prt.get(stage);
}

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void tell_critical_points(const Volume& volume, const GridTopology& topology, std::ostream* advice) {
  if (advice == nullptr) return;
  const long long close_pairs = close_pairs_without_bond_point(
      volume, topology, [](long long z) { return element_style(z).covalent_radius; });
  const std::string name = file_name_of(volume.file);
  for (const std::string& line : topology_advice(volume, topology, name, close_pairs)) {
    *advice << "nerovix-viewer: " << line << "\n";
  }
  if (!topology.morse.holds() && volume.quantity == VolumeQuantity::density && faces_hold_density(volume)) {
    *advice << "nerovix-viewer: " << periodic_advice(name) << "\n";
  }
}

CubeVolume cube_of(const Volume& volume) {
  CubeVolume cube;
  cube.comment1 = "nerovix-viewer " NEROVIX_VERSION ": volume file " + volume.file;
  cube.comment2 = volume.title;
  cube.origin = volume.origin;
  cube.counts = volume.counts;
  cube.steps = volume.steps;
  for (const VolumeAtom& atom : volume.atoms) cube.atoms.push_back({atom.atomic_number, atom.position});
  cube.values = volume.values;
  return cube;
}

// The scene's settings as the volume file's page takes them: with no
// title given, the page is named after the file and what was added to it.
SceneSettings volume_scene_settings(const RunSettings& settings, const Volume& volume, const std::string& shown_name,
                                    const VolumeFileGrid& grid, const CriticalPointTables& tables, bool signed_colours) {
  SceneSettings scene_settings = scene_settings_of(settings);
  scene_settings.structure =
      volume_file_structure(settings, volume, tables, volume_scene_window(*grid.grid().frame, grid.extents()));
  scene_settings.signed_field = signed_colours;
  if (settings.proj_name.get(stage).empty()) scene_settings.title_name = shown_name;
  if (!scene_settings.camera_eye) scene_settings.camera_eye = volume_file_camera_eye;
  return scene_settings;
}

void show_volume_scene(const RunSettings& settings, const Volume& volume, const std::string& shown_name,
                       const VolumeFileGrid& grid, const CriticalPointTables& tables, bool signed_colours,
                       const ColouredSurfaces* coloured, const std::vector<BasinSurface>& basin_surfaces,
                       FigureDisplay& display, std::ostream* notes) {
  const SceneSettings scene_settings =
      volume_scene_settings(settings, volume, shown_name, grid, tables, signed_colours);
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
  if (!shown.empty()) display.open_page(shown);
}

// The explore page of a grid whose axes run along x, y and z, in grid steps
// as a project's; its "Copy command" names the volume file.
void show_volume_explore_page(const RunSettings& settings, const Volume& volume, const std::string& shown_name,
                              const VolumeFileRequest& request, const VolumeFileGrid& grid,
                              const CriticalPointTables& tables, const std::optional<SectionPlane>& section,
                              bool signed_colours, const ColouredSurfaces* coloured, FigureDisplay& display) {
  ExplorePage page;
  page.settings = scene_settings_of(settings);
  page.settings.signed_field = signed_colours;
  if (settings.proj_name.get(stage).empty()) page.settings.title_name = shown_name;
  if (!page.settings.camera_eye) page.settings.camera_eye = volume_file_camera_eye;
  VolumeGrid steps = grid.grid();
  steps.frame.reset();
  page.settings.n_planos = steps.layer_count - 1;
  if (coloured != nullptr) {
    page.colouring = coloured->explore_colouring();
    // With --nci the page cuts s at its level, one surface.
    if (const std::optional<VolumeGrid> s = coloured->explore_surface_field()) {
      steps = *s;
      page.settings.min_iso = page.settings.max_iso = coloured->meshes().levels.front();
      page.settings.qtd = 1;
      page.settings.surf = "s";
      page.colouring->level_option = "--nci-s";
    }
  }
  page.fields.push_back({page.settings.surf, steps, page.settings.min_iso, page.settings.max_iso});
  page.section = section;
  page.volume_file = true;
  page.command_start = {"nerovix-viewer", "view", settings.path.get(stage)};
  for (std::string& option : volume_file_request_options(request)) page.command_start.push_back(std::move(option));
  if (coloured != nullptr) {
    for (std::string& option : colouring_options(coloured->request())) page.command_start.push_back(std::move(option));
  }
  const std::string& title = settings.proj_name.get(stage);
  if (!title.empty()) page.command_start.insert(page.command_start.end(), {"--title", title});
  if (settings.bcg_color.get(stage)) page.command_end.push_back("--dark");
  if (signed_colours) page.command_end.push_back("--signed");

  // The window in Å of the grid's box; the scene's proportions in bohr.
  const std::array<double, 3> step{volume.steps[0].x, volume.steps[1].y, volume.steps[2].z};
  const std::array<double, 3>& extents = grid.extents();
  PlotWindow window;
  window.xmi = volume.origin.x * bohr_to_ang;
  window.x_inc = step[0] * bohr_to_ang;
  window.xma = window.xmi + extents[0] * window.x_inc;
  window.ymi = volume.origin.y * bohr_to_ang;
  window.y_inc = step[1] * bohr_to_ang;
  window.yma = window.ymi + extents[1] * window.y_inc;
  window.zmi = volume.origin.z * bohr_to_ang;
  window.zma = window.zmi + extents[2] * step[2] * bohr_to_ang;
  window.dim_x_bohr = extents[0] * step[0];
  window.dim_y_bohr = extents[1] * step[1];
  window.delta_z = extents[2] * step[2];

  std::vector<std::string> files;
  if (settings.html_sav.get(stage)) files.push_back(beside_volume_file(volume.file, ".html"));
  const std::string shown = display.page_file("scene");
  if (!shown.empty()) files.push_back(shown);
  if (files.empty()) return;
  write_explore_page(files, page, window, tables);
  if (!shown.empty()) display.open_page(shown);
}

// Before the file is read: a target that cannot be written ends the run
// at once, not after a long read.
void check_volume_file_targets(const RunSettings& settings, const ViewingServices& services) {
  const std::string& file = settings.local.get(stage);
  std::vector<RunTarget> targets = export_targets(services);
  if (settings.html_sav.get(stage)) targets.push_back({"--html", beside_volume_file(file, ".html")});
  if (settings.report_prt.get(stage)) targets.push_back({"--report", beside_volume_file(file, "_report.xlsx")});
  if (services.basins.wanted()) targets.push_back({"--basins", basin_csv_beside(file)});
  RunInputs inputs{.files = files_also_read(services)};
  inputs.files.push_back(file);
  check_run_targets(targets, inputs);
}

}  // namespace

bool is_volume_file_path(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

void check_volume_file_options(CommandTarget& t, std::span<const std::string_view> given) {
  if (!t.settings.local.is_set() || !is_volume_file_path(t.settings.local.get("command line"))) return;
  if (given_option(given, "--slices")) {
    throw UsageError("--slices is the slice count of a project; a volume file holds its own grid");
  }
  if (given_option(given, "--chart")) {
    throw UsageError(
        "--chart needs the kinetic energy densities of a project's topology run; a volume file holds only its "
        "density");
  }
  // Options whose stages read a project's slices: refused rather than
  // silently ignored.
  if (!t.line.more_fields.empty()) {
    throw UsageError("--field takes one keyword with a volume file, which holds one field");
  }
  for (const std::string_view option : {"--subtract", "--profile"}) {
    if (given_option(given, option)) {
      throw UsageError(std::string(option) + " works on a project's slices; it does not take a volume file yet");
    }
  }
}

std::string beside_volume_file(const std::string& file, std::string_view suffix) { return file + std::string(suffix); }

void run_volume_file_stages(RunSettings& settings, ViewingServices& services) {
  for (const Setting<bool>* chart : {&settings.fig1_plt, &settings.fig2_plt, &settings.fig3_plt, &settings.fig4_plt}) {
    if (chart->get(stage)) {
      throw Failure(std::string(stage) + ": the charts need the kinetic energy densities of a project's topology "
                                         "run, which " + settings.local.get(stage) + " does not hold");
    }
  }
  check_volume_file_targets(settings, services);
  Volume volume = read_volume_file(settings.local.get(stage), services.volume_file.reading);
  const std::vector<std::string> added = add_volume_files(volume, services.volume_file.add, services.volume_file.reading);
  const std::string shown_name = added.empty() ? file_name_of(volume.file) : sum_title(volume, added);
  if (services.colouring.nci) check_density_for_nci(volume);
  fill_default_volume_levels(settings, volume, services.advice);
  convert_volume_file_settings(settings);
  // Checked before anything is written.
  if (!services.vti_file.empty()) check_axes_along_xyz(volume, "VTK image data");
  if (services.explore) check_axes_along_xyz(volume, "the explore page");

  BasinRequest basin_request = services.basins;
  basin_request.net_charges = services.volume_file.reading.block == 1 && volume.quantity == VolumeQuantity::density;
  const std::optional<VolumeBasins> basins = volume_file_basins(volume, basin_request, services.advice);
  GridTopology topology;
  if (search_needed(settings, services)) {
    topology = find_critical_points(volume);
    tell_critical_points(volume, topology, services.advice);
  }
  const VolumeFileGrid grid(volume);
  std::optional<ColouredSurfaces> coloured;
  if (services.colouring.colours_surfaces()) coloured.emplace(services.colouring, settings, volume, grid);
  VolumeTables tables = volume_tables(volume, topology);
  // The explore page draws in grid steps, the scene in bohr.
  CriticalPointTables explore_tables;
  if (services.explore) {
    explore_tables = tables.tables;
    place_tables_in_grid_steps(explore_tables, volume.origin,
                               {volume.steps[0].x, volume.steps[1].y, volume.steps[2].z});
  }
  place_tables_in_bohr(tables.tables);
  if (settings.report_prt.get(stage)) {
    write_volume_report(tables.tables, tables.eigenvalues, beside_volume_file(volume.file, "_report.xlsx"),
                        basins ? &basins->table : nullptr);
  }
  if (!services.cube_file.empty()) write_cube_file(services.cube_file, cube_of(volume));
  const std::string name = volume_field_name(settings.surf.get(stage), volume);
  if (!services.contour_map.file.empty()) {
    write_volume_file_contour_map(services.contour_map, volume, topology, file_name_of(volume.file), settings.surf.get(stage),
                                  services.signed_colours || volume.orbital.has_value());
  }
  if (!services.xsf_file.empty()) write_xsf_file(services.xsf_file, volume_file_xsf(volume, grid, name));
  if (!services.vti_file.empty()) {
    write_volume_file_vti(volume, grid, name, services.vti_file,
                          coloured ? coloured->vti_arrays() : std::vector<std::pair<std::string, const VolumeFileGrid*>>{});
  }
  const SceneSettings scene_settings =
      volume_scene_settings(settings, volume, shown_name, grid, tables.tables, services.signed_colours);
  if (!services.glb_file.empty()) {
    coloured ? coloured->write_glb(settings, grid, tables.tables, services.glb_file)
             : write_volume_file_glb(settings, grid, tables.tables, services.glb_file, services.signed_colours, name,
                                     volume.value_label, scene_settings.structure,
                                     basins ? basins->surfaces : std::vector<BasinSurface>{});
  }
  if (coloured) coloured->write_nci_plot(file_name_of(volume.file), services.advice);
  if (!services.png_file.empty()) {
    const PictureFieldSurfaces picture_surfaces = coloured ? coloured->picture_surfaces(scene_settings) : PictureFieldSurfaces{};
    write_volume_file_picture(scene_settings, grid, tables.tables,
                              {services.png_file, services.png_width, services.png_height, services.png_samples,
                               false, {}, services.terminal, {}, services.advice},
                              basins ? basins->surfaces : std::vector<BasinSurface>{},
                              coloured ? &picture_surfaces : nullptr);
  }

  FigureDisplay display(services.browser, services.show);
  if (services.explore) {
    return show_volume_explore_page(settings, volume, shown_name, services.volume_file, grid, explore_tables, services.explore_request.section,
                                    services.signed_colours, coloured ? &*coloured : nullptr, display);
  }
  show_volume_scene(settings, volume, shown_name, grid, tables.tables, services.signed_colours,
                    coloured ? &*coloured : nullptr, basins ? basins->surfaces : std::vector<BasinSurface>{}, display,
                    services.advice);
}

}  // namespace nerovix
