#include "run/vti_stage.h"

#include <filesystem>
#include <optional>

#include "base/failure.h"
#include "base/slice_numbers.h"
#include "formats/vtk_format.h"
#include "run/cube_stage.h"
#include "run/field_quantities.h"
#include "run/map_keywords.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "VTK image data";

std::string grid_file(const std::string& path, long long slice, std::string_view keyword) {
  return path + "/" + slice_directory_name(slice) + "/" + std::string(keyword) + ".DAT";
}

// The chosen field's volume as it is held, then the others read one at a
// time, each checked against the chosen field's grid.
class ProjectVolumes : public VtiValues {
 public:
  ProjectVolumes(const std::string& path, long long n_planos, const SliceVolume& chosen,
                 const std::vector<std::string>& fields, const SubtractedProjects& subtracted, const MoreArrays& more)
      : path_(path), n_planos_(n_planos), chosen_(chosen), fields_(fields), subtracted_(subtracted), more_(more) {}

  std::span<const double> values(std::size_t array) override {
    if (array == 0) return chosen_.tabela_inicial;
    const std::size_t field_count = fields_.size() - more_.size();
    if (array >= field_count) return more_[array - field_count].second->grid().values;
    current_.reset();
    current_.emplace(path_, fields_[array], n_planos_);
    if (current_->nptx != chosen_.nptx || current_->npty != chosen_.npty) {
      throw InputFailure(grid_file(path_, 0, fields_[array]), 2,
                         "the grid of " + fields_[array] + " has " + std::to_string(current_->nptx) + " x " +
                             std::to_string(current_->npty) + " points, but that of " + fields_[0] + " has " +
                             std::to_string(chosen_.nptx) + " x " + std::to_string(chosen_.npty) +
                             ", so they make no single VTK image");
    }
    subtracted_.subtract_field(*current_, fields_[array]);
    return current_->tabela_inicial;
  }

 private:
  const std::string& path_;
  long long n_planos_;
  const SliceVolume& chosen_;
  const std::vector<std::string>& fields_;
  const SubtractedProjects& subtracted_;
  const MoreArrays& more_;
  std::optional<SliceVolume> current_;
};

}  // namespace

ProjectFields project_fields(const std::string& path, long long n_planos) {
  ProjectFields fields;
  const std::vector<long long> slices = viewer_slice_numbers(n_planos);
  for (const MapKeyword& map : map_keywords) {
    if (!map.is_isosurface_field()) continue;
    std::vector<std::string> missing;
    for (const long long slice : slices) {
      std::error_code error;
      if (!std::filesystem::exists(grid_file(path, slice, map.keyword), error)) {
        missing.push_back(slice_directory_name(slice));
      }
    }
    if (missing.empty()) {
      fields.complete.emplace_back(map.keyword);
    } else if (missing.size() < slices.size()) {
      std::string names;
      for (std::size_t n = 0; n < missing.size(); ++n) {
        names += (n == 0 ? "" : n + 1 == missing.size() ? " and " : ", ") + missing[n];
      }
      fields.warnings.push_back(std::string(stage) + ": " + std::string(map.keyword) + " is left out: " + names +
                                (missing.size() == 1 ? " holds no " : " hold no ") + std::string(map.keyword) +
                                ".DAT");
    }
  }
  return fields;
}

namespace {

// The field data and the arrays of the project's volume, for either VTK form.
VtiImage project_arrays(const RunSettings& settings, const SliceVolume& volume, std::ostream* advice,
                        const MoreArrays& more, std::string_view what) {
  const std::string& path = settings.path.get(what);
  const std::string& surf = settings.surf.get(what);
  const long long n_planos = settings.n_planos.get(what);
  const ProjectFields found = project_fields(path, n_planos);
  if (advice) {
    for (const std::string& warning : found.warnings) *advice << warning << '\n';
  }
  std::vector<std::string> fields = {surf};
  for (const std::string& field : found.complete) {
    if (field != surf) fields.push_back(field);
  }
  VtiImage image;
  image.counts = {volume.nptx, volume.npty, volume.layer_count};
  image.texts = {{"project", path},
                 {"field", surf},
                 {"units", "lengths in angstrom; field values in atomic units, as the map runs print them"},
                 {"quantities", field_quantity_labels(fields)},
                 {"program", "nerovix-viewer " NEROVIX_VERSION}};
  image.integers = {{"slice count", n_planos}};
  image.point_arrays = fields;
  for (const auto& [name, grid] : more) image.point_arrays.push_back(name);
  return image;
}

}  // namespace

void write_volume_vti(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                      const SubtractedProjects& subtracted, std::ostream* advice, const std::string& file,
                      const MoreArrays& more) {
  const std::string& path = settings.path.get(stage);
  const long long n_planos = settings.n_planos.get(stage);
  const CubeZAxis z_axis = even_z_axis(read_slice_heights(path, n_planos), stage);
  VtiImage image = project_arrays(settings, volume, advice, more, stage);
  image.origin = {window.xmi, window.ymi, z_axis.origin * bohr_to_ang};
  image.spacing = {window.x_inc, window.y_inc, z_axis.step * bohr_to_ang};
  ProjectVolumes volumes(path, n_planos, volume, image.point_arrays, subtracted, more);
  write_vti_file(file, image, volumes);
}

void write_volume_vts(const RunSettings& settings, const PlotWindow& window, const SliceVolume& volume,
                      const SubtractedProjects& subtracted, std::ostream* advice, const std::string& file,
                      const MoreArrays& more) {
  constexpr std::string_view what = "VTK structured grid";
  const std::string& path = settings.path.get(what);
  const long long n_planos = settings.n_planos.get(what);
  std::vector<double> z_angstrom;
  for (const SliceHeight& slice : read_slice_heights(path, n_planos)) z_angstrom.push_back(slice.height.bohr * bohr_to_ang);
  const VtiImage grid = project_arrays(settings, volume, advice, more, what);
  if (z_angstrom.size() != static_cast<std::size_t>(volume.layer_count)) {
    throw Failure(std::string(what) + ": " + std::to_string(z_angstrom.size()) + " slice heights for " +
                  std::to_string(volume.layer_count) + " layers");
  }
  // The points at the positions the map runs print, the slices at their heights.
  const VtsPoints points = [&](long long i, long long j, long long k) {
    return Point3{window.xmi + static_cast<double>(i) * window.x_inc, window.ymi + static_cast<double>(j) * window.y_inc,
                  z_angstrom[static_cast<std::size_t>(k)]};
  };
  ProjectVolumes volumes(path, n_planos, volume, grid.point_arrays, subtracted, more);
  write_vts_file(file, grid, points, volumes);
}

}  // namespace nerovix
