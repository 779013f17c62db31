#pragma once
// How an atom is drawn as a sphere: the colour of its element (the CPK-like
// colours molecule viewers share) and its covalent radius.

#include "figures/rgb_colour.h"

namespace nerovix {

struct ElementStyle {
  RgbColour colour;
  double covalent_radius_angstrom = 0;
};

// For atomic numbers 1 to 112; any other number fails.
ElementStyle element_style(long long atomic_number);

}  // namespace nerovix
