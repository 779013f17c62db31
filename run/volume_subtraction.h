#pragma once
// Volume files taken from the volume shown, value by value, for the
// difference densities of slabs and adsorbates (AB - A - B from three
// CHGCARs). The files must hold the same grid: the same counts, the same
// origin and axes, and the same periodicity; their atoms may differ, since
// the parts of a system hold only their own. Every file is read and checked
// before anything is written, so a mismatch leaves nothing behind.

#include <string>
#include <vector>

#include "readers/volume.h"

namespace nerovix {

// What makes `other`'s grid differ from `shown`'s, as a phrase ("its grid
// has 10 x 10 x 12 points, but that of X has 10 x 10 x 10"); empty when they
// hold the same grid. Positions agree within 1e-9 of the longest step, so
// the same cell written by two programs compares equal.
std::string grid_difference(const Volume& shown, const Volume& other);

// shown -= each of `files`, read in turn; a file of another grid fails
// naming it and what differs. Returns the files' names, for the title.
std::vector<std::string> subtract_volume_files(Volume& shown, const std::vector<std::string>& files);

}  // namespace nerovix
