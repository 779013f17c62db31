#include "run/volume_file_stages.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/conversions.h"
#include "base/failure.h"
#include "figures/cube_file.h"
#include "figures/figure_display.h"
#include "figures/html_page.h"
#include "figures/volume_report.h"
#include "figures/volume_scene.h"
#include "readers/volume_file.h"
#include "run/command_line.h"
#include "run/scene_stage.h"
#include "topology/critical_point_search.h"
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

bool search_needed(const RunSettings& s) {
  return s.bcp_plt.get(stage) || s.bpath_plt.get(stage) || s.rcp_plt.get(stage) || s.ccp_plt.get(stage) ||
         s.report_prt.get(stage);
}

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void tell_critical_points(const VolumeFile& volume, const GridTopology& topology, std::ostream* advice) {
  if (advice == nullptr) return;
  const MorseCheck& m = topology.morse;
  const std::string name = file_name_of(volume.file);
  *advice << "nerovix-viewer: " << name << ": " << m.nuclei << " nuclei, " << m.bonds << " bond, " << m.rings
          << " ring and " << m.cages << " cage critical points on the grid\n";
  if (!m.holds()) *advice << "nerovix-viewer: " << morse_failure_text(m, name) << "\n";
}

CubeVolume cube_of(const VolumeFile& volume) {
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

// A crystal's cell without its end points, with them: the first plane along
// each axis repeated after the last, so the surfaces fill the whole cell.
std::vector<double> closed_cell(const VolumeFile& volume) {
  const auto [n0, n1, n2] = volume.counts;
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>((n0 + 1) * (n1 + 1) * (n2 + 1)));
  for (long long k = 0; k <= n2; ++k) {
    for (long long j = 0; j <= n1; ++j) {
      for (long long i = 0; i <= n0; ++i) values.push_back(volume.at(i % n0, j % n1, k % n2));
    }
  }
  return values;
}

void show_volume_scene(const RunSettings& settings, const VolumeFile& volume, const CriticalPointTables& tables,
                       FigureDisplay& display) {
  SceneSettings scene_settings = scene_settings_of(settings);
  if (settings.proj_name.get(stage).empty()) scene_settings.title_name = file_name_of(volume.file);
  const std::vector<double> cell = volume.periodic ? closed_cell(volume) : std::vector<double>();
  const long long end_point = volume.periodic ? 1 : 0;
  VolumeGrid grid{volume.counts[0] + end_point, volume.counts[1] + end_point, volume.counts[2] + end_point,
                  volume.periodic ? std::span<const double>(cell) : std::span<const double>(volume.values),
                  GridFrame{volume.origin, volume.steps}};
  const std::array<double, 3> extents{static_cast<double>(grid.nptx - 1), static_cast<double>(grid.npty - 1),
                                      static_cast<double>(grid.layer_count - 1)};
  std::vector<std::string> files;
  if (settings.html_sav.get(stage)) files.push_back(beside_volume_file(volume.file, ".html"));
  const std::string shown = display.page_file("scene");
  if (!shown.empty()) files.push_back(shown);
  if (files.empty()) return;
  const PlotlyFigure scene = volume_scene(grid, extents, scene_settings, tables);
  write_html_page(files, scene, volume_scene_title(scene_settings));
  if (!shown.empty()) display.open_page(shown);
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
  for (const std::string_view option :
       {"--explore", "--section", "--xsf", "--vti", "--glb", "--subtract", "--profile", "--signed", "--png"}) {
    if (given_option(given, option)) {
      throw UsageError(std::string(option) + " works on a project's slices; it does not take a volume file yet");
    }
  }
}

std::string beside_volume_file(const std::string& file, std::string_view suffix) {
  const std::filesystem::path path(file);
  return (path.parent_path() / (path.stem().string() + std::string(suffix))).string();
}

void run_volume_file_stages(RunSettings& settings, ViewingServices& services) {
  for (const Setting<bool>* chart : {&settings.fig1_plt, &settings.fig2_plt, &settings.fig3_plt, &settings.fig4_plt}) {
    if (chart->get(stage)) {
      throw Failure(std::string(stage) + ": the charts need the kinetic energy densities of a project's topology "
                                         "run, which " + settings.local.get(stage) + " does not hold");
    }
  }
  convert_volume_file_settings(settings);
  const VolumeFile volume = read_volume_file(settings.path.get(stage));

  GridTopology topology;
  if (search_needed(settings)) {
    topology = find_critical_points(volume);
    tell_critical_points(volume, topology, services.advice);
  }
  VolumeTables tables = volume_tables(volume, topology);
  place_tables_in_bohr(tables.tables);
  if (settings.report_prt.get(stage)) {
    write_volume_report(tables.tables, tables.eigenvalues, beside_volume_file(volume.file, "_report.xlsx"));
  }
  if (!services.cube_file.empty()) write_cube_file(services.cube_file, cube_of(volume));

  FigureDisplay display(services.browser, services.show);
  show_volume_scene(settings, volume, tables.tables, display);
}

}  // namespace nerovix
