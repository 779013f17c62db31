/*
 * Loads the projects to be subtracted and takes their values from the volume shown. The
 * constructor checks and reads everything, so that subtract_projects is left with plain arithmetic
 * on matching arrays.
 */
#include "run/subtraction_stage.h"

#include "readers/project_grid.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "subtraction";

// The run title without the blanks the outputs pad it with; the directory
// when the title is blank.
std::string shown_run_name(const std::string& title, const std::string& project) {
  const auto first = title.find_first_not_of(" \t");
  if (first == std::string::npos) return project;
  // For "  abc " first is 2 and the last non-blank is at 4, so 3 characters are kept; the test
  // above ensures there is one to find.
  return title.substr(first, title.find_last_not_of(" \t") - first + 1);
}

}  // namespace

SubtractedProjects::SubtractedProjects(const RunSettings& settings, const PlotWindow& shown,
                                       const std::vector<std::string>& projects) {
  // Returns before any setting is read, so an unset one cannot fail here when nothing is to be
  // subtracted.
  if (projects.empty()) return;
  const std::string& surf = settings.surf.get(stage);
  const long long n_planos = settings.n_planos.get(stage);
  const ProjectGrid shown_grid = read_project_grid(settings.path.get(stage), shown, surf, n_planos);
  for (const std::string& project : projects) {
    const Dimensoes window(project);
    check_same_grid(shown_grid, read_project_grid(project, window, surf, n_planos));
    run_names.push_back(shown_run_name(window.name.value().value_or(""), project));
  }
  // A second loop, so that no volume is read until each grid has matched.
  for (const std::string& project : projects) volumes.emplace_back(project, surf, n_planos);
}

void subtract_projects(SliceVolume& volume, const SubtractedProjects& subtracted) {
  // A project listed twice is subtracted twice.
  for (const SliceVolume& other : subtracted.volumes) subtract_values(volume.tabela_inicial, other.tabela_inicial);
}

}  // namespace nerovix
