/*
 * Finds one plane height per slice by scanning the outputs in the slice's directory, and stops
 * with a failure at the first slice that yields none.
 */
#include "readers/slice_heights.h"

#include <optional>

#include "base/failure.h"
#include "base/slice_numbers.h"
#include "base/text_lines.h"

namespace nerovix {

std::vector<SliceHeight> read_slice_heights(const std::string& path, long long n_planos) {
  std::vector<SliceHeight> heights;
  for (const long long slice : viewer_slice_numbers(n_planos)) {
    const std::string directory = path + "/" + slice_directory_name(slice);
    const auto outputs = files_ending_in(directory, ".out");
    if (outputs.empty()) throw InputFailure(directory, 0, "holds no output (*.out) of a map run");
    std::optional<SliceHeight> found;
    for (const auto& output : outputs) {
      const std::string file = directory + "/" + output;
      // There is no break: a later output in name order replaces an earlier find, while one
      // without a window block leaves it standing.
      if (const auto height = last_plane_height(read_text_file(file), file)) found = SliceHeight{slice, file, *height};
    }
    if (!found) throw InputFailure(directory, 0, "no output (*.out) holds the plot window (\"ATOMS A,B,C\")");
    heights.push_back(std::move(*found));
  }
  return heights;
}

}  // namespace nerovix
