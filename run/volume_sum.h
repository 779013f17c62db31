#pragma once
// Volume files added to the one shown, value by value: the all-electron
// density of a VASP run is AECCAR0 + AECCAR2; or subtracted from it, for the
// difference densities of slabs and adsorbates (AB - A - B from three
// CHGCARs), whose parts hold atoms of their own: atoms may differ. The files
// must hold the same grid (readers/same_grid.h); each is read and checked
// before the sum is shown or written.

#include <string>
#include <vector>

#include "formats/volume_file.h"

namespace nerovix {

// shown += each of `files`, read in turn with `reading` (their first grid,
// the format told by their names unless `reading` gives one); a file of
// another grid fails naming it and what differs. Returns the files' names.
std::vector<std::string> add_volume_files(Volume& shown, const std::vector<std::string>& files,
                                          const VolumeReading& reading);

// shown -= each of `files`, as add_volume_files() adds them.
std::vector<std::string> subtract_volume_files(Volume& shown, const std::vector<std::string>& files,
                                               const VolumeReading& reading);

// The scene's title of the sum: "AECCAR0 + AECCAR2".
std::string sum_title(const Volume& shown, const std::vector<std::string>& added);

}  // namespace nerovix
