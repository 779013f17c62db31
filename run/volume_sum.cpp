/*
 * Adds volume files to the one shown, or takes them off, through one loop that differs only in the
 * sign and the option named in errors. The shown volume is changed in place and the names come
 * back for titles.
 */
#include "run/volume_sum.h"


#include "base/text_lines.h"
#include "readers/same_grid.h"

namespace nerovix {

namespace {

// shown += sign * each of `files`, checked against shown's grid first.
std::vector<std::string> combine_volume_files(Volume& shown, const std::vector<std::string>& files,
                                              const VolumeReading& reading, double sign, std::string_view option) {
  // The block and orbital chosen belong to the shown file, so the others are read from their first
  // block with no orbital.
  VolumeReading first_grid = reading;
  first_grid.block = 1;
  first_grid.orbital.reset();
  std::vector<std::string> names;
  for (const std::string& file : files) {
    VolumeReading by_name = first_grid;
    // A format given by the user is kept only for a file whose name does not tell its own, so
    // files of different formats can be combined.
    if (volume_format_of(file)) by_name.format.reset();
    const Volume other = read_volume_file(file, by_name);
    check_same_grid(shown, other, option);
    for (std::size_t n = 0; n < shown.values.size(); ++n) shown.values[n] += sign * other.values[n];
    names.push_back(file_name_of(file));
  }
  return names;
}

}  // namespace

std::vector<std::string> add_volume_files(Volume& shown, const std::vector<std::string>& files,
                                          const VolumeReading& reading) {
  return combine_volume_files(shown, files, reading, 1.0, "--add");
}

std::vector<std::string> subtract_volume_files(Volume& shown, const std::vector<std::string>& files,
                                               const VolumeReading& reading) {
  return combine_volume_files(shown, files, reading, -1.0, "--subtract");
}

std::string sum_title(const Volume& shown, const std::vector<std::string>& added) {
  std::string title = file_name_of(shown.file);
  for (const std::string& name : added) title += " + " + name;
  return title;
}

}  // namespace nerovix
