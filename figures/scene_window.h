#pragma once
// What the scene needs of the plot window: the limits that decide which
// points are drawn and the extents that shape the scene box.

#include "readers/plot_window.h"

namespace nerovix {

struct SceneWindow {
  double xmi = 0, xma = 0, ymi = 0, yma = 0, zmi = 0, zma = 0;  // Å
  double dim_x_bohr = 0, dim_y_bohr = 0, delta_z = 0;
};

inline SceneWindow scene_window_of(const Dimensoes& d) {
  return {d.xmi, d.xma, d.ymi, d.yma, d.zmi, d.zma, d.dim_x_bohr, d.dim_y_bohr, d.delta_z};
}

}  // namespace nerovix
