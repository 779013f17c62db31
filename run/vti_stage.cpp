/*
 * Writes a view source as VTK image data or as a structured grid, and sorts the fields of a
 * project into those every slice holds and those only some hold. Both writers take their counts,
 * texts and array names from source_image() and hand a SourceArrays to the format writer, which
 * asks it for values by array index. The names and the values are listed in two places, so both
 * must keep one order: the shown field, the source's other fields, the further arrays. The writers
 * differ in geometry: one origin and spacing, or a position for each point.
 */
#include "run/vti_stage.h"

#include <filesystem>
#include <optional>

#include "base/failure.h"
#include "base/slice_numbers.h"
#include "formats/vtk_format.h"
#include "base/length_units.h"
#include "readers/volume_axes.h"
#include "run/field_quantities.h"
#include "run/map_keywords.h"

namespace nerovix {

namespace {

constexpr std::string_view stage = "VTK image data";

std::string grid_file(const std::string& path, long long slice, std::string_view keyword) {
  return path + "/" + slice_directory_name(slice) + "/" + std::string(keyword) + ".DAT";
}

// The shown volume's values, then the source's other fields read one at a
// time, then the further arrays.
class SourceArrays : public VtiValues {
 public:
  SourceArrays(const ViewSource& source, const MoreArrays& more) : source_(source), more_(more) {}

  // The index is the place of the name in point_arrays. With two other fields and two further
  // arrays, 0 is the shown volume, 1 and 2 are other_fields[0] and [1], and 3 and 4 are more_[0]
  // and [1]. The span of an other field points into current_, so it holds only until the next such
  // field is read.
  std::span<const double> values(std::size_t array) override {
    if (array == 0) return source_.closed_grid->grid().values;
    const std::size_t fields = source_.other_fields.size();
    if (array > fields) return more_[array - fields - 1].second->grid().values;
    current_ = source_.read_field(source_.other_fields[array - 1]);
    return current_;
  }

 private:
  const ViewSource& source_;
  const MoreArrays& more_;
  std::vector<double> current_;
};

VtiImage source_image(const ViewSource& source, std::ostream* advice, const MoreArrays& more) {
  if (advice) {
    for (const std::string& warning : source.field_warnings) *advice << warning << '\n';
  }
  const VolumeGrid& grid = source.closed_grid->grid();
  VtiImage image;
  image.counts = {grid.nptx, grid.npty, grid.layer_count};
  image.texts = source.notes.vtk_texts;
  image.integers = source.notes.vtk_integers;
  image.point_arrays = {source.notes.field};
  image.point_arrays.insert(image.point_arrays.end(), source.other_fields.begin(), source.other_fields.end());
  for (const auto& [name, more_grid] : more) image.point_arrays.push_back(name);
  return image;
}

}  // namespace

ProjectFields project_fields(const std::string& path, long long n_planos, std::string_view file_kind) {
  ProjectFields fields;
  const std::vector<long long> slices = viewer_slice_numbers(n_planos);
  for (const MapKeyword& map : map_keywords) {
    if (!map.is_isosurface_field()) continue;
    std::vector<std::string> missing;
    for (const long long slice : slices) {
      std::error_code error;
      // With an error code passed, a path that cannot be examined counts as missing instead of
      // throwing.
      if (!std::filesystem::exists(grid_file(path, slice, map.keyword), error)) {
        missing.push_back(slice_directory_name(slice));
      }
    }
    // Of five slices, none missing makes the field complete and one to four give a warning; a
    // field missing from all five is passed over in silence.
    if (missing.empty()) {
      fields.complete.emplace_back(map.keyword);
    } else if (missing.size() < slices.size()) {
      std::string names;
      for (std::size_t n = 0; n < missing.size(); ++n) {
        names += (n == 0 ? "" : n + 1 == missing.size() ? " and " : ", ") + missing[n];
      }
      fields.warnings.push_back(std::string(file_kind) + ": " + std::string(map.keyword) + " is left out: " + names +
                                (missing.size() == 1 ? " holds no " : " hold no ") + std::string(map.keyword) +
                                ".DAT");
    }
  }
  return fields;
}

void write_view_vti(const ViewSource& source, std::ostream* advice, const std::string& file, const MoreArrays& more) {
  // Image data has a single spacing per axis, so uneven layers or leaning axes cannot be
  // expressed; both checks come before any field is read.
  source.check_even_layers(stage);
  check_axes_along_xyz(source.volume, stage, "; --vts FILE writes any grid");
  VtiImage image = source_image(source, advice, more);
  const AngstromFrame& frame = source.angstrom;
  image.origin = frame.origin;
  // The diagonal components are the whole steps only because the axes were checked to run along x,
  // y and z.
  image.spacing = {frame.steps[0].x, frame.steps[1].y, frame.steps[2].z};
  SourceArrays arrays(source, more);
  write_vti_file(file, image, arrays);
}

void write_view_vts(const ViewSource& source, std::ostream* advice, const std::string& file, const MoreArrays& more) {
  constexpr std::string_view what = "VTK structured grid";
  const VtiImage grid = source_image(source, advice, more);
  const AngstromFrame& frame = source.angstrom;
  const std::vector<SliceHeight>& heights = source.slice_heights;
  // The points below index the heights by layer without a check, so the counts must agree here; an
  // empty list means the grid's own axes place the layers.
  if (!heights.empty() && heights.size() != static_cast<std::size_t>(grid.counts[2])) {
    throw Failure(std::string(what) + ": " + std::to_string(heights.size()) + " slice heights for " +
                  std::to_string(grid.counts[2]) + " layers");
  }
  // Every point through the frame's axes, leaning ones included; a
  // project's layers at the heights its outputs print.
  const VtsPoints points = [&frame, &source, &heights](long long i, long long j, long long k) {
    if (heights.empty()) {
      return in_angstrom(
          source.volume.position(static_cast<double>(i), static_cast<double>(j), static_cast<double>(k)));
    }
    const auto a = static_cast<double>(i), b = static_cast<double>(j);
    // Only the two in-plane steps enter x and y: point (2, 3, k) lies at the origin plus twice
    // steps[0] and three times steps[1], and z is the printed height of layer k alone.
    return Point3{frame.origin.x + a * frame.steps[0].x + b * frame.steps[1].x,
                  frame.origin.y + a * frame.steps[0].y + b * frame.steps[1].y,
                  heights[static_cast<std::size_t>(k)].height.bohr * bohr_to_ang};
  };

  SourceArrays arrays(source, more);
  write_vts_file(file, grid, points, arrays);
}

}  // namespace nerovix
