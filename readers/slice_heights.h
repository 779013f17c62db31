#pragma once
// The plane heights of the slices a viewer reads, as their map runs echo them
// in the plot window blocks of their outputs.

#include <string>
#include <vector>

#include "readers/plot_window.h"

namespace nerovix {

struct SliceHeight {
  long long slice_number = 0;
  std::string file;  // the output the height comes from
  PlaneHeight height;
};

// For every slice number of `n_planos`, in order: the last plot window block
// of `<path>/sliceNNN/*.out`, the outputs read in name order. A slice without
// outputs, or whose outputs hold no block, fails naming its directory.
std::vector<SliceHeight> read_slice_heights(const std::string& path, long long n_planos);

}  // namespace nerovix
