#include "run/subtraction_stage.h"

#include "base/failure.h"
#include "base/slice_numbers.h"
#include "readers/project_grid.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "subtraction";

// The run title without the blanks the outputs pad it with; the directory
// when the title is blank.
std::string shown_run_name(const std::string& title, const std::string& project) {
  const auto first = title.find_first_not_of(" \t");
  if (first == std::string::npos) return project;
  return title.substr(first, title.find_last_not_of(" \t") - first + 1);
}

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
    run_names.push_back(shown_run_name(window.name.value().value_or(""), project));
  }
  for (const std::string& project : projects) volumes.emplace_back(project, surf, n_planos);
  this->projects = projects;
  n_planos_ = n_planos;
}

void SubtractedProjects::subtract_field(SliceVolume& volume, const std::string& keyword) const {
  for (const std::string& project : projects) {
    const SliceVolume other(project, keyword, n_planos_);
    if (other.nptx != volume.nptx || other.npty != volume.npty) {
      throw InputFailure(project + "/" + slice_directory_name(0) + "/" + keyword + ".DAT", 2,
                         std::string(stage) + ": the grid has " + std::to_string(other.nptx) + " x " +
                             std::to_string(other.npty) + " points, but that of the project shown has " +
                             std::to_string(volume.nptx) + " x " + std::to_string(volume.npty));
    }
    subtract_values(volume.tabela_inicial, other.tabela_inicial);
  }
}

void subtract_projects(SliceVolume& volume, const SubtractedProjects& subtracted) {
  for (const SliceVolume& other : subtracted.volumes) subtract_values(volume.tabela_inicial, other.tabela_inicial);
}

}  // namespace nerovix
