/*
 * Builds the ViewSource of a project: it reads the slices, takes the subtracted projects off,
 * places the volume in bohr and in angstrom, and adds the scene, the notes and the functions that
 * make project-only outputs. project_source() drives it all, and its order counts: targets are
 * checked before the large reads, the volume is filled and placed before the frame, closed grid,
 * scene and basins are derived from it. Slice heights, atoms and lattice are read only when an
 * output asks for them. The functions stored in the source run later, so they keep their own
 * copies of what they need.
 */
#include "run/project_source.h"

#include <cmath>
#include <memory>
#include <optional>

#include "base/failure.h"
#include "base/length_units.h"
#include "base/slice_numbers.h"
#include "base/text_lines.h"
#include "readers/bond_properties.h"
#include "readers/direct_lattice.h"
#include "readers/plot_window.h"
#include "readers/slice_volume.h"
#include "run/contour_map_stage.h"
#include "run/critical_points.h"
#include "run/cube_stage.h"
#include "run/explore_stage.h"
#include "run/field_quantities.h"
#include "figures/gltf/glb_scene.h"
#include "run/run_targets.h"
#include "run/scene_stage.h"
#include "run/structure_stage.h"
#include "run/subtraction_stage.h"
#include "run/view_targets.h"
#include "run/vti_stage.h"
#include "run/xsf_stage.h"
#include "run/field_colouring_options.h"
#include "run/profile_stage.h"
#include "figures/workbook/report_workbook.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "project";
constexpr std::string_view density_keyword = "SURFRHOO";

// The outputs that place the volume by its slice heights.
bool needs_slice_heights(const ViewingServices& s) {
  // Also decides whether the atoms and the lattice are read, as project_source() reads them in the
  // same branch. An output that takes any of the three has to be listed here, or it finds them
  // empty.
  return !s.cube_file.empty() || !s.xsf_file.empty() || !s.vti_file.empty() || !s.vts_file.empty() ||
         !s.profile_file.empty() || s.basins.wanted() || s.colouring.colours_surfaces();
}

bool writes_vtk(const ViewingServices& s) { return !s.vti_file.empty() || !s.vts_file.empty(); }

std::string layers_text(const RunSettings& settings, long long layer_count) {
  return settings.surf.get(stage) + ", " + std::to_string(settings.n_planos.get(stage)) + " slices (" +
         std::to_string(layer_count) + " layers)";
}

// The stacked slices placed in bohr: x and y from the plot window, z from
// the slice heights when they are evenly spaced (else from the window, and
// the files that store a frame refuse it: ViewSource::check_even_layers).
void place_volume(Volume& volume, const PlotWindow& window, long long n_planos,
                  const std::vector<SliceHeight>& heights) {
  double z_origin = window.zmi / bohr_to_ang;
  double z_step = window.delta_z / static_cast<double>(n_planos);
  if (!heights.empty()) {
    try {
      // Origin and step are set only once even_z_axis() has returned, so a failure leaves both as
      // the window gave them, not one of each. Failures of other kinds are passed on.
      const CubeZAxis axis = even_z_axis(heights, "volume");
      z_origin = axis.origin;
      z_step = axis.step;
    } catch (const InputFailure&) {
      // Unevenly spaced: kept for the outputs that take the heights as they are.
    }
  }
  volume.origin = {window.xmi / bohr_to_ang, window.ymi / bohr_to_ang, z_origin};
  volume.steps = {Point3{window.x_inc / bohr_to_ang, 0.0, 0.0}, Point3{0.0, window.y_inc / bohr_to_ang, 0.0},
                  Point3{0.0, 0.0, z_step}};
}

// The Å frame the project's files print: the window's own numbers along x
// and y, the slices' even spacing along z.
AngstromFrame angstrom_frame(const PlotWindow& window, const Volume& volume, const std::vector<Point3>& lattice) {
  AngstromFrame frame;
  frame.origin = {window.xmi, window.ymi, volume.origin.z * bohr_to_ang};
  frame.steps = {Point3{window.x_inc, 0.0, 0.0}, Point3{0.0, window.y_inc, 0.0},
                 Point3{0.0, 0.0, volume.steps[2].z * bohr_to_ang}};
  // A span covers the intervals between points, one fewer than the points: 101 points at a step of
  // 0.1 make 100 intervals and a span of 10.
  const auto intervals = [&volume](std::size_t a) { return static_cast<double>(volume.counts[a] - 1); };
  frame.spans = {Point3{intervals(0) * window.x_inc, 0.0, 0.0}, Point3{0.0, intervals(1) * window.y_inc, 0.0},
                 Point3{0.0, 0.0, intervals(2) * volume.steps[2].z * bohr_to_ang}};
  // Needs the spans set above. With no lattice vectors the cell stays unset, and project_source()
  // then gives the volume no lattice.
  if (!lattice.empty()) frame.primitive_vectors = xsf_cell(lattice, frame.spans).primitive_vectors;
  return frame;
}

// The count of lattice vectors is the index: 0 is a molecule, 1 a polymer, 2 a slab and 3 a
// crystal. A larger count is held at 3, so the table is not read past its end.
StructureKind structure_of(std::size_t lattice_vectors) {
  static constexpr StructureKind by_count[] = {StructureKind::molecule, StructureKind::polymer, StructureKind::slab,
                                               StructureKind::crystal};
  return by_count[std::min<std::size_t>(lattice_vectors, 3)];
}

std::string grid_file(const std::string& path, long long slice, std::string_view keyword) {
  return path + "/" + slice_directory_name(slice) + "/" + std::string(keyword) + ".DAT";
}

VolumeNotes project_notes(const RunSettings& settings, const Volume& volume, const std::vector<std::string>& fields) {
  const std::string& path = settings.path.get(stage);
  const std::string& surf = settings.surf.get(stage);
  const std::string program = "nerovix-viewer " NEROVIX_VERSION;
  VolumeNotes notes;
  notes.field = surf;
  notes.cube_first = program + ": project " + path;
  notes.cube_second = layers_text(settings, volume.counts[2]) + "; bohr, x slowest, z fastest";
  notes.xsf_comment = program + ": project " + path + ", " + layers_text(settings, volume.counts[2]) +
                      "; angstrom, x fastest";
  notes.vtk_texts = {{"project", path},
                     {"field", surf},
                     {"units", "lengths in angstrom; field values in atomic units, as the map runs print them"},
                     {"quantities", field_quantity_labels(fields)},
                     {"program", program}};
  notes.vtk_integers = {{"slice count", settings.n_planos.get(stage)}};
  notes.glb_name = surf + ": " + field_quantity_label(surf);
  return notes;
}

// The other isosurface fields of the VTK files and how each is read:
// checked against the shown field's grid, the same projects subtracted.
void add_vtk_fields(ViewSource& source, const std::string& path, const std::string& surf, long long n_planos,
                    const std::shared_ptr<const SubtractedProjects>& subtracted, std::string_view file_kind) {
  // Incomplete fields are not offered; the warnings from the search are kept in the source.
  const ProjectFields found = project_fields(path, n_planos, file_kind);
  source.field_warnings = found.warnings;
  for (const std::string& field : found.complete) {
    // The shown field is already in the volume, so it is not listed a second time.
    if (field != surf) source.other_fields.push_back(field);
  }
  // Taken as plain numbers: the function below outlives this call, and a reference into `source`
  // could dangle once the source is returned.
  const long long nptx = source.volume.counts[0], npty = source.volume.counts[1];
  // Runs when a field is wanted, so the other fields are not held in memory from the start. The
  // shared pointer keeps the subtracted projects alive for it after project_source() has ended.
  source.read_field = [path, n_planos, nptx, npty, subtracted, surf](const std::string& field) {
    SliceVolume other(path, field, n_planos);
    if (other.nptx != nptx || other.npty != npty) {
      throw InputFailure(grid_file(path, 0, field), 2,
                         "the grid of " + field + " has " + std::to_string(other.nptx) + " x " +
                             std::to_string(other.npty) + " points, but that of " + surf + " has " +
                             std::to_string(nptx) + " x " + std::to_string(npty) + ", so they make no single VTK image");
    }
    // Subtract before the values are moved out below, so that this field is a difference of the
    // same projects as the shown one.
    subtracted->subtract_field(other, field);
    return std::move(other.tabela_inicial);
  };
}

// Where a grid-unit point of the scene lies in Å: the inverse of the
// scene's grid mapping through the plot window.
GridPlacement grid_placement(const PlotWindow& window, long long n_planos) {
  // A point at grid step i along x lies at xmi + i * x_inc: with xmi -5 and x_inc 0.1, step 20 is
  // at -3. Along z the step is the window's even share for one slice, not the slice heights.
  return {{window.xmi, window.ymi, window.zmi},
          {window.x_inc, window.y_inc, window.delta_z / static_cast<double>(n_planos)}};
}

// The scene in grid steps, as a project's pages have always drawn it.
SceneView project_scene(const Volume& volume, const Dimensoes& dimensoes, long long n_planos,
                        const CriticalPoints& critical_points, StructureOverlay structure) {
  SceneView scene;
  scene.grid = {volume.counts[0], volume.counts[1], volume.counts[2], volume.values};
  scene.window = dimensoes;
  scene.tables = critical_points.tables;
  scene.structure = std::move(structure);
  // The scene runs from 0 to the last point's index, so 101 points give an extent of 100 steps.
  scene.extents = {static_cast<double>(volume.counts[0] - 1), static_cast<double>(volume.counts[1] - 1),
                   static_cast<double>(volume.counts[2] - 1)};
  const GridPlacement placement = grid_placement(dimensoes, n_planos);
  scene.to_angstrom_origin = placement.origin;
  scene.to_angstrom_step = placement.step;
  scene.counts_slices = true;
  return scene;
}

// What only a project knows how to do: its profile along the slice
// heights, its contour map of one slice's grid, its explore page's command.
void add_project_specific_outputs(ViewSource& source, const RunSettings& settings, const ViewingServices& services,
                      const PlotWindow& window, long long n_planos) {
  // The source comes in as `shown` rather than being captured, since the one here is moved or
  // copied when project_source() returns. The window is captured by value for the same reason.
  source.profile = [window](const ViewSource& shown, const ProfileRequest& request) {
    return project_profile(shown.slice_heights, window, shown.volume, request);
  };
  source.profile_about = [window](const DensityProfile& profile, std::string_view subject) {
    return project_profile_about(window, profile, subject);
  };
  source.write_contour_map = [window, n_planos](const ViewSource& shown, const ContourMapRequest& request,
                                                bool signed_field) {
    write_project_contour_map(request, window, n_planos, shown.volume, shown.scene.tables, shown.title_name,
                              shown.volume.title, signed_field);
  };
  const ExploreCommandWords words = explore_command_words(settings, services.subtract, services.signed_colours);
  source.command_start = words.start;
  source.command_end = words.end;
  const SceneSettings run = scene_settings_of(settings);
  // The shown field leads the list and the explore page's further fields follow after commas, as
  // in "A,B,C".
  std::string fields = run.surf;
  if (services.explore) {
    for (const std::string& more : services.explore_request.more_fields) fields += "," + more;
  }
  source.nci_run_words = {"--field", fields, "--isosurfaces", std::to_string(run.qtd), "--min",
                          exact_text(run.min_iso), "--max", exact_text(run.max_iso)};
}

}  // namespace

// Makes the source in one pass and fails by throwing, so a caller gets a complete source or none.
// The window and the open-shell scan are taken from `local` before convert_viewer_settings() runs,
// and the path, field and slice count after it; keep that order.
ViewSource project_source(RunSettings& settings, const ViewingServices& services) {
  const Dimensoes dimensoes(settings.local.get("plot window reader"));
  const OpenShell open_shell(settings.local.get("open-shell scan"));
  convert_viewer_settings(settings);
  const std::string path = settings.path.get(stage);
  const std::string surf = settings.surf.get(stage);
  const long long n_planos = settings.n_planos.get(stage);

  ViewSource source;
  if (settings.html_sav.get(stage)) source.page_file = saved_page_file(path, dimensoes.name, surf);
  source.report_file = report_workbook_file(path);
  source.basins_file = path + "/basins.csv";
  // Shared because the field reader stored in the source goes on using it after this function
  // ends; const, so its users see the same projects.
  auto subtracted = std::make_shared<const SubtractedProjects>(settings, dimensoes, services.subtract);
  RunInputs inputs{.files = files_also_read(services), .projects = services.subtract};
  // The project itself joins the subtracted ones before the check, so that the targets are
  // compared with its path as well.
  inputs.projects.push_back(path);
  check_view_targets(source, settings, services, inputs);
  // Stands before the critical points and the slices are read, so a wrong field is refused without
  // that work.
  if (services.colouring.nci && surf != density_keyword) {
    throw Failure(path + ": --nci needs the electron density (--field " + std::string(density_keyword) +
                  "), and the run views " + surf);
  }
  const CriticalPoints critical_points(settings, dimensoes, open_shell.open_shell);
  source.topology.tables = critical_points.tables;
  source.subtracted = subtracted->run_names;
  source.title_name = scene_settings_of(settings).title_name;

  SliceVolume slices(path, surf, n_planos);
  // Done before the values move into the volume: the scene, profile, basins and files made from it
  // then show the difference.
  subtract_projects(slices, *subtracted);
  // A reference into the source: what is set through it below is set in the result itself.
  Volume& volume = source.volume;
  volume.file = path + " (" + surf + ")";
  volume.title = surf;
  volume.counts = {slices.nptx, slices.npty, slices.layer_count};
  // Moved to spare a second copy of the grid; `slices` has no values to give after this line.
  volume.values = std::move(slices.tabela_inicial);
  volume.value_unit = "atomic units";
  volume.value_label = field_quantity_label(surf);

  // Empty unless the branch below runs; the volume then counts as a molecule and has no cell.
  std::vector<Point3> lattice;
  if (needs_slice_heights(services)) {
    source.slice_heights = read_slice_heights(path, n_planos);
    const std::string& output = critical_points.topology_output;
    lattice = read_direct_lattice(read_text_file(output), output);
    for (const CubeAtom& atom : cube_atoms(critical_points.tables, critical_points.str_type, output, "volume")) {
      volume.atoms.push_back({atom.atomic_number, atom.bohr});
    }
  }
  // Must come before angstrom_frame(), which reads the z origin and z step set here.
  place_volume(volume, dimensoes, n_planos, source.slice_heights);
  volume.structure = structure_of(lattice.size());
  source.angstrom = angstrom_frame(dimensoes, volume, lattice);
  if (source.angstrom.primitive_vectors) {
    // The same cell as in the angstrom frame, turned to bohr to match the volume's origin and
    // steps.
    std::array<Point3, 3> bohr;
    for (std::size_t a = 0; a < 3; ++a) bohr[a] = from_angstrom((*source.angstrom.primitive_vectors)[a]);
    volume.lattice = bohr;
  }

  if (writes_vtk(services)) {
    // When both VTK files are asked for, messages name the image data.
    const std::string_view kind = services.vti_file.empty() ? "VTK structured grid" : "VTK image data";
    add_vtk_fields(source, path, surf, n_planos, subtracted, kind);
  }
  // The shown field comes first. Without a VTK file other_fields is empty, and the notes describe
  // this one field.
  std::vector<std::string> fields{surf};
  fields.insert(fields.end(), source.other_fields.begin(), source.other_fields.end());
  source.notes = project_notes(settings, volume, fields);
  if (services.explore) {
    for (const std::string& keyword : services.explore_request.more_fields) {
      // Read at once, unlike the VTK fields, and stored with its own counts; the same projects are
      // subtracted from it.
      SliceVolume more(path, keyword, n_planos);
      subtracted->subtract_field(more, keyword);
      source.explore_fields.push_back(
          {keyword, more.nptx, more.npty, more.layer_count, std::move(more.tabela_inicial)});
    }
  }

  // Built from the finished volume: values, placement and lattice have to be set by now, as later
  // changes to the volume are not carried over by this line.
  source.closed_grid = std::make_shared<const ClosedVolumeGrid>(volume);
  source.scene = project_scene(volume, dimensoes, n_planos, critical_points,
                               project_structure(settings, dimensoes, critical_points));
  add_project_specific_outputs(source, settings, services, dimensoes, n_planos);
  if (services.basins.wanted()) {
    // Uneven slice heights leave the volume with the window's z step, so they are refused here
    // before the basins are searched on it.
    source.check_even_layers("grid for basins");
    source.basins = basins_of_volume(volume, services.basins, source.basins_file, services.advice,
                                     BasinSurfacePlace::grid_steps);
    // Comes after project_scene(), whose result replaces the whole scene and would drop these
    // surfaces. They are copied, so source.basins keeps its own.
    source.scene.basin_surfaces = source.basins->surfaces;
  }
  return source;
}

}  // namespace nerovix
