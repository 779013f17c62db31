#include "run/subtraction_stage.h"

#include "readers/project_grid.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "subtraction";

}  // namespace

SubtractedProjects::SubtractedProjects(const RunSettings& settings, const PlotWindow& shown,
                                       const std::vector<std::string>& projects) {
  if (projects.empty()) return;
  const std::string& surf = settings.surf.get(stage);
  const long long n_planos = settings.n_planos.get(stage);
  const ProjectGrid shown_grid = read_project_grid(settings.path.get(stage), shown, surf, n_planos);
  for (const std::string& project : projects) {
    const Dimensoes window(project);
    check_same_grid(shown_grid, read_project_grid(project, window, surf, n_planos));
    run_names.push_back(window.name.value().value_or(project));
  }
  for (const std::string& project : projects) volumes.emplace_back(project, surf, n_planos);
}

void subtract_projects(SliceVolume& volume, const SubtractedProjects& subtracted) {
  for (const SliceVolume& other : subtracted.volumes) subtract_values(volume.tabela_inicial, other.tabela_inicial);
}

}  // namespace nerovix
