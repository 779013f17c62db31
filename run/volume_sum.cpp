#include "run/volume_sum.h"

#include <filesystem>

#include "readers/same_grid.h"

namespace nerovix {

std::vector<std::string> add_volume_files(Volume& shown, const std::vector<std::string>& files,
                                          const VolumeReading& reading) {
  VolumeReading first_grid = reading;
  first_grid.block = 1;
  first_grid.orbital.reset();
  std::vector<std::string> names;
  for (const std::string& file : files) {
    VolumeReading by_name = first_grid;
    if (volume_format_of(file)) by_name.format.reset();
    const Volume other = read_volume_file(file, by_name);
    check_same_grid(shown, other, "--add");
    for (std::size_t n = 0; n < shown.values.size(); ++n) shown.values[n] += other.values[n];
    names.push_back(std::filesystem::path(file).filename().string());
  }
  return names;
}

std::string sum_title(const Volume& shown, const std::vector<std::string>& added) {
  std::string title = std::filesystem::path(shown.file).filename().string();
  for (const std::string& name : added) title += " + " + name;
  return title;
}

}  // namespace nerovix
