#pragma once
// Whether a volume's grid axes run along x, y and z: VTK image data holds a
// spacing per axis and no axis vectors, and the explore page draws such a
// grid in grid steps.

#include <cstddef>
#include <string_view>

#include "readers/volume.h"

namespace nerovix {

// True when `step` runs along Cartesian axis `a` (0, 1, 2: x, y, z), either
// way: its other components within 1e-9 of its length, its own not zero.
bool step_runs_along(const Point3& step, std::size_t a);

// True when every axis of the grid runs along x, y and z in turn (as
// step_runs_along(), and forwards).
bool axes_along_xyz(const Volume& volume);

// Fails naming the file and `what` (then `instead`, what to use in its
// place) when its axes do not run along x, y and z.
void check_axes_along_xyz(const Volume& volume, std::string_view what, std::string_view instead = "");

}  // namespace nerovix
